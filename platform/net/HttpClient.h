#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace foundation {
class RunLoop;
}

namespace net {

// HTTP over libcurl. A response of any status is a value; an Error means no response came
// ("GET http://host/path: Couldn't connect to server", "... timed out after 10 s without data").
class HttpClient {
public:
    // What an asynchronous request reports, each on its run loop, in this order.
    struct Callbacks {
        // The status and headers, before any of the body.
        std::function<void(const HttpResponse& head)> onResponse = {};
        // Pieces of the body as they arrive, each the callback's own to keep or move away (a
        // callback taking std::string_view reads it in place); when set, the final response's
        // body stays empty.
        std::function<void(std::string piece)> onData = {};
        // After each piece: bytes of the body so far, and its announced length (-1: unknown).
        std::function<void(std::int64_t received, std::int64_t expected)> onProgress = {};
        // The outcome: a response of any status, or the Error that prevented one. Always the
        // last callback, unless the request was cancelled.
        std::function<void(foundation::Result<HttpResponse> result)> onComplete = {};
    };

    // Sends the request on the calling thread and returns when it ended. Safe from any
    // thread; a simulated clock is held still meanwhile.
    static foundation::Result<HttpResponse> send(const HttpRequest& request);

    // Starts the request on the network thread and returns at once; the callbacks run on
    // `loop` (the main run loop when none is given), never inside this call. While the
    // request runs, the loop's run() keeps running and a simulated clock stands still.
    // Safe from any thread.
    [[nodiscard]] static HttpTask start(HttpRequest request, Callbacks callbacks,
                                        std::shared_ptr<foundation::RunLoop> loop = nullptr);
};

} // namespace net
