/*
 * Runs a Facebook login from its start to a usable token and sends Graph requests with that token.
 * open() ends at once with a cached token or a device account; otherwise startWebLogin leaves a
 * PendingLogin behind, handleOpenURL matches the browser's return to it, and a "me/permissions"
 * request supplies what was granted. First logins and later requests for more permissions share
 * this path, and the extending flag tells finishLogin and failLogin which handler and which state
 * changes apply. Every request goes through graphRequest, which also notices a refused token and
 * closes the session.
 */
#include "platform/accounts/FacebookSession.h"

#include "platform/accounts/AccountStore.h"
#include "platform/accounts/CredentialTransport.h"
#include "platform/accounts/FacebookLoginReturn.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"
#include "platform/net/HttpClient.h"

#include <algorithm>

namespace accounts {

using foundation::Error;
using foundation::PercentEncoding;
using foundation::Value;

namespace {

FacebookClientSettings& settingsStore() {
    static FacebookClientSettings settings;
    return settings;
}

// Built on first use, so it does not depend on the order in which static objects of other files
// are set up.
std::shared_ptr<FacebookSession>& activeSessionStore() {
    static std::shared_ptr<FacebookSession> session;
    return session;
}

double unixNow() {
    return foundation::Clock::unixTime(foundation::Clock::shared().now());
}

bool contains(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Keeps the order and adds no second copy: {a, b} with {b, c} becomes {a, b, c}.
void addMissing(std::vector<std::string>& list, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (!contains(list, entry))
            list.push_back(entry);
    }
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& entry : list)
        text += (text.empty() ? "" : ",") + entry;
    return text;
}

// The granted entries of a "me/permissions" reply: {"data": [{"permission": "x", "status":
// "granted"}, ...]}, or the older {"data": [{"x": 1, "y": 1}]}.
std::vector<std::string> grantedPermissions(const Value& reply) {
    std::vector<std::string> granted;
    const foundation::Array* data = reply["data"].array();
    if (!data)
        return granted;
    for (const Value& entry : *data) {
        const foundation::Dictionary* fields = entry.dictionary();
        if (!fields)
            continue;
        if (const std::string* name = (*fields)["permission"].string()) {
            if ((*fields)["status"].stringValue() == "granted")
                granted.push_back(*name);
            // An entry in the newer form ends here even when its status is not "granted"; falling
            // through would read "permission" and "status" themselves as permission names.
            continue;
        }
        for (const auto& [name, value] : *fields) {
            if (value.boolValue())
                granted.push_back(name);
        }
    }
    return granted;
}

// Whether a Graph error reply says the token itself is no longer good (expired, revoked, a
// password changed): 401, or the error codes 102 and 190. A missing permission is not that.
bool refusesTheToken(const net::HttpResponse& response) {
    if (response.statusCode == 401)
        return true;
    auto parsed = foundation::Json::parse(response.body);
    // An error body that is not JSON is no proof against the token, so the session stays as it is.
    if (!parsed)
        return false;
    auto code = (*parsed)["error"]["code"].integer();
    return code == 102 || code == 190;
}

// A picture's reply ("me/picture" answers with the image itself, not JSON).
bool isPicture(const net::HttpResponse& response) {
    return foundation::asciiLowercase(response.header("Content-Type").value_or("")).starts_with("image/");
}

} // namespace

// What must be remembered between opening the dialog and its return: the random state that ties
// the two together, the permissions asked for, and whether an open session is being extended
// rather than opened.
struct FacebookSession::PendingLogin {
    std::string state;
    std::vector<std::string> scope;
    bool extending = false;
};

void FacebookSession::setClientSettings(FacebookClientSettings settings) {
    settingsStore() = std::move(settings);
}

const FacebookClientSettings& FacebookSession::clientSettings() {
    return settingsStore();
}

std::shared_ptr<FacebookSession> FacebookSession::activeSession() {
    auto& session = activeSessionStore();
    if (!session)
        session = make({}, std::string(defaultTokenCacheKey));
    return session;
}

void FacebookSession::setActiveSession(std::shared_ptr<FacebookSession> session) {
    activeSessionStore() = std::move(session);
}

std::shared_ptr<FacebookSession> FacebookSession::make(std::vector<std::string> permissions,
                                                       std::optional<std::string> tokenCacheKey) {
    return std::make_shared<FacebookSession>(std::move(permissions), std::move(tokenCacheKey));
}

FacebookSession::FacebookSession(std::vector<std::string> permissions,
                                 std::optional<std::string> tokenCacheKey)
    : m_requested(std::move(permissions)) {
    if (tokenCacheKey)
        m_cache.emplace(std::move(*tokenCacheKey));
    if (!m_cache)
        return;
    auto cached = m_cache->load();
    if (cached && !cached->isExpired(unixNow())) {
        m_token = std::move(*cached);
        // Set directly rather than through setState: no handler exists yet, and shared_from_this
        // throws while the constructor runs. The session still needs open() to become Open.
        m_state = FacebookSessionState::CreatedTokenLoaded;
    }
}

FacebookSession::~FacebookSession() = default;

bool FacebookSession::isOpen() const {
    return m_state == FacebookSessionState::Open || m_state == FacebookSessionState::OpenTokenExtended;
}

// Stores the state before calling the handler, so that state() already agrees with what the
// handler is told. It reports even when the state is unchanged, which open() uses to answer a
// caller on a session that is open or closed already.
void FacebookSession::setState(FacebookSessionState state, const std::optional<Error>& error) {
    m_state = state;
    // The handler may replace this session or open another: keep both alive for the call.
    auto self = shared_from_this();
    // A copy, because a handler that calls close() empties m_stateHandler while the call is still
    // running.
    auto handler = m_stateHandler;
    if (handler)
        handler(*this, state, error);
}

void FacebookSession::open(FacebookLoginBehavior behavior, StateHandler handler) {
    // Stored before the switch, so that the branches that answer at once reach the new handler and
    // not an earlier one.
    m_stateHandler = std::move(handler);
    switch (m_state) {
    case FacebookSessionState::Open:
    case FacebookSessionState::OpenTokenExtended:
        setState(m_state, std::nullopt);
        return;
    case FacebookSessionState::CreatedTokenLoaded:
        setState(FacebookSessionState::Open, std::nullopt);
        return;
    case FacebookSessionState::Closed:
    case FacebookSessionState::ClosedLoginFailed:
        setState(m_state, Error("facebook: a closed session does not open again"));
        return;
    // The state stays Created while a web login waits, so a second open() comes here too. If it
    // starts another web login, that one replaces m_pending, and the first dialog's return no
    // longer matches.
    case FacebookSessionState::Created:
        break;
    }
    if (behavior == FacebookLoginBehavior::UseSystemAccountIfPresent &&
        !AccountStore::shared().accountsWithType(AccountType::Facebook).empty()) {
        openWithSystemAccount();
        return;
    }
    startWebLogin(m_requested, false);
}

// Takes the account that was added first and uses its stored token with no dialog or request, so
// the state handler runs before open() returns.
void FacebookSession::openWithSystemAccount() {
    auto accounts = AccountStore::shared().accountsWithType(AccountType::Facebook);
    const Account& account = accounts.front();
    FacebookToken token;
    token.accessToken = account.token;
    token.loginType = FacebookLoginType::SystemAccount;
    token.refreshDate = unixNow();
    for (const std::string& permission : account.permissions) {
        // Keeps only what was asked for: a request for {a, b} on an account with {b, c} gives {b}.
        // An empty request takes all the account's permissions. With no overlap the session still
        // opens, with an empty list.
        if (m_requested.empty() || contains(m_requested, permission))
            token.permissions.push_back(permission);
    }
    finishLogin(std::move(token), false);
}

// Builds the dialog's address and hands it to the browser. The result comes later through
// handleOpenURL, except that a missing setting or a browser that does not open fails the login
// before this returns.
void FacebookSession::startWebLogin(const std::vector<std::string>& scope, bool extending) {
    const FacebookClientSettings& settings = clientSettings();
    if (settings.appId.empty() || settings.dialogUrl.empty()) {
        failLogin(Error("facebook: no login dialog is configured"), extending);
        return;
    }
    auto pending = std::make_unique<PendingLogin>();
    pending->state = foundation::Uuid::random().string();
    pending->scope = scope;
    pending->extending = extending;
    std::string url = settings.dialogUrl;
    // The configured address may already have a query, in which case the parameters are appended
    // to it.
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "client_id=" + PercentEncoding::encodeUnreserved(settings.appId);
    url += "&redirect_uri=" + PercentEncoding::encodeUnreserved(settings.redirectUri());
    url += "&response_type=token";
    url += "&scope=" + PercentEncoding::encodeUnreserved(joined(scope));
    url += "&state=" + PercentEncoding::encodeUnreserved(pending->state);
    // Stored before the browser is opened, so that the return finds it however early it comes, and
    // only after the URL has taken its copy of the state.
    m_pending = std::move(pending);
    if (!device::UrlOpener::shared().open(url)) {
        // With nothing pending, a return that still arrives for this attempt is ignored.
        m_pending.reset();
        failLogin(Error("facebook: the login dialog could not be opened"), extending);
    }
}

bool FacebookSession::handleOpenURL(const std::string& url) {
    auto parsed = FacebookLoginReturn::parse(url, clientSettings().redirectUri());
    if (!parsed)
        return false;
    if (!m_pending) {
        foundation::logf("facebook: a login return came while no login waits; ignored");
        return false;
    }
    // m_pending is kept here, so a stray return does not end the login that is really waiting.
    if (parsed->state != m_pending->state) {
        foundation::logf("facebook: a login return for another login; ignored");
        return false;
    }
    // Taken out of the session at once: the same return delivered twice is handled once, and a
    // handler called below may start a new login without this one in its way.
    auto pending = std::move(m_pending);
    auto self = shared_from_this();
    if (!parsed->error.empty()) {
        failLogin(Error("facebook: the login was refused (" +
                        PercentEncoding::encodeUnreserved(parsed->error) + ")"),
                  pending->extending);
        return true;
    }
    FacebookToken token;
    token.accessToken = parsed->accessToken;
    token.loginType = FacebookLoginType::WebView;
    token.refreshDate = unixNow();
    // The dialog gives a duration while the token holds a point in time: a refresh date of 1000
    // and 3600 seconds give 4600. Without a duration the field keeps its default.
    if (parsed->expiresIn > 0)
        token.expirationDate = token.refreshDate + parsed->expiresIn;
    std::weak_ptr<FacebookSession> weak = self;
    // The new token is passed explicitly because m_token does not hold it yet; it is stored only
    // once its permissions are known. The weak pointer keeps the waiting reply from prolonging the
    // session's life, and if the session is gone the login ends silently. The pending login
    // becomes a shared_ptr because std::function needs a callable that can be copied.
    graphRequest("GET", "me/permissions", token.accessToken, std::nullopt,
                 [weak, token, pending = std::shared_ptr<PendingLogin>(std::move(pending))](
                     foundation::Result<Value> reply) mutable {
                     auto session = weak.lock();
                     if (!session)
                         return;
                     if (!reply) {
                         session->failLogin(reply.error(), pending->extending);
                         return;
                     }
                     token.permissions = grantedPermissions(*reply);
                     session->finishLogin(std::move(token), pending->extending);
                 });
    return true;
}

void FacebookSession::handleDidBecomeActive() {
    // A web login goes on in the browser while the program is active again; its return
    // comes through handleOpenURL, so nothing is cancelled here.
}

// Ends a successful login. A first login stores the token, saves it and reports Open. An extension
// must add at least one permission the session lacked: holding {a}, a result of {a} is an error
// that leaves token and state alone, while {a, b} is accepted.
void FacebookSession::finishLogin(FacebookToken token, bool extending) {
    if (!extending) {
        m_token = std::move(token);
        saveToken();
        setState(FacebookSessionState::Open, std::nullopt);
        return;
    }
    auto self = shared_from_this();
    // Moved out before any call, so that the handler can ask for further permissions without its
    // new handler being wiped afterwards.
    auto handler = std::move(m_permissionsHandler);
    m_permissionsHandler = {};
    bool grantedAny = false;
    for (const std::string& permission : token.permissions) {
        if (!contains(m_token.permissions, permission))
            grantedAny = true;
    }
    if (!grantedAny) {
        if (handler)
            handler(*this, Error("facebook: none of the permissions asked for was granted"));
        return;
    }
    // A web login brings a new token with the full list read from "me/permissions", so it replaces
    // the old one. The device account's result has no access token and lists only the permissions
    // just asked for; replacing would lose the working token, so its permissions are merged
    // instead.
    if (token.loginType == FacebookLoginType::WebView) {
        m_token = std::move(token);
    } else {
        addMissing(m_token.permissions, token.permissions);
        m_token.refreshDate = token.refreshDate;
    }
    saveToken();
    // The state handler hears of the extension first, then the permissions handler, both with the
    // token already saved.
    setState(FacebookSessionState::OpenTokenExtended, std::nullopt);
    if (handler)
        handler(*this, std::nullopt);
}

// A failed extension is told to the permissions handler alone, and the session stays open with the
// token it had. A failed first login empties the token and ends in ClosedLoginFailed, from which
// open() does not start again.
void FacebookSession::failLogin(const Error& error, bool extending) {
    if (extending) {
        auto self = shared_from_this();
        auto handler = std::move(m_permissionsHandler);
        m_permissionsHandler = {};
        if (handler)
            handler(*this, error);
        return;
    }
    m_token = {};
    setState(FacebookSessionState::ClosedLoginFailed, error);
}

void FacebookSession::requestNewPublishPermissions(std::vector<std::string> permissions,
                                                   PermissionsHandler handler) {
    auto self = shared_from_this();
    if (!isOpen()) {
        if (handler)
            handler(*this, Error("facebook: more permissions are asked of a session that is not open"));
        return;
    }
    m_permissionsHandler = std::move(handler);
    // A device account needs no dialog: the answer is worked out below from the store, and the
    // handler runs before this returns. Other sessions go to the browser with only the additional
    // permissions as scope.
    if (m_token.loginType != FacebookLoginType::SystemAccount) {
        startWebLogin(permissions, true);
        return;
    }
    auto accounts = AccountStore::shared().accountsWithType(AccountType::Facebook);
    // The token is the link between session and account, since the store may hold several
    // accounts. If none carries it any more, the granted list stays empty and finishLogin reports
    // that nothing was granted.
    auto account = std::find_if(accounts.begin(), accounts.end(),
                                [&](const Account& kept) { return kept.token == m_token.accessToken; });
    FacebookToken granted;
    granted.loginType = FacebookLoginType::SystemAccount;
    granted.refreshDate = unixNow();
    if (account != accounts.end()) {
        for (const std::string& permission : permissions) {
            if (contains(account->permissions, permission))
                granted.permissions.push_back(permission);
        }
    }
    finishLogin(std::move(granted), true);
}

// Safe to repeat, as a second call returns at once. A session in ClosedLoginFailed still moves on
// to Closed and reports it.
void FacebookSession::close() {
    if (m_state == FacebookSessionState::Closed)
        return;
    m_pending.reset();
    m_requests.clear();
    m_token = {};
    auto self = shared_from_this();
    setState(FacebookSessionState::Closed, std::nullopt);
    // Dropped only after setState, so that the state handler hears of the close itself.
    m_stateHandler = {};
    m_permissionsHandler = {};
}

void FacebookSession::closeAndClearTokenInformation() {
    // Cleared first and outside close(), which returns early on a closed session; the cached token
    // goes in that case too.
    if (m_cache)
        m_cache->clear();
    close();
}

// Runs when a Graph reply refuses a token. During a first login m_token is still empty, so a
// refusal of the token being checked does nothing here and is reported through failLogin instead.
void FacebookSession::forgetRefusedToken(const std::string& refused) {
    // A reply to a token this session has since replaced says nothing of the current one.
    if (refused != m_token.accessToken)
        return;
    foundation::log("facebook: the token was refused; the session is closed and its cache cleared");
    if (m_cache)
        m_cache->clear();
    m_pending.reset();
    m_token = {};
    // Closed as after a failed login, so that the next use starts with a fresh session; the
    // handler is told of the state alone (no alert: the request's own failure is reported).
    setState(FacebookSessionState::ClosedLoginFailed, std::nullopt);
}

void FacebookSession::saveToken() {
    // An emptied token is not written, so closing a session leaves the cached login in place for
    // the next run.
    if (m_cache && !m_token.accessToken.empty())
        m_cache->save(m_token);
}

void FacebookSession::graphGet(const std::string& path, GraphHandler handler) {
    graphRequest("GET", path, m_token.accessToken, std::nullopt, std::move(handler));
}

void FacebookSession::graphPost(const std::string& path, const foundation::Dictionary& params,
                                GraphHandler handler) {
    std::string form;
    for (const auto& [key, value] : params) {
        if (!form.empty())
            form += '&';
        std::string text = value.string() ? *value.string() : value.stringValue();
        // Names and values are both encoded, so an "&" or "=" inside a value cannot split the
        // form: "a&b" under "message" becomes "message=a%26b".
        form += PercentEncoding::encodeUnreserved(key) + "=" + PercentEncoding::encodeUnreserved(text);
    }
    graphRequest("POST", path, m_token.accessToken,
                 GraphBody{"application/x-www-form-urlencoded", std::move(form)}, std::move(handler));
}

void FacebookSession::graphPost(const std::string& path, const net::MultipartForm& form,
                                GraphHandler handler) {
    graphRequest("POST", path, m_token.accessToken, GraphBody{form.contentType(), form.body()},
                 std::move(handler));
}

// Sends one request and turns its outcome into a single handler call. The token is a parameter
// rather than read from m_token because a login checks its new token before the session adopts it;
// an empty one sends the request without a token.
void FacebookSession::graphRequest(const std::string& method, const std::string& path,
                                   const std::string& accessToken, std::optional<GraphBody> body,
                                   GraphHandler handler) {
    // Failures found before sending are posted to the main run loop, so the handler does not run
    // inside the caller's own call.
    auto fail = [handler](std::string message) {
        foundation::RunLoop::main().post([handler, message] { handler(Error(message)); });
    };
    const std::string& root = clientSettings().graphUrl;
    if (root.empty()) {
        fail("facebook: no Graph address is configured");
        return;
    }
    std::string url = root + (root.ends_with('/') ? "" : "/") + path;
    if (!accessToken.empty()) {
        // Checked on the full address before the token is appended. The log line names method and
        // path, which do not contain the token.
        if (!mayCarryCredentials(url)) {
            foundation::logf("facebook: the token goes only over https or to this machine; {} {} not sent",
                             method, path);
            fail("facebook: " + path + ": the token goes only over https");
            return;
        }
        url += (url.find('?') == std::string::npos ? "?" : "&");
        url += "access_token=" + PercentEncoding::encodeUnreserved(accessToken);
    }
    net::HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.timeout = 30;
    request.maxBodyLength = maximumReplyBytes;
    request.useCookies = false;
    if (body) {
        request.body = std::move(body->content);
        request.setHeader("Content-Type", std::move(body->contentType));
    }
    // Finished tasks are dropped whenever a new request starts; otherwise the list would grow for
    // the whole life of the session.
    std::erase_if(m_requests, [](const net::HttpTask& task) { return !task.isRunning(); });
    std::weak_ptr<FacebookSession> weak = weak_from_this();
    m_requests.push_back(net::HttpClient::start(
        std::move(request),
        {.onComplete = [weak, handler, path, accessToken](foundation::Result<net::HttpResponse> response) {
            if (!response) {
                handler(Error("facebook: " + path + ": " + response.error().message()));
                return;
            }
            if (response->statusCode < 200 || response->statusCode > 299) {
                auto session = weak.lock();
                // The refusal is handled before the request's own handler, which therefore already
                // sees the closed session. A request sent without a token is left out, since its
                // 401 says nothing about one, and an empty string would equal an emptied m_token.
                if (session && !accessToken.empty() && refusesTheToken(*response))
                    session->forgetRefusedToken(accessToken);
                handler(Error("facebook: " + path + ": status " + std::to_string(response->statusCode)));
                return;
            }
            // Tested before parsing, because image bytes would otherwise be reported as a reply
            // that is not JSON.
            if (isPicture(*response)) {
                handler(Value(foundation::Data(response->body.begin(), response->body.end())));
                return;
            }
            auto parsed = foundation::Json::parse(response->body);
            if (!parsed) {
                handler(Error("facebook: " + path + ": the reply is not JSON"));
                return;
            }
            handler(std::move(*parsed));
        }}));
}

std::string_view facebookSessionStateName(FacebookSessionState state) {
    switch (state) {
    case FacebookSessionState::Created:
        return "created";
    case FacebookSessionState::CreatedTokenLoaded:
        return "createdTokenLoaded";
    case FacebookSessionState::Open:
        return "open";
    case FacebookSessionState::OpenTokenExtended:
        return "openTokenExtended";
    case FacebookSessionState::ClosedLoginFailed:
        return "closedLoginFailed";
    // Leaves the switch for the return below, which also gives a value outside the enumeration a
    // name. With no default case, compilers can warn when a new state is not listed.
    case FacebookSessionState::Closed:
        break;
    }
    return "closed";
}

} // namespace accounts
