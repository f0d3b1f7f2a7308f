/*
 * Loads a property list in two steps: readUrl() fetches the bytes from disk or over HTTP, and
 * main() parses them and insists on a dictionary. Failures are logged here because the receiver
 * gets only a null Value, without a reason. The HTTP request blocks the worker, and cancel() does
 * not interrupt it but suppresses the callback.
 */
#include "packs/tasks/PlistLoadTask.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpClient.h"

namespace packs {

namespace {

constexpr std::string_view fileScheme = "file://";

foundation::Result<foundation::Data> readUrl(const std::string& url) {
    if (url.starts_with(fileScheme))
        return foundation::File::read(url.substr(fileScheme.size()), PlistLoadTask::maximumSize);
    auto response = net::HttpClient::send(net::HttpRequest::get(url));
    if (!response)
        return response.error();
    if (response->statusCode < 200 || response->statusCode >= 300)
        return foundation::Error("GET " + url + ": HTTP status " + std::to_string(response->statusCode));
    // A body of exactly 16777216 bytes still passes.
    if (response->body.size() > PlistLoadTask::maximumSize)
        return foundation::Error("GET " + url + ": the reply is too large");
    return foundation::Data(response->body.begin(), response->body.end());
}

} // namespace

std::shared_ptr<PlistLoadTask> PlistLoadTask::taskWithURL(std::string url) {
    return std::make_shared<PlistLoadTask>(std::move(url));
}

void PlistLoadTask::main() {
    auto bytes = readUrl(m_url);
    if (!bytes) {
        foundation::logf("property list {}: {}", m_url, bytes.error().message());
        performCallback(foundation::Value());
        return;
    }
    auto value = foundation::PropertyList::read(*bytes);
    // A well-formed list whose top level is an array is refused too.
    if (!value || !value->dictionary()) {
        foundation::logf("property list {}: not a dictionary", m_url);
        performCallback(foundation::Value());
        return;
    }
    performCallback(*value);
}

} // namespace packs
