#pragma once

#include "platform/accounts/FacebookClientSettings.h"
#include "platform/accounts/FacebookSessionState.h"
#include "platform/accounts/FacebookToken.h"
#include "platform/accounts/FacebookTokenCache.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpTask.h"
#include "platform/net/MultipartForm.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace accounts {

// A session with Facebook: the user's access token, how it was had and what it grants, the
// login that gets it (through the user's Facebook account on the device, or the login
// dialog in the browser, whose return comes back as a "fb<app id>://authorize" URL), and
// Graph API requests made with it. Requests carrying the token go only over https or to
// this machine; the token is never logged. Main thread only.
class FacebookSession : public std::enable_shared_from_this<FacebookSession> {
public:
    // The library's own token cache, which the default session uses. It is the cache the
    // facade's sessions use too ("FacebookToken" and the credentials key "Default"), so that
    // a login outlives the program's run.
    static constexpr const char* defaultTokenCacheKey = "FacebookTokenDefault";
    // The longest Graph reply taken.
    static constexpr std::size_t maximumReplyBytes = 1024 * 1024;

    // Told of each change of the session's state from open() on (a close included), with
    // the error when a login failed.
    using StateHandler = std::function<void(FacebookSession& session, FacebookSessionState state,
                                            const std::optional<foundation::Error>& error)>;
    using PermissionsHandler =
        std::function<void(FacebookSession& session, const std::optional<foundation::Error>& error)>;
    // A Graph reply's JSON (a picture's reply, "image/..." rather than JSON, comes as its
    // bytes in a Data value), or why there was none.
    using GraphHandler = std::function<void(foundation::Result<foundation::Value> reply)>;

    // Where every session goes (the program sets them once, before the first session).
    static void setClientSettings(FacebookClientSettings settings);
    static const FacebookClientSettings& clientSettings();

    // The process's active session; reading it while none is set makes a default one (no
    // permissions, the library's own token cache) and makes it the active session.
    static std::shared_ptr<FacebookSession> activeSession();
    // Replaces the active session (nullptr: none).
    static void setActiveSession(std::shared_ptr<FacebookSession> session);

    // A session asking for these permissions, with its token kept in the cache of that key
    // (none: not kept). A cached token that has expired counts as none.
    static std::shared_ptr<FacebookSession> make(std::vector<std::string> permissions,
                                                 std::optional<std::string> tokenCacheKey);
    ~FacebookSession();

    FacebookSessionState state() const { return m_state; }
    bool isOpen() const;
    // Empty when the session holds no token.
    const std::string& accessToken() const { return m_token.accessToken; }
    const std::vector<std::string>& permissions() const { return m_token.permissions; }
    FacebookLoginType loginType() const { return m_token.loginType; }
    const std::vector<std::string>& requestedPermissions() const { return m_requested; }

    // Opens the session: a cached token at once (the handler runs before this returns); else
    // through the device's Facebook account when behavior allows and the device has one;
    // else by the login dialog, whose return handleOpenURL takes.
    void open(FacebookLoginBehavior behavior, StateHandler handler);
    // Asks for more permissions on an open session; the handler gets an error when none was
    // granted. The session's state is then OpenTokenExtended.
    void requestNewPublishPermissions(std::vector<std::string> permissions, PermissionsHandler handler);
    void close();
    // Closes and removes the cached token.
    void closeAndClearTokenInformation();

    // Takes the login dialog's return: true only for a return to this program's address
    // while a login of this session waits, carrying that login's state.
    bool handleOpenURL(const std::string& url);
    void handleDidBecomeActive();

    // Graph API requests with the session's token in the query; the handler runs on the main
    // run loop, never inside the call. POST sends params as a form, or sends a multipart form
    // of fields and files (uploads). A reply that refuses the token itself (401, or the error
    // codes 102 and 190) closes the session as a failed login (state ClosedLoginFailed, told
    // without an error) and clears its cached token, so that the next use starts afresh.
    void graphGet(const std::string& path, GraphHandler handler);
    void graphPost(const std::string& path, const foundation::Dictionary& params, GraphHandler handler);
    void graphPost(const std::string& path, const net::MultipartForm& form, GraphHandler handler);

    // The constructor of make(); use make().
    FacebookSession(std::vector<std::string> permissions, std::optional<std::string> tokenCacheKey);

private:
    struct PendingLogin;

    void setState(FacebookSessionState state, const std::optional<foundation::Error>& error);
    void openWithSystemAccount();
    void startWebLogin(const std::vector<std::string>& scope, bool extending);
    void finishLogin(FacebookToken token, bool extending);
    void failLogin(const foundation::Error& error, bool extending);
    // What a POST sends.
    struct GraphBody {
        std::string contentType;
        std::string content;
    };
    void graphRequest(const std::string& method, const std::string& path, const std::string& accessToken,
                      std::optional<GraphBody> body, GraphHandler handler);
    void saveToken();
    void forgetRefusedToken(const std::string& refused);

    std::vector<std::string> m_requested;
    std::optional<FacebookTokenCache> m_cache;
    FacebookToken m_token;
    FacebookSessionState m_state = FacebookSessionState::Created;
    StateHandler m_stateHandler;
    PermissionsHandler m_permissionsHandler;
    std::unique_ptr<PendingLogin> m_pending;
    std::vector<net::HttpTask> m_requests;
};

} // namespace accounts
