#pragma once

#include "social/facebook/KRFacebookDelegate.h"
#include "social/screens/KRViewController.h"

#include <memory>

namespace ui {
class Button;
class View;
} // namespace ui

namespace social {

class KRFacebook;
class KRFacebookButton;
class KRModalControllerDelegate;

// The start-up prompt that invites the user to connect Facebook: a centred panel with the
// large login button and "Skip". A login that loads the user's profile stores it under
// "facebook_userinfo" in the user defaults and asks the delegate to dismiss the prompt; Skip
// asks at once. A failed login or profile load leaves the prompt up. Main thread only.
class RegisterViewController : public KRViewController, public KRFacebookDelegate {
public:
    static constexpr double panelWidth = 590;
    static constexpr double panelHeight = 200;

    // facebook: the facade it signs in through (none: the program's).
    explicit RegisterViewController(std::shared_ptr<KRFacebook> facebook = nullptr);
    ~RegisterViewController() override;

    // Not owned; the delegate outlives the prompt or clears itself here.
    KRModalControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRModalControllerDelegate* delegate) { m_delegate = delegate; }

    std::optional<std::string> portraitBackgroundImageName() const override {
        return "register_back_portrait.jpg";
    }
    std::optional<std::string> landscapeBackgroundImageName() const override {
        return "register_back_landscape.jpg";
    }
    void loadView() override;
    void viewDidAppear(bool animated) override;

    void fbButtonTouched();
    void skipButtonTouched();
    void aboutMeDidLoad(const foundation::Value& profile) override;

    ui::View* controlView() const { return m_controlView.get(); }
    ui::Button* facebookButton() const;
    ui::Button* skipButton() const { return m_skipButton.get(); }

private:
    void tellDelegateToDismiss();

    std::shared_ptr<KRFacebook> m_facebook;
    KRModalControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_controlView;
    std::shared_ptr<KRFacebookButton> m_facebookButton;
    std::shared_ptr<ui::Button> m_skipButton;
};

} // namespace social
