/*
 * Posts one status to Twitter with the first Twitter account on the device and reports the result
 * as an alert. A post starts in chain, which goes on only if an account exists; the message is
 * then sent as given or edited first in a compose screen. Both ways meet in sendUpdate, which asks
 * for account access, and then in send, which signs and starts the HTTP request. Each asynchronous
 * step captures a shared pointer to the poster, so the caller need not hold it. The status code
 * ends in parseResponse, whose alert is posted to the main loop.
 */
#include "social/twitter/KRTwitter.h"

#include "core/config/BuildSettings.h"
#include "platform/accounts/AccountStore.h"
#include "platform/accounts/CredentialTransport.h"
#include "platform/accounts/OAuthSigner.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "social/compose/ComposePresentation.h"
#include "social/compose/KRTwitterPublishController.h"
#include "social/twitter/KRTwitterDelegate.h"

namespace social {

using orvelle::BuildSettings;

namespace {

constexpr const char* stringsTable = "Localizable_KRTwitter";

} // namespace

KRTwitter::KRTwitter(AlertPresenter presenter)
    : m_presenter(presenter ? std::move(presenter) : alertViewPresenter()) {}

KRTwitter::~KRTwitter() = default;

bool KRTwitter::twitterIsEnabled() {
    return twitterIsAvailable() &&
           !accounts::AccountStore::shared().accountsWithType(accounts::AccountType::Twitter).empty();
}

// With the message "Hi" and a tag "app" this gives "Hi #app". The text is built when the request
// is made, so an edit from the compose screen is included.
std::string KRTwitter::statusText() const {
    auto named = tag();
    return named ? m_message + " #" + *named : m_message;
}

// The poster must be owned by a shared_ptr, or shared_from_this throws.
void KRTwitter::showAlert(SocialAlert alert) const {
    // Answers come on other threads: the alert shows on the main thread, the poster kept
    // alive until it has.
    auto self = shared_from_this();
    foundation::RunLoop::main().post([self, alert] { self->m_presenter(alert); });
}

void KRTwitter::chain() {
    if (!twitterIsEnabled()) {
        // The post ends here without a word to the delegate, since no compose screen was shown.
        showAlert({stringsTable, "", "Twitter_AccountError", "OkButtonTitle"});
        return;
    }
    updateTwitter();
}

void KRTwitter::updateTwitter() {
    auto self = shared_from_this();
    auto screen = publishController();
    auto parent = m_parentController.lock();
    if (!screen || !parent) {
        // Without a compose screen (or anywhere to show one) the message goes as given.
        foundation::RunLoop::main().post([self] { self->sendUpdate(); });
        return;
    }
    screen->textView().setText(m_message);
    // This pointer shares ownership with self but points at the delegate base of the same object,
    // so no second owner is created.
    screen->setDelegate(std::shared_ptr<KRTwitterPublishControllerDelegate>(self, this));
    // The poster now owns itself. Only didDismissKRTwitterPublishController lets go of this
    // reference, so that call must come or the poster is never freed.
    m_whileComposing = self;
    std::weak_ptr<KRTwitter> weak = self;
    ComposePresentation::present(
        screen, *parent, m_shouldCreatePopover, [weak](std::shared_ptr<KRComposeScreen> wrapped) {
            // The cast relies on the wrapped screen being the one passed to present above. If the
            // poster is gone by then, the screen still gets a form sheet, only without the tint.
            auto form = std::static_pointer_cast<KRTwitterPublishController>(wrapped);
            auto poster = weak.lock();
            return poster ? poster->navigationControllerWithRootController(form)
                          : ComposePresentation::formSheet(form, std::nullopt);
        });
}

std::shared_ptr<ui::NavigationController>
KRTwitter::navigationControllerWithRootController(std::shared_ptr<KRTwitterPublishController> screen) const {
    return ComposePresentation::formSheet(std::move(screen), tintColor());
}

void KRTwitter::tellDelegateShouldDismiss() const {
    if (auto delegate = m_delegate.lock())
        delegate->shouldDismissTwitterController();
}

void KRTwitter::krTwitterPublishControllerPublishWithMessage(KRTwitterPublishController&,
                                                             const std::string& message) {
    // The edited text replaces the message before sendUpdate reads it. Sending is asynchronous, so
    // the delegate is asked to dismiss without waiting for Twitter's answer, and a failure shows
    // up only as an alert.
    m_message = message;
    sendUpdate();
    tellDelegateShouldDismiss();
}

void KRTwitter::willDismissKRTwitterPublishController(KRTwitterPublishController&) {
    tellDelegateShouldDismiss();
}

void KRTwitter::didDismissKRTwitterPublishController(KRTwitterPublishController&) {
    // Moving the self-reference into a local keeps the poster alive until this method returns.
    // Resetting the member directly could destroy the object before m_delegate is read.
    auto keepAlive = std::move(m_whileComposing);
    if (auto delegate = m_delegate.lock())
        delegate->didDismissTwitterController();
}

void KRTwitter::sendUpdate() {
    if (m_message.empty())
        return;
    auto self = shared_from_this();
    accounts::AccountStore::shared().requestAccessToAccountsWithType(
        accounts::AccountType::Twitter, [self](bool granted, const std::optional<foundation::Error>&) {
            // Refused access ends the post with no alert, as an empty message does above.
            if (granted)
                self->send();
        });
}

void KRTwitter::send() {
    auto found = accounts::AccountStore::shared().accountsWithType(accounts::AccountType::Twitter);
    // The accounts are read afresh here, because the check in chain may be long past when a
    // compose screen was open.
    if (found.empty())
        return;
    const accounts::Account& account = found.front();
    const BuildSettings& settings = BuildSettings::shared();
    std::string url = settings.stringForKey(BuildSettings::twitterApiUrlKey) + updatePath;
    accounts::OAuthCredentials credentials{settings.stringForKey(BuildSettings::twitterConsumerKeyKey),
                                           settings.stringForKey(BuildSettings::twitterConsumerSecretKey),
                                           account.token, account.tokenSecret};
    // The same parameters and URL go into both the request and the signature. OAuth signs the
    // method, URL and form parameters together, so changing one side alone makes the server reject
    // the post.
    accounts::OAuthSigner::Parameters parameters{{"status", statusText()}};
    if (!accounts::mayCarryCredentials(url)) {
        foundation::logf("Post error: the Twitter API is not on https; nothing was sent");
        // This is reported like a missing response, so the user sees the internet error alert.
        parseResponse(std::nullopt);
        return;
    }
    net::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = accounts::OAuthSigner::formBody(parameters);
    request.timeout = timeoutSeconds;
    request.useCookies = false;
    // Only the status code of the answer is used, so a small limit on the body is enough.
    request.maxBodyLength = 64 * 1024;
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setHeader("Authorization",
                      accounts::OAuthSigner::authorizationHeader("POST", url, parameters, credentials));
    // The update goes out from here and its answer comes on the main loop: the account
    // store's worker, which answers every access request, is not held while it is under way.
    // The poster lives until the answer came.
    auto self = shared_from_this();
    m_update = net::HttpClient::start(std::move(request),
                                      {.onComplete = [self](foundation::Result<net::HttpResponse> response) {
                                          if (!response) {
                                              foundation::logf("Post error: {}", response.error().message());
                                              self->parseResponse(std::nullopt);
                                              return;
                                          }
                                          self->parseResponse(response->statusCode);
                                      }});
}

// An empty optional equals neither number, so a missing response keeps the internet error title,
// as does any other code, such as 401 or 500.
void KRTwitter::parseResponse(std::optional<int> statusCode) {
    const char* title = "Twitter_InternetErrorAlert";
    if (statusCode == 200)
        title = "Twitter_PostSuccessAlert";
    else if (statusCode == 403)
        title = "Twitter_PostLimitAlert";
    showAlert({stringsTable, title, "", "OkButtonTitle"});
}

} // namespace social
