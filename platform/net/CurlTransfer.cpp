/*
 * Turns an HttpRequest into a configured libcurl easy handle, gathers the answer through libcurl's
 * callbacks and turns the ending into a response or an Error. make() builds and configures the
 * transfer; whoever drives the handle then passes libcurl's result code to finish(). In between,
 * receiveHeader collects headers, receiveBody counts and passes on the body, and reportProgress
 * watches for stalls. When one of these ends the transfer itself, it leaves a flag that finish()
 * reads before the code, so that the message names the real cause. The handle keeps `this` as
 * callback data, so the object must outlive the transfer.
 */
#include "platform/net/CurlTransfer.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Text.h"
#include "platform/net/CookieJar.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <strings.h>

namespace net {

namespace {

using foundation::Error;
using foundation::Result;

bool hasHeader(const HttpRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
        return header.first.size() == name.size() &&
               strncasecmp(header.first.data(), name.data(), name.size()) == 0;
    });
}

// The URL without its query, fragment and user information.
std::string withoutSecrets(std::string_view url) {
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    std::size_t authority = url.find("://");
    if (authority == std::string_view::npos)
        return std::string(url);
    authority += 3;
    std::size_t end = std::min(url.find('/', authority), url.size());
    std::size_t at = url.substr(0, end).rfind('@');
    if (at == std::string_view::npos || at < authority)
        return std::string(url);
    return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

} // namespace

void CurlTransfer::initialiseLibrary() {
    static std::once_flag once;
    // call_once also holds back a second thread until the set-up is done, so that no caller makes
    // a handle too early.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Result<std::unique_ptr<CurlTransfer>> CurlTransfer::make(HttpRequest request) {
    // With 0, libcurl would use its own default connection time-out and the stall watch would fire
    // at the first quiet moment. For the same reason configure() rounds the milliseconds up:
    // 0.0004 s becomes 1 ms, not 0.
    ORVELLE_CHECK(request.timeout > 0, "Give the HttpRequest a positive timeout.");
    initialiseLibrary();
    std::unique_ptr<CurlTransfer> transfer(new CurlTransfer(std::move(request)));
    if (!transfer->m_handle)
        return Error(transfer->description() + ": cannot make a transfer (out of memory)");
    if (auto configured = transfer->configure(); !configured)
        return configured.error();
    return transfer;
}

// The error buffer starts as zeros, so an empty first character tells finish() that libcurl wrote
// no message. CURL_ERROR_SIZE is the least size libcurl accepts.
CurlTransfer::CurlTransfer(HttpRequest request)
    : m_request(std::move(request)), m_handle(curl_easy_init()), m_errorBuffer(CURL_ERROR_SIZE, '\0') {}

CurlTransfer::~CurlTransfer() {
    if (m_handle)
        curl_easy_cleanup(m_handle);
    // Freed after the handle, which refers to this list without copying it. A null list is fine
    // here.
    curl_slist_free_all(m_headers);
}

Result<void> CurlTransfer::configure() {
    CURL* curl = m_handle;
    const HttpRequest& request = m_request;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer.data());
    // Keeps libcurl from using signals for its time-outs, which would not work in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str()) != CURLE_OK)
        return Error(description() + ": not a usable URL");
    // Only the web: a link from a server must not reach local files or other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Orvelle");
    if (request.useCookies) {
        curl_easy_setopt(curl, CURLOPT_SHARE, CookieJar::shared().shareHandle());
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // the cookie engine, with no file
    }

    // A stall, not a long transfer, is what fails: no connection within `timeout`, or no
    // byte going or coming for `timeout` seconds (checked in reportProgress, which libcurl
    // calls about once a second while nothing moves).
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(request.timeout * 1000)));
    // libcurl calls the progress function only when this is 0; without it the stall watch would
    // never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    // A start of 500 gives "500-", from byte 500 to the end. The test is for presence, so a start
    // of 0 still sends a range. libcurl copies the string, so a local one will do.
    if (request.rangeStart) {
        std::string range = fmt::format("{}-", *request.rangeStart);
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    } else if (request.acceptCompressed) {
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // every coding libcurl can inflate
    }

    // A GET with a body goes to the last branch, where the body is set as for a POST and the
    // method word is put back to GET. A HEAD request's body is ignored.
    if (request.method == "GET" && request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method == "POST" || !request.body.empty()) {
            // libcurl keeps only the pointer to the body, so m_request.body must not change until
            // the transfer ends. The explicit size lets the body hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
        // Replaces only the method word: a PUT with a body is sent like a POST under another name.
        if (request.method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    // libcurl reads "Name:" as an order to leave that header out, and "Name;" as a header with an
    // empty value. The "Expect:" line below relies on the first form.
    for (const auto& [name, value] : request.headers) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        m_headers = curl_slist_append(m_headers, line.c_str());
    }
    // Bodies go at once rather than after a "100 Continue" that some servers never send.
    if (!hasHeader(request, "Expect"))
        m_headers = curl_slist_append(m_headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);

    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::receiveHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::receiveBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    return {};
}

std::string CurlTransfer::description() const {
    return m_request.method + " " + withoutSecrets(m_request.url);
}

// Gets one header line per call, without a terminating zero, hence the explicit length. Returning
// anything but that length would end the transfer.
std::size_t CurlTransfer::receiveHeader(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto& transfer = *static_cast<CurlTransfer*>(opaque);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    auto& headers = transfer.m_response.headers;
    if (line.starts_with("HTTP/")) {
        headers.clear(); // a new response: after a redirect or a "100 Continue"
    } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        // A folded line continues the previous header's value; with no header before it, it is
        // dropped.
        if (!headers.empty())
            headers.back().second += " " + std::string(foundation::trimWhitespace(line));
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(std::string(foundation::trimWhitespace(line.substr(0, colon))),
                             std::string(foundation::trimWhitespace(line.substr(colon + 1))));
    }
    return length;
}

std::size_t CurlTransfer::receiveBody(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto& transfer = *static_cast<CurlTransfer*>(opaque);
    const std::size_t length = size * count;
    transfer.deliverResponse();
    // Counted before the piece is kept or handed on, so the piece that crosses the limit reaches
    // nobody. With a limit of 10 and two pieces of 6 bytes, the first is taken and the second,
    // making 12, ends the transfer; exactly 10 bytes pass.
    transfer.m_bodyLength += length;
    if (transfer.m_request.maxBodyLength && transfer.m_bodyLength > *transfer.m_request.maxBodyLength) {
        transfer.m_tooLong = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    if (transfer.keepsBody)
        transfer.m_response.body.append(data, length);
    if (transfer.onData)
        transfer.onData(std::string_view(data, length));
    return length;
}

int CurlTransfer::reportProgress(void* opaque, std::int64_t, std::int64_t downloaded, std::int64_t,
                                 std::int64_t uploaded) {
    auto& transfer = *static_cast<CurlTransfer*>(opaque);
    // libcurl's own reckoning of the time spent, so that a stall is measured as libcurl
    // measures its connection time-out.
    curl_off_t elapsed = 0;
    curl_easy_getinfo(transfer.m_handle, CURLINFO_TOTAL_TIME_T, &elapsed);
    // Any change counts as progress, even a count that falls back.
    if (downloaded != transfer.m_downloaded || uploaded != transfer.m_uploaded) {
        transfer.m_downloaded = downloaded;
        transfer.m_uploaded = uploaded;
        transfer.m_lastProgressAt = elapsed;
        return 0;
    }
    // Both times are in microseconds. With a timeout of 10 and the last byte at 3,000,000, the
    // first call after 13,000,000 ends the transfer.
    if (static_cast<double>(elapsed - transfer.m_lastProgressAt) > transfer.m_request.timeout * 1e6) {
        transfer.m_stalled = true;
        return 1; // ends the transfer with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

// Reached from each piece of the body and again from finish(); the flag lets only the first call
// through.
void CurlTransfer::deliverResponse() {
    if (m_responseDelivered)
        return;
    m_responseDelivered = true;
    long status = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    m_response.statusCode = static_cast<int>(status);
    curl_off_t length = -1;
    curl_easy_getinfo(m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A gzip body announced as 300 bytes gives -1, because 300 counts the compressed bytes.
    // "identity" means no coding, so its length stands.
    auto coding = m_response.header("Content-Encoding");
    m_response.expectedLength = coding && *coding != "identity" ? -1 : static_cast<std::int64_t>(length);
    char* url = nullptr;
    curl_easy_getinfo(m_handle, CURLINFO_EFFECTIVE_URL, &url);
    m_response.url = url ? url : m_request.url;
    if (onResponse)
        onResponse(m_response);
}

// Call it once: the response is moved out. An HTTP status such as 404 leaves the code at CURLE_OK
// and so comes back as a response.
Result<HttpResponse> CurlTransfer::finish(int code) {
    if (m_stalled)
        return Error(fmt::format("{}: timed out after {} s without data", description(), m_request.timeout));
    if (m_tooLong)
        return Error(
            fmt::format("{}: the body is longer than {} bytes", description(), *m_request.maxBodyLength));
    if (code != CURLE_OK) {
        std::string detail =
            m_errorBuffer[0] ? std::string(m_errorBuffer.data()) : curl_easy_strerror(CURLcode(code));
        if (code == CURLE_OPERATION_TIMEDOUT)
            detail = "timed out (" + detail + ")";
        return Error(description() + ": " + detail);
    }
    // For a response without a body, such as a 204, this is the first call, so onResponse still
    // runs before the outcome is returned.
    deliverResponse();
    return std::move(m_response);
}

} // namespace net
