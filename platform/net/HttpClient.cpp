/*
 * Runs a request in one of two ways over the same CurlTransfer. send() performs it on the calling
 * thread; start() puts it inside an AsyncTransfer, routes its callbacks there and hands it to the
 * network thread.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncTransfer.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/NetworkThread.h"

#include <curl/curl.h>

namespace net {

foundation::Result<HttpResponse> HttpClient::send(const HttpRequest& request) {
    auto transfer = CurlTransfer::make(request);
    if (!transfer)
        return transfer.error();
    foundation::ClockActivity activity;
    CURLcode code = curl_easy_perform((*transfer)->handle());
    return (*transfer)->finish(code);
}

HttpTask HttpClient::start(HttpRequest request, Callbacks callbacks,
                           std::shared_ptr<foundation::RunLoop> loop) {
    if (!loop)
        loop = foundation::RunLoop::mainShared();
    // Must be read before the next line moves the callbacks away.
    const bool streamsBody = static_cast<bool>(callbacks.onData);
    auto asyncTransfer = std::make_shared<AsyncTransfer>(loop, std::move(callbacks));
    auto transfer = CurlTransfer::make(std::move(request));
    if (!transfer) {
        // A request that cannot be set up never reaches the network thread; its Error goes the way
        // of any other outcome.
        asyncTransfer->complete(transfer.error());
        return HttpTask(asyncTransfer);
    }
    // The CurlTransfer lives inside the AsyncTransfer, so its callbacks may hold a plain pointer.
    AsyncTransfer* owner = asyncTransfer.get();
    (*transfer)->keepsBody = !streamsBody;
    (*transfer)->onResponse = [owner](const HttpResponse& head) { owner->deliverResponse(head); };
    (*transfer)->onData = [owner](std::string_view piece) { owner->deliverData(piece); };
    // The callbacks are all in place before add(), since the network thread may use the transfer
    // from then on.
    asyncTransfer->transfer = std::move(*transfer);
    NetworkThread::shared().add(asyncTransfer);
    return HttpTask(std::move(asyncTransfer));
}

} // namespace net
