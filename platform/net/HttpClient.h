#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace net {

// HTTP over libcurl. A response of any status is a value; an Error means no response came
// ("GET http://host/path: Couldn't connect to server", "... timed out (...)").
class HttpClient {
public:
    // Sends the request on the calling thread and returns when it ended. Safe from any
    // thread; a simulated clock is held still meanwhile.
    static foundation::Result<HttpResponse> send(const HttpRequest& request);
};

} // namespace net
