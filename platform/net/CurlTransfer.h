#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct curl_slist;

namespace net {

// One transfer on a libcurl easy handle, set up from an HttpRequest: what the synchronous and
// the asynchronous clients share. Internal to platform/net. Driven by one thread at a time;
// its callbacks run on that thread.
class CurlTransfer {
public:
    static foundation::Result<std::unique_ptr<CurlTransfer>> make(HttpRequest request);
    // libcurl's global set-up, once per process; safe from any thread.
    static void initialiseLibrary();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The CURL* easy handle.
    void* handle() const { return m_handle; }

    // The status and headers of the final response (after redirects), once, before any of
    // its body, or when the transfer ends for a response without one.
    std::function<void(const HttpResponse& head)> onResponse;
    // Pieces of the body as they arrive.
    std::function<void(std::string_view piece)> onData;
    // Whether the body is also kept in the response (off when onData stores it elsewhere).
    bool keepsBody = true;

    // The outcome once libcurl ended the transfer with `code` (a CURLcode).
    foundation::Result<HttpResponse> finish(int code);

    // "GET http://host/path", for messages: the query is left out, since it may hold tokens.
    std::string description() const;

private:
    explicit CurlTransfer(HttpRequest request);
    foundation::Result<void> configure();
    void deliverResponse();
    static std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* transfer);
    static int reportProgress(void* transfer, std::int64_t downloadTotal, std::int64_t downloaded,
                              std::int64_t uploadTotal, std::int64_t uploaded);

    HttpRequest m_request;
    void* m_handle = nullptr;
    curl_slist* m_headers = nullptr;
    std::vector<char> m_errorBuffer;
    HttpResponse m_response;
    bool m_responseDelivered = false;
    // The stall watch: bytes moved so far, and when (microseconds of the transfer) they last moved.
    std::int64_t m_downloaded = 0;
    std::int64_t m_uploaded = 0;
    std::int64_t m_lastProgressAt = 0;
    bool m_stalled = false;
    // Body bytes received, against the request's maxBodyLength.
    std::uint64_t m_bodyLength = 0;
    bool m_tooLong = false;
};

} // namespace net
