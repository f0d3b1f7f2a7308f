#pragma once

#include "app/seams/RegisterScreen.h"
#include "social/screens/RegisterViewController.h"

namespace orvelle {

// The start-up login prompt of the social components as the application delegate shows it.
class RegisterPrompt : public social::RegisterViewController, public RegisterScreen {
public:
    using social::RegisterViewController::RegisterViewController;
    void setModalDelegate(KRModalControllerDelegate* delegate) override { setDelegate(delegate); }
};

} // namespace orvelle
