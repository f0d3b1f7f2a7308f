#pragma once

#include "app/seams/KRModalControllerDelegate.h"

namespace orvelle {

// The start-up login prompt as the application delegate shows it.
class RegisterScreen {
public:
    virtual ~RegisterScreen() = default;
    // Not owned; the delegate outlives the prompt.
    virtual void setModalDelegate(KRModalControllerDelegate* delegate) = 0;
};

} // namespace orvelle
