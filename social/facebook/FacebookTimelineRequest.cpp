/*
 * Sends timeline fields to a script as a GET query and turns the JSON reply into an outcome. send
 * checks the address, builds the text with query, waits for the reply and passes its body to
 * interpretReply. The functions share no mutable state.
 */
#include "social/facebook/FacebookTimelineRequest.h"

#include "platform/accounts/CredentialTransport.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/net/HttpClient.h"

namespace social {

using foundation::Error;
using foundation::Value;

namespace {

// 65,536 bytes, set as the limit on the reply's body.
constexpr std::size_t maximumReplyBytes = 64 * 1024;

// A value that is no text, number or boolean becomes an empty text, so its field is still sent, as
// "key=". The integer 3 gives "3" and true gives "1".
std::string plainText(const Value& value) {
    if (const std::string* text = value.string())
        return foundation::PercentEncoding::encodeForQueryText(*text);
    if (auto integer = value.integer())
        return std::to_string(*integer);
    if (auto flag = value.boolean())
        return *flag ? "1" : "0";
    if (value.real())
        return fmt::format("{}", value.doubleValue());
    return {};
}

} // namespace

std::string FacebookTimelineRequest::query(const foundation::Dictionary& fields) {
    std::string text;
    for (const auto& [key, value] : fields) {
        if (key == requestUrlKey)
            continue;
        if (!text.empty())
            text += '&';
        text += key + "=" + plainText(value);
    }
    return text;
}

// An "error" wins over an "id" in the same reply. A body that is no JSON object, or has neither
// key, gives the default outcome, Silent.
FacebookTimelineRequest::Result FacebookTimelineRequest::interpretReply(const std::string& body) {
    auto parsed = foundation::Json::parse(body);
    const foundation::Dictionary* reply = parsed ? parsed->dictionary() : nullptr;
    if (!reply)
        return {};
    if (const Value* error = reply->find("error")) {
        auto text = foundation::Json::serialize(*error);
        return {Outcome::Failed, Error(text ? *text : std::string("error"))};
    }
    if (reply->contains("id"))
        return {Outcome::Succeeded, std::nullopt};
    return {};
}

FacebookTimelineRequest::Result FacebookTimelineRequest::send(const foundation::Dictionary& fields) {
    std::string address = fields[requestUrlKey].stringValue();
    std::string text = query(fields);
    if (address.empty()) {
        foundation::logf("requestTimelinePost - error - request URL was not specified");
        return {Outcome::Failed, Error("the timeline script's address is not set")};
    }
    // Checked before the request is built, because the token would travel in the URL itself.
    if (fields.contains("access_token") && !accounts::mayCarryCredentials(address)) {
        foundation::logf("requestTimelinePost - error - the token goes only over https; nothing sent");
        return {Outcome::Failed, Error("the timeline script is not on https: nothing was sent")};
    }
    // The "?" is added here, so the address must not bring a query of its own.
    net::HttpRequest request = net::HttpRequest::get(address + "?" + text);
    request.timeout = timeoutSeconds;
    request.maxBodyLength = maximumReplyBytes;
    request.useCookies = false;
    request.setHeader("Cache-Control", "no-cache");
    auto response = net::HttpClient::send(request);
    // No reply at all is a failure with the client's error; otherwise the body alone decides the
    // outcome.
    if (!response) {
        foundation::logf("requestTimelinePost - error - {}", response.error().message());
        return {Outcome::Failed, response.error()};
    }
    return interpretReply(response->body);
}

} // namespace social
