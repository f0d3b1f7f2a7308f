/*
 * Fetches one catalogue reply and keeps it as an XML property list. fetchAndStore() passes the
 * reply through a chain of checks, from transport to HTTP status, size, JSON form and the status
 * inside the body, and each failure logs and returns before the file is written. withoutNulls()
 * then cleans the parsed value for storage.
 */
#include "packs/catalogue/CatalogueReply.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpClient.h"

namespace packs {

namespace {

// The URL without its query, for log lines.
std::string withoutQuery(const std::string& url) {
    // Without a "?", find gives npos and substr keeps the whole text; "a/b?c=1" becomes "a/b".
    return url.substr(0, url.find('?'));
}

} // namespace

// Recurses through the containers, extending place by a key or index at each level. With place
// "p", {"a": [1, null, 3]} logs "p/a/1" and returns {"a": [1, 3]}: later elements move down, while
// logged indexes are those of the original array. A null passed in directly is returned as it is,
// since the containers do the dropping.
foundation::Value CatalogueReply::withoutNulls(const foundation::Value& value, const std::string& place) {
    if (auto* dictionary = value.dictionary()) {
        foundation::Dictionary kept;
        for (const auto& [key, member] : *dictionary) {
            if (member.isNull())
                foundation::logf("catalogue: dropped the null at {}/{}", place, key);
            else
                kept.set(key, withoutNulls(member, place + "/" + key));
        }
        return kept;
    }
    if (auto* array = value.array()) {
        foundation::Array kept;
        for (std::size_t i = 0; i < array->size(); ++i) {
            if ((*array)[i].isNull())
                foundation::logf("catalogue: dropped the null at {}/{}", place, i);
            else
                kept.push_back(withoutNulls((*array)[i], place + "/" + std::to_string(i)));
        }
        return kept;
    }
    return value;
}

bool CatalogueReply::fetchAndStore(const std::string& url, double timeout,
                                   const std::filesystem::path& file) {
    auto request = net::HttpRequest::get(url);
    request.timeout = timeout;
    auto response = net::HttpClient::send(request);
    const std::string where = withoutQuery(url);
    if (!response) {
        foundation::logf("catalogue: {}", response.error().message());
        return false;
    }
    if (response->statusCode < 200 || response->statusCode >= 300) {
        foundation::logf("catalogue: GET {}: HTTP status {}", where, response->statusCode);
        return false;
    }
    // A body of exactly maximumSize, 8388608 bytes, still passes.
    if (response->body.size() > maximumSize) {
        foundation::logf("catalogue: GET {}: the reply is larger than {} bytes", where, maximumSize);
        return false;
    }
    auto parsed = foundation::Json::parse(std::string_view(response->body));
    if (!parsed || !parsed->dictionary()) {
        foundation::logf("catalogue: GET {}: the reply is not a JSON object", where);
        return false;
    }
    // The body carries a status of its own, apart from the HTTP one: an HTTP 200 whose body says
    // 404 is refused, and so is a "200" given as text.
    const foundation::Value& status = (*parsed)["status"];
    if (!status.isNumber() || status.intValue() != 200) {
        foundation::logf("catalogue: GET {}: the reply's status is not 200", where);
        return false;
    }
    // The result is ignored because a folder that could not be made shows up as a failed write
    // below.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    auto written = foundation::PropertyList::writeFile(withoutNulls(*parsed, file.filename().string()), file,
                                                       foundation::PropertyList::Format::Xml);
    if (!written) {
        foundation::logf("catalogue: {}", written.error().message());
        return false;
    }
    return true;
}

} // namespace packs
