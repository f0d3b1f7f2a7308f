#pragma once

#include "platform/accounts/FacebookToken.h"

#include <filesystem>
#include <optional>
#include <string>

namespace accounts {

// Keeps a session's token in a JSON file of its own in the sandbox ("Library/Facebook/
// <key>.json"), readable only by the user. Main thread.
class FacebookTokenCache {
public:
    // The key names the file: letters, digits, "-", "_" and "." only.
    explicit FacebookTokenCache(std::string key);

    const std::string& key() const { return m_key; }
    std::filesystem::path path() const;

    // The cached token; nothing when there is none or the file is damaged.
    std::optional<FacebookToken> load() const;
    bool save(const FacebookToken& token) const;
    void clear() const;

private:
    std::string m_key;
};

} // namespace accounts
