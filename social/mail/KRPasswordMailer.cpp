/*
 * Composes a password reminder from localized templates and posts it as a form to the configured
 * endpoint. sendPassword is the whole path: it builds the message and the subject, then hands both
 * to sendMessage, which checks the endpoint, encodes the fields through formBody and reads the
 * reply. Templates are filled by position, so the order of the values and the order of the
 * placeholders must agree. The class keeps no state, and problems with the endpoint or the request
 * come back as false after a log line.
 */
#include "social/mail/KRPasswordMailer.h"

#include "core/config/BuildSettings.h"
#include "core/localization/KRNSBundleAdditions.h"
#include "platform/accounts/CredentialTransport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"

#include <initializer_list>

namespace social {

namespace {

constexpr const char* subjectKey = "ProfilePasswordMailSubject";
constexpr const char* bodyKey = "PasswordMailer_Body";

// format with each "%@" replaced, in turn, by the next value (literally: a "%" in a value or
// elsewhere in the format stays as it is); placeholders beyond the values are left out.
std::string fill(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    std::size_t at = 0;
    while (true) {
        std::size_t placeholder = format.find("%@", at);
        // With no placeholder left this copies the rest of the format. When the format ends in
        // "%@", at equals its length, for which substr gives an empty piece.
        out.append(format.substr(at, placeholder == std::string_view::npos ? std::string_view::npos
                                                                           : placeholder - at));
        if (placeholder == std::string_view::npos)
            return out;
        // Values are appended to out and never searched, so a "%@" inside a password is kept as
        // text. With one value, "%@ for %@" filled with "A" gives "A for ".
        if (next != values.end())
            out.append(*next++);
        at = placeholder + 2;
    }
}

std::string text(const foundation::Bundle& bundle, const char* key) {
    // The single space is a marker for a missing text: a result of exactly " " is turned into an
    // empty string, which callers can test with empty().
    std::string found = bundle.localizedString(key, " ", KRPasswordMailer::localizationTable);
    return found == " " ? std::string() : found;
}

} // namespace

std::string KRPasswordMailer::subjectForProduct(std::string_view product) {
    std::string format = orvelle::KRNSBundleAdditions::krLocalizedStringForKey(
        foundation::Bundle::main(), subjectKey, " ", localizationTable);
    // A missing subject text gives an empty subject. The conditional makes a temporary string that
    // lives until fill has returned, so the view passed to it stays valid.
    return fill(format == " " ? "" : format, {product});
}

std::string KRPasswordMailer::messageForUserWithName(std::string_view name, std::string_view password,
                                                     std::string_view email, std::string_view product) {
    return messageForUserWithName(name, password, email, product, foundation::Bundle::main());
}

std::string KRPasswordMailer::messageForUserWithName(std::string_view name, std::string_view password,
                                                     std::string_view, std::string_view product,
                                                     const foundation::Bundle& bundle) {
    foundation::Bundle english(bundle.resourcePath() / "en.lproj");
    auto filled = [&](const std::string& format) {
        // These match the five placeholders of the body text from left to right. Every translation
        // must keep this order, since a placeholder cannot say which value it wants; swapping two
        // would put the password where the name belongs.
        return fill(format, {product, product, name, product, password});
    };
    std::string englishMessage = filled(text(english, bodyKey));
    auto localized = orvelle::KRNSBundleAdditions::localizedBundle(bundle);
    std::string own = localized ? text(*localized, bodyKey) : std::string();
    // The unfilled templates are compared, so a user whose language resolves to the English text,
    // or has none, gets the message once and not twice.
    if (own.empty() || own == text(english, bodyKey))
        return englishMessage;
    return englishMessage + "\n\n" + filled(own);
}

bool KRPasswordMailer::sendPassword(std::string_view password, std::string_view username,
                                    std::string_view email, std::string_view product) {
    // The password comes first in this method but second in messageForUserWithName. All the
    // parameters are string views, so the compiler would accept them in the wrong order.
    std::string message = messageForUserWithName(username, password, email, product);
    std::string subject = subjectForProduct(product);
    return sendMessage(message, subject, email);
}

std::string KRPasswordMailer::formBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Each field adds at least its "=", so the body is empty only before the first one and no
        // stray "&" appears. The fields ("a b", "1&2") and ("c", "") give "a%20b=1%262&c=".
        if (!body.empty())
            body += '&';
        body += foundation::PercentEncoding::encodeUnreserved(name) + '=' +
                foundation::PercentEncoding::encodeUnreserved(value);
    }
    return body;
}

bool KRPasswordMailer::sendMessage(std::string_view message, std::string_view subject,
                                   std::string_view email) {
    const auto& build = orvelle::BuildSettings::shared();
    std::string endpoint = build.stringForKey(orvelle::BuildSettings::passwordReminderUrlKey);
    // Both endpoint checks come before the request is built, so the access word and the message
    // are not even put into a body unless they may be sent.
    if (endpoint.empty()) {
        foundation::logf("password reminder: no endpoint is set; nothing was sent");
        return false;
    }
    if (!accounts::mayCarryCredentials(endpoint)) {
        foundation::logf("password reminder: the endpoint is not on https; nothing was sent");
        return false;
    }
    net::HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.useCookies = false;
    request.maxBodyLength = 64 * 1024;
    request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    request.setHeader("Cache-Control", "no-cache");
    request.setHeader("Pragma", "no-cache");
    // The message travels as Base64, and formBody then percent-escapes the "+", "/" and "=" that
    // Base64 can contain, since a bare "+" in a form would be read as a space.
    request.body =
        formBody({{"version", "2"},
                  {"password", build.stringForKey(orvelle::BuildSettings::passwordReminderAccessWordKey)},
                  {"email", std::string(email)},
                  {"subject", std::string(subject)},
                  {"message", foundation::Digest::base64Encode(message)}});
    // A transport failure gives no reply at all and is logged with its error text only. A reply
    // that arrives but is refused below, such as a 500 or the body "ok" followed by a line break,
    // returns false without a log line.
    auto reply = net::HttpClient::send(request);
    if (!reply) {
        foundation::logf("password reminder: the request failed: {}", reply.error().message());
        return false;
    }
    // Only a successful reply can say the mail went out.
    return reply->statusCode / 100 == 2 && reply->body == "ok";
}

} // namespace social
