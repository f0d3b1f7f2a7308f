/*
 * Serves the application's Facebook interface from one social::NorvaneFacebook held for the
 * adapter's life. Calls split two ways: the login return, activation and closing go to the
 * facade's session, while authorization, cookies, the profile and posts go to the facade itself.
 * No state is kept here besides that pointer.
 */
#include "app/seams/FacebookAdapter.h"

#include "platform/accounts/FacebookSession.h"
#include "social/facebook/NorvaneFacebook.h"

namespace orvelle {

// The pointer is tested before it is moved from, so a given facade is taken over and shared() is
// called only for a null one.
FacebookAdapter::FacebookAdapter(std::shared_ptr<social::NorvaneFacebook> facebook)
    : m_facebook(facebook ? std::move(facebook) : social::NorvaneFacebook::shared()) {}

bool FacebookAdapter::isAuthorized() const {
    return m_facebook->isAuthorized();
}

bool FacebookAdapter::handleOpenURL(const std::string& url) {
    // The session is fetched anew for each call instead of being stored, so the facade alone
    // decides which one is used.
    return m_facebook->session()->handleOpenURL(url);
}

void FacebookAdapter::handleDidBecomeActive() {
    m_facebook->session()->handleDidBecomeActive();
}

void FacebookAdapter::close() {
    m_facebook->session()->close();
}

void FacebookAdapter::removeFacebookCookies() {
    m_facebook->removeFacebookCookies();
}

// The delegate is weak and stays so on its way through: the adapter does not keep it alive, so the
// caller must hold it for as long as it wants callbacks.
void FacebookAdapter::loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) {
    m_facebook->loadAboutMeWithDelegate(std::move(delegate));
}

void FacebookAdapter::streamPublishWithMessage(const std::string& message, const std::string& name,
                                               const std::string& description,
                                               std::weak_ptr<ui::ViewController> parentController,
                                               std::weak_ptr<KRFacebookDelegate> delegate,
                                               bool shouldCreatePopover, bool showPostDialog) {
    m_facebook->streamPublishWithMessage(message, name, description, std::move(parentController),
                                         std::move(delegate), shouldCreatePopover, showPostDialog);
}

void FacebookAdapter::postToTimelineWentToBed(const std::string& time,
                                              const std::optional<std::string>& melody) {
    m_facebook->postToTimelineWentToBed(time, melody);
}

void FacebookAdapter::postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                                           const std::optional<std::string>& melody) {
    m_facebook->postToTimelineWakeUp(time, totalSleepTime, melody);
}

} // namespace orvelle
