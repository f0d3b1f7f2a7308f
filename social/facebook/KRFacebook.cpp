/*
 * Signs the user in to Facebook and keeps the client's single active session usable. Callers reach
 * that session through session(), which may first swap it for a new one. A login runs from
 * authorizeWithAllowLoginUI to the device's account store, then on the main loop to
 * authorizeDirect and, when publishing rights still have to be asked for, to reauthorizeForWrite.
 * An error from opening or extending the session ends in startOver, and the caller's completion is
 * then not run. The callbacks hold the facade weakly, so destroying it during a login ends the
 * chain quietly.
 */
#include "social/facebook/KRFacebook.h"

#include "core/config/BuildSettings.h"
#include "platform/accounts/AccountStore.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CookieJar.h"
#include "social/facebook/KRFacebookDelegate.h"

#include <algorithm>

namespace social {

using accounts::FacebookSession;
using accounts::FacebookSessionState;
using orvelle::BuildSettings;

namespace {

constexpr const char* stringsTable = "Localizable_KRFacebook";

// Case-sensitive, and matches anywhere in the name. Both filters below rest on this one test, so
// each app permission lands in exactly one of the read and publish lists.
bool isPublishPermission(const std::string& permission) {
    return permission.find("publish") != std::string::npos;
}

// The host of an address ("https://www.example.com/x" gives "www.example.com").
std::string hostOf(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    // The user part goes before the port is cut: it may hold a colon itself, and "user:word@host"
    // would otherwise end up as "user".
    host = host.substr(host.rfind('@') == std::string::npos ? 0 : host.rfind('@') + 1);
    return host.substr(0, host.find(':'));
}

} // namespace

KRFacebook::KRFacebook(AlertPresenter presenter)
    : m_presenter(presenter ? std::move(presenter) : alertViewPresenter()) {
    const BuildSettings& settings = BuildSettings::shared();
    // These settings belong to the session class, not to this object, so constructing another
    // facade sets them again for every session.
    FacebookSession::setClientSettings({settings.stringForKey(BuildSettings::facebookAppIdKey),
                                        settings.stringForKey(BuildSettings::facebookDialogUrlKey),
                                        settings.stringForKey(BuildSettings::facebookGraphUrlKey)});
}

// Defined out of line because the header only forward-declares OperationQueue, and destroying
// m_timelineQueue needs the complete type.
KRFacebook::~KRFacebook() = default;

std::vector<std::string> KRFacebook::readPermissons() const {
    auto permissions = appPermissions();
    std::erase_if(permissions, isPublishPermission);
    return permissions;
}

std::vector<std::string> KRFacebook::publishPermissons() const {
    auto permissions = appPermissions();
    std::erase_if(permissions,
                  [](const std::string& permission) { return !isPublishPermission(permission); });
    return permissions;
}

std::optional<std::string> KRFacebook::tokenCacheKey() const {
    std::string key = userDefaultsCredentialsKey();
    // The default key "Default" gives "FacebookTokenDefault". A subclass that returns an empty key
    // gets no cache key, and then reloadSessionForWrite leaves the active session in place.
    if (key.empty())
        return std::nullopt;
    return tokenCacheKeyPrefix + key;
}

std::shared_ptr<FacebookSession> KRFacebook::session() {
    auto active = FacebookSession::activeSession();
    if (active->state() == FacebookSessionState::ClosedLoginFailed)
        reloadSession();
    // Fetched again because the reload may have replaced the active session, and the pointer in
    // hand would still be the failed one. The return below fetches once more for the same reason.
    active = FacebookSession::activeSession();
    if (active->state() != FacebookSessionState::Closed && !active->accessToken().empty() &&
        active->permissions().empty())
        reloadSession();
    return FacebookSession::activeSession();
}

// The token decides, not whether the session is open. Without a permission, any non-empty token is
// enough; with one, the name must match a granted permission exactly. Asking can replace the
// active session, since it goes through session().
bool KRFacebook::isAuthorizedWithPermission(const std::optional<std::string>& permission) {
    auto current = session();
    if (current->accessToken().empty())
        return false;
    if (!permission)
        return true;
    const auto& granted = current->permissions();
    return std::find(granted.begin(), granted.end(), *permission) != granted.end();
}

std::shared_ptr<FacebookSession> KRFacebook::reloadSessionForWrite(bool write) {
    auto key = tokenCacheKey();
    if (!key)
        return nullptr;
    // The new session is only made active here, not opened; signing in is left to authorizeDirect.
    auto fresh = FacebookSession::make(write ? appPermissions() : readPermissons(), *key);
    FacebookSession::setActiveSession(fresh);
    return fresh;
}

void KRFacebook::authorizeWithAllowLoginUI(bool allowLoginUI, Completion completion) {
    auto current = session();
    // An open session runs completion before this method returns, so callers must be ready for
    // both an immediate and a later call.
    if (current->isOpen()) {
        if (completion)
            completion();
        return;
    }
    // With no interface allowed, only a cached token can still open the session. In any other
    // state the request ends here and completion is dropped.
    if (!allowLoginUI && current->state() != FacebookSessionState::CreatedTokenLoaded)
        return;
    // The device's account store answers on a thread of its own; the login goes on on the
    // main loop.
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    accounts::AccountStore::shared().requestAccessToAccountsWithType(
        accounts::AccountType::Facebook,
        [weak, allowLoginUI, completion](bool granted, std::optional<foundation::Error> error) {
            // A refusal does not end the login: granted travels on as false, and authorizeDirect
            // then opens the session with the web view fallback.
            if (!granted) {
                foundation::logf("No access to system facebook account");
                // The error's text is all it holds (no further details come with it).
                if (error)
                    foundation::log(error->message());
            }
            // The facade is main thread only, so the weak pointer is locked inside the posted
            // block, not on the account store's thread.
            foundation::RunLoop::main().post([weak, granted, allowLoginUI, completion] {
                if (auto facebook = weak.lock())
                    facebook->authorizeDirect(granted, allowLoginUI, completion);
            });
        });
}

void KRFacebook::authorizeDirect(bool systemAccount, bool allowLoginUI, Completion completion) {
    // The device account starts with a session for the read permissions only; the publishing ones
    // follow in reauthorizeForWrite once this session has opened.
    if (systemAccount)
        reloadSessionForWrite(false);
    auto current = session();
    // Checked again because the session may have changed while the account store was answering. A
    // granted device account passes even without an interface or a cached token.
    if (!allowLoginUI && current->state() != FacebookSessionState::CreatedTokenLoaded && !systemAccount)
        return;
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    current->open(systemAccount ? accounts::FacebookLoginBehavior::UseSystemAccountIfPresent
                                : accounts::FacebookLoginBehavior::WithFallbackToWebView,
                  [weak, allowLoginUI, completion](FacebookSession& opened, FacebookSessionState state,
                                                   const std::optional<foundation::Error>& error) {
                      auto facebook = weak.lock();
                      if (!facebook)
                          return;
                      if (error) {
                          facebook->startOver(opened, *error);
                          return;
                      }
                      // Other states are ignored without running completion.
                      if (state != FacebookSessionState::Open)
                          return;
                      auto publish = facebook->publishPermissons();
                      bool viaAccount = opened.loginType() == accounts::FacebookLoginType::SystemAccount;
                      // A web login asks for the publishing rights it lacks in a dialog of their
                      // own, only where a login interface may show.
                      bool lacksPublish =
                          std::any_of(publish.begin(), publish.end(), [&](const std::string& name) {
                              const auto& granted = opened.permissions();
                              return std::find(granted.begin(), granted.end(), name) == granted.end();
                          });
                      bool viaWeb = opened.loginType() == accounts::FacebookLoginType::WebView &&
                                    allowLoginUI && lacksPublish;
                      // A device account login goes on to the publishing request whenever the app
                      // has publish permissions, without looking at lacksPublish. A web login does
                      // so only when one is missing: with "publish_stream" wanted and only "email"
                      // granted, it asks. Other login types complete at once.
                      if (!publish.empty() && (viaAccount || viaWeb)) {
                          // Posted so that the next request starts after the session's open
                          // handler has returned. From here completion belongs to
                          // reauthorizeForWrite, hence the return without calling it.
                          foundation::RunLoop::main().post([weak, completion] {
                              if (auto later = weak.lock())
                                  later->reauthorizeForWrite(completion);
                          });
                          return;
                      }
                      if (completion)
                          completion();
                  });
}

void KRFacebook::reauthorizeForWrite(Completion completion) {
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    session()->requestNewPublishPermissions(
        publishPermissons(),
        [weak, completion](FacebookSession& extended, const std::optional<foundation::Error>& error) {
            auto facebook = weak.lock();
            if (!facebook)
                return;
            if (error) {
                facebook->startOver(extended, *error);
                return;
            }
            // Only a token that was really extended counts as success; any other state without an
            // error leaves completion uncalled.
            if (completion && extended.state() == FacebookSessionState::OpenTokenExtended)
                completion();
        });
}

void KRFacebook::startOver(FacebookSession& failed, const foundation::Error& error) {
    foundation::logf("facebook: {}", error.message());
    loginDidFail();
    // The failed session arrives as a plain reference, so it is closed before reloadSession
    // replaces the active one, which may drop its last owner.
    failed.closeAndClearTokenInformation();
    reloadSession();
}

void KRFacebook::showAlert(SocialAlert alert) const {
    m_presenter(alert);
}

void KRFacebook::loginDidFail() {
    showAlert({stringsTable, "LoginFailed", "", "OkButtonTitle"});
}

void KRFacebook::removeFacebookCookies() {
    std::string host = hostOf(BuildSettings::shared().stringForKey(BuildSettings::facebookSiteUrlKey));
    // An empty site setting gives an empty host, and the cookie jar is then left alone.
    if (host.empty())
        return;
    net::CookieJar::shared().deleteCookiesForSite(host);
}

void KRFacebook::logout() {
    session()->closeAndClearTokenInformation();
    FacebookSession::setActiveSession(nullptr);
}

void KRFacebook::unlink() {
    // Unlike logout, this closes the session without clearing its token information.
    session()->close();
    FacebookSession::setActiveSession(nullptr);
}

void KRFacebook::loginWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) {
    reloadSession();
    auto tell = [delegate] {
        if (auto listener = delegate.lock())
            listener->facebookDidLogin();
    };
    // The reload above may already have brought back a cached token; then the delegate is told
    // before this method returns. A login that fails tells the delegate nothing, as tell only runs
    // as the completion.
    if (isAuthorized()) {
        tell();
        return;
    }
    authorizeWithAllowLoginUI(true, tell);
}

void KRFacebook::checkIfHasPermission(const std::string& permission,
                                      const std::weak_ptr<KRFacebookDelegate>& delegate) {
    // Answers from the permissions the session holds now, with no request and no look at the
    // token, and calls the delegate before returning.
    const auto& granted = session()->permissions();
    bool has = std::find(granted.begin(), granted.end(), permission) != granted.end();
    if (auto listener = delegate.lock())
        listener->userPremission(permission, has);
}

} // namespace social
