/*
 * Keeps one session's token on disk as a JSON object and reads it back. The constructor checks the
 * key because path() builds the file name straight from it, and load, save and clear each go
 * through path(). No token stays in memory between calls, so a load sees what the last successful
 * save wrote. load and save share the field and login type names, so a change on one side needs
 * the same change on the other. load does not look at the expiry; the caller asks isExpired().
 */
#include "platform/accounts/FacebookTokenCache.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <cctype>

namespace accounts {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

constexpr std::size_t maximumCacheSize = 64 * 1024;

// These names are stored in the file, so renaming one makes tokens already cached under it load as
// None.
std::string_view loginTypeName(FacebookLoginType type) {
    switch (type) {
    case FacebookLoginType::SystemAccount:
        return "systemAccount";
    case FacebookLoginType::WebView:
        return "webView";
    case FacebookLoginType::None:
        break;
    }
    return "none";
}

// An unknown or absent name gives None, so an odd login type does not cost the user the token.
FacebookLoginType loginTypeNamed(std::string_view name) {
    if (name == "systemAccount")
        return FacebookLoginType::SystemAccount;
    if (name == "webView")
        return FacebookLoginType::WebView;
    return FacebookLoginType::None;
}

// The parameter is unsigned because std::isalnum is undefined for the negative values a plain char
// can hold.
bool isKeyCharacter(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
}

} // namespace

FacebookTokenCache::FacebookTokenCache(std::string key) : m_key(std::move(key)) {
    // With no slash and no leading dot, the key cannot point outside the folder: "main.2" becomes
    // "main.2.json", while "../x" is refused.
    ORVELLE_CHECK(!m_key.empty() && m_key.front() != '.' &&
                      std::all_of(m_key.begin(), m_key.end(), isKeyCharacter),
                  "Name a token cache with letters, digits, '-', '_' and '.' (not first).");
}

std::filesystem::path FacebookTokenCache::path() const {
    return foundation::Sandbox::libraryPath() / "Facebook" / (m_key + ".json");
}

std::optional<FacebookToken> FacebookTokenCache::load() const {
    auto file = path();
    std::error_code error;
    // Having no file is the normal state before the first login, so it returns without a log line.
    if (!std::filesystem::exists(file, error))
        return std::nullopt;
    auto bytes = foundation::File::read(file, maximumCacheSize);
    // A failed read is carried on as a failed parse, so the one test below covers an unreadable
    // file, bad JSON and a missing token.
    auto parsed = bytes ? foundation::Json::parse(std::span<const std::uint8_t>(*bytes))
                        : foundation::Result<Value>(bytes.error());
    // This points into parsed, which has to outlive it.
    const std::string* accessToken = parsed ? (*parsed)["accessToken"].string() : nullptr;
    if (!accessToken || accessToken->empty()) {
        foundation::logf("facebook: the token cache {} is damaged; no token read", m_key);
        return std::nullopt;
    }
    FacebookToken token;
    token.accessToken = *accessToken;
    token.expirationDate = (*parsed)["expirationDate"].doubleValue();
    token.refreshDate = (*parsed)["refreshDate"].doubleValue();
    token.loginType = loginTypeNamed((*parsed)["loginType"].stringValue());
    if (const Array* permissions = (*parsed)["permissions"].array()) {
        for (const Value& permission : *permissions) {
            if (const std::string* name = permission.string())
                token.permissions.push_back(*name);
        }
    }
    return token;
}

bool FacebookTokenCache::save(const FacebookToken& token) const {
    Array permissions;
    for (const std::string& permission : token.permissions)
        permissions.emplace_back(permission);
    Dictionary fields{{"accessToken", token.accessToken},
                      {"expirationDate", token.expirationDate},
                      {"permissions", std::move(permissions)},
                      {"loginType", loginTypeName(token.loginType)},
                      {"refreshDate", token.refreshDate}};
    auto text = foundation::Json::serialize(fields);
    auto file = path();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // perms::owner_all is 0700, and it replaces the mode of a folder that was already there. A
    // folder that could not be made shows up as a failed write below.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all, error);
    auto written = text ? foundation::File::writeAtomically(file, foundation::Digest::asBytes(*text), 0600)
                        : foundation::Result<void>(text.error());
    if (!written) {
        foundation::logf("facebook: the token cache {} was not written: {}", m_key,
                         written.error().message());
        return false;
    }
    return true;
}

void FacebookTokenCache::clear() const {
    std::error_code error;
    // Removing a file that does not exist sets no error, so clearing twice is harmless.
    std::filesystem::remove(path(), error);
}

} // namespace accounts
