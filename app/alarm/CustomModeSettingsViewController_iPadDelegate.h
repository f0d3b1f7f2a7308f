#pragma once

#include "app/utils/ModalViewControllerDelegate.h"

namespace orvelle {

// The screen that presents the custom mode's settings: told at once when the wake rule
// ("CustomAwakeMode") was chosen, and when the settings close. Main thread only.
class CustomModeSettingsViewController_iPadDelegate : public ModalViewControllerDelegate {
public:
    virtual void alarmSettingChanged() {}
};

} // namespace orvelle
