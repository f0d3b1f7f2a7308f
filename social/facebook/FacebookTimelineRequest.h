#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace social {

// The request that hands the timeline stories to the maker's script: a GET of
// "<address>?<fields as a query>", 30 seconds at most without progress, whose JSON reply
// holds "id" on success or "error" on failure. Safe from any thread.
class FacebookTimelineRequest {
public:
    // The fields' key of the script's address; never sent as a field.
    static constexpr const char* requestUrlKey = "KRFacebookTimelineRequestURLKey";
    static constexpr double timeoutSeconds = 30;

    enum class Outcome { Succeeded, Failed, Silent };
    struct Result {
        Outcome outcome = Outcome::Silent;
        // Why it failed: the send's error, or the reply's "error" value in its JSON text.
        std::optional<foundation::Error> error;
    };

    // "key=value" for each field but the address, joined by "&": a text escaped as a query
    // text, a number in decimal.
    static std::string query(const foundation::Dictionary& fields);
    // Sends the request and waits for it (the fields carry the address under requestUrlKey).
    // A request that carries a token goes only over https or to this machine.
    static Result send(const foundation::Dictionary& fields);
    // What a reply body means.
    static Result interpretReply(const std::string& body);
};

} // namespace social
