/*
 * Builds the prompt's panel in code and turns its two buttons into a single outcome, the call to
 * the delegate. The login button clears what an earlier login stored and asks m_facebook for the
 * profile with this controller as the delegate; the answer comes back in aboutMeDidLoad(), which
 * saves it and dismisses. The skip button goes straight to the dismissal. Both touches are logged
 * under the same page name as the page view.
 */
#include "social/screens/RegisterViewController.h"

#include "core/analytics/KREventsLogger.h"
#include "core/localization/KRNSBundleAdditions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextEngine.h"
#include "social/facebook/NorvaneFacebook.h"
#include "social/screens/KRFacebookButton.h"
#include "social/screens/KRModalControllerDelegate.h"

#include <cmath>

namespace social {

namespace {

constexpr const char* pageName = "FacebookLoginView";
constexpr const char* userInfoKey = "facebook_userinfo";

// Drops the fraction so that the centring below divides integers and the frames start on whole
// points.
long whole(double value) {
    return static_cast<long>(std::floor(value));
}

} // namespace

// The argument is tested before it is moved from; a null one is replaced by the shared facade, so
// the touch handler uses m_facebook without a check.
RegisterViewController::RegisterViewController(std::shared_ptr<KRFacebook> facebook)
    : KRViewController("RegisterViewController"),
      m_facebook(facebook ? std::move(facebook) : NorvaneFacebook::shared()) {}

RegisterViewController::~RegisterViewController() = default;

ui::Button* RegisterViewController::facebookButton() const {
    return m_facebookButton.get();
}

void RegisterViewController::loadView() {
    // The platform's default view: the screen's size.
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    setView(root);
    ui::Rect bounds = root->bounds();
    // On a view of 1024 x 768 the panel starts at (1024 - 590) / 2 = 217 and (768 - 200) / 2 =
    // 284. On a view narrower than the panel the origin is negative and the panel sticks out on
    // both sides.
    m_controlView = std::make_shared<ui::View>(
        ui::Rect(double((whole(bounds.width()) - long(panelWidth)) / 2),
                 double((whole(bounds.height()) - long(panelHeight)) / 2), panelWidth, panelHeight));
    // With all four margins flexible, the panel keeps its size and stays in the middle when the
    // view is resized.
    m_controlView->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin |
                                       ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    root->addSubview(m_controlView);

    m_facebookButton = KRFacebookButton::button();
    m_facebookButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    ui::Size size = m_facebookButton->frame().size;
    // The division is an integer one, and the 1 is added after it: a button 231 wide starts at 359
    // / 2 + 1 = 180.
    m_facebookButton->setFrame(
        ui::Rect(double((whole(panelWidth - size.width)) / 2 + 1), 36, size.width, size.height));
    m_facebookButton->setOutletName("facebookButton");
    m_facebookButton->addAction(
        ui::TouchUpInside, [this](ui::Control&) { fbButtonTouched(); }, "fbButtonTouched:");
    m_controlView->addSubview(m_facebookButton);

    m_skipButton = std::make_shared<ui::Button>();
    m_skipButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    m_skipButton->setTitleColor(ui::Color::rgba(201 / 255.0, 213 / 255.0, 225 / 255.0));
    m_skipButton->setTitleShadowColor(ui::Color::rgba(0, 0, 0, 0.75));
    m_skipButton->titleLabel().setShadowOffset({0, 1});
    std::string title = orvelle::KRNSBundleAdditions::krLocalizedStringForKey(
        foundation::Bundle::main(), "Skip", {}, "Localizable_KRFacebook");
    m_skipButton->setTitle(title);
    // The title is translated, so its width is measured in the label's own font. A title 30 wide
    // starts at (590 - 30) * 0.5 = 280; the button covers 160 to 190 of the panel's 200 points of
    // height.
    ui::TextStyle style;
    style.font = m_skipButton->titleLabel().font();
    double titleWidth = ui::TextEngine::measure(title, style, 0).width;
    m_skipButton->setFrame(ui::Rect((panelWidth - titleWidth) * 0.5, panelHeight - 40, titleWidth, 30));
    m_skipButton->setOutletName("skipButton");
    m_skipButton->addAction(
        ui::TouchUpInside, [this](ui::Control&) { skipButtonTouched(); }, "skipButtonTouched:");
    m_controlView->addSubview(m_skipButton);
}

void RegisterViewController::viewDidAppear(bool animated) {
    KRViewController::viewDidAppear(animated);
    orvelle::KREventsLogger::logger().logPageview(std::string_view(pageName));
}

void RegisterViewController::fbButtonTouched() {
    orvelle::KREventsLogger::logger().logEvent(pageName, "FACEBOOK_LOGIN_CLICKED", "", 0);
    foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
    // The stored credentials and the cookies go before the profile is asked for, so that nothing
    // left by an earlier login is there when the request starts.
    defaults.removeObjectForKey(m_facebook->userDefaultsCredentialsKey());
    defaults.synchronize();
    m_facebook->removeFacebookCookies();
    // Shares ownership with this controller but points to its KRFacebookDelegate base. The
    // controller must already be held by a shared_ptr.
    std::shared_ptr<KRFacebookDelegate> self(shared_from_this(), static_cast<KRFacebookDelegate*>(this));
    m_facebook->loadAboutMeWithDelegate(self);
}

void RegisterViewController::aboutMeDidLoad(const foundation::Value& profile) {
    // A profile that is not a dictionary is neither stored nor taken as a login, and the prompt
    // stays up.
    if (!profile.dictionary())
        return;
    foundation::UserDefaults& defaults = foundation::UserDefaults::standard();
    // Stored before the delegate is told, so the delegate can already read the profile from the
    // defaults.
    defaults.setObject(userInfoKey, profile);
    defaults.synchronize();
    tellDelegateToDismiss();
}

void RegisterViewController::skipButtonTouched() {
    orvelle::KREventsLogger::logger().logEvent(pageName, "SKIP_FACEBOOK_LOGIN_CLICKED", "", 0);
    tellDelegateToDismiss();
}

// Without a delegate this does nothing, and the prompt stays where it is.
void RegisterViewController::tellDelegateToDismiss() {
    if (m_delegate)
        m_delegate->willDismissModalController(*this);
}

} // namespace social
