#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace accounts {

enum class AccountType { Facebook, Twitter };

// "facebook" or "twitter", and back (nothing for another name).
std::string_view accountTypeName(AccountType type);
std::optional<AccountType> accountTypeNamed(std::string_view name);

// One of the user's accounts on the device. The token and its secret are credentials: they
// are never logged or shown.
struct Account {
    AccountType type = AccountType::Facebook;
    std::string username;
    std::string token;
    // The OAuth 1.0a token secret of a Twitter account; empty for Facebook.
    std::string tokenSecret;
    // What the user granted the program for this account (Facebook).
    std::vector<std::string> permissions;

    bool operator==(const Account&) const = default;
};

} // namespace accounts
