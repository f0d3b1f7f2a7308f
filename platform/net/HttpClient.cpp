#include "platform/net/HttpClient.h"

#include "platform/foundation/Clock.h"
#include "platform/net/CurlTransfer.h"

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

} // namespace net
