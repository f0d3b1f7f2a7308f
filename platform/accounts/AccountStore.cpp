/*
 * Keeps the user's accounts in a JSON file and reads that file anew for each query, so there is no
 * cached list to keep in step. readLocked() turns the file into accounts, and saveAccount() reads,
 * changes and rewrites the whole list under one lock. Access requests are answered from a job on
 * m_worker, which looks the accounts up in the same way.
 */
#include "platform/accounts/AccountStore.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>

namespace accounts {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

// Type, username and token are required, and an unknown type name rejects the entry.
std::optional<Account> accountFromValue(const Value& value) {
    const Dictionary* fields = value.dictionary();
    if (!fields)
        return std::nullopt;
    auto type = accountTypeNamed((*fields)["type"].stringValue());
    const std::string* username = (*fields)["username"].string();
    const std::string* token = (*fields)["token"].string();
    if (!type || !username || !token)
        return std::nullopt;
    Account account{*type, *username, *token, (*fields)["tokenSecret"].stringValue(), {}};
    if (const Array* permissions = (*fields)["permissions"].array()) {
        for (const Value& permission : *permissions) {
            // Entries that are not strings are skipped without rejecting the account.
            if (const std::string* name = permission.string())
                account.permissions.push_back(*name);
        }
    }
    return account;
}

Value valueFromAccount(const Account& account) {
    Array permissions;
    for (const std::string& permission : account.permissions)
        permissions.emplace_back(permission);
    Dictionary fields{
        {"type", accountTypeName(account.type)}, {"username", account.username}, {"token", account.token}};
    // Left out when empty, as for Facebook accounts; the other fields are always written.
    if (!account.tokenSecret.empty())
        fields.set("tokenSecret", account.tokenSecret);
    fields.set("permissions", std::move(permissions));
    return fields;
}

} // namespace

std::string_view accountTypeName(AccountType type) {
    // Whatever is not Facebook is named "twitter", so a new account type needs its own case here
    // and in accountTypeNamed().
    return type == AccountType::Facebook ? "facebook" : "twitter";
}

std::optional<AccountType> accountTypeNamed(std::string_view name) {
    if (name == "facebook")
        return AccountType::Facebook;
    if (name == "twitter")
        return AccountType::Twitter;
    return std::nullopt;
}

AccountStore& AccountStore::shared() {
    static AccountStore store;
    return store;
}

AccountStore::AccountStore(std::filesystem::path path) : m_path(std::move(path)) {}

std::filesystem::path AccountStore::path() const {
    // An empty m_path selects the default file in the sandbox's library folder, worked out at each
    // call.
    return m_path.empty() ? foundation::Sandbox::libraryPath() / fileName : m_path;
}

// The caller must hold m_mutex. Each failure gives an empty list, so callers cannot tell a damaged
// file from one without accounts.
std::vector<Account> AccountStore::readLocked() const {
    auto file = path();
    std::error_code error;
    // No file just means that nothing was saved yet, so this case is not logged.
    if (!std::filesystem::exists(file, error))
        return {};
    auto bytes = foundation::File::read(file, maximumFileSize);
    if (!bytes) {
        foundation::logf("accounts: {}", bytes.error().message());
        return {};
    }
    auto parsed = foundation::Json::parse(std::span<const std::uint8_t>(*bytes));
    const Array* list = parsed ? (*parsed)["accounts"].array() : nullptr;
    if (!list) {
        foundation::logf("accounts: {} is damaged; no accounts read", file.filename().string());
        return {};
    }
    std::vector<Account> accounts;
    for (const Value& entry : *list) {
        // One bad entry does not spoil the rest: of three entries with one lacking its token, two
        // are returned.
        if (auto account = accountFromValue(entry))
            accounts.push_back(std::move(*account));
    }
    return accounts;
}

std::vector<Account> AccountStore::accounts() const {
    std::lock_guard lock(m_mutex);
    return readLocked();
}

std::vector<Account> AccountStore::accountsWithType(AccountType type) const {
    // accounts() takes and releases the lock itself, so this must not be called with m_mutex held.
    auto all = accounts();
    std::erase_if(all, [type](const Account& account) { return account.type != type; });
    return all;
}

foundation::Result<void> AccountStore::saveAccount(const Account& account) {
    // Held from the read to the write; otherwise two saves at once could both start from the same
    // list and one account would be lost.
    std::lock_guard lock(m_mutex);
    auto all = readLocked();
    // Type and username together identify an account. Saving Twitter "ann" again replaces her
    // token, while Facebook "ann" is a separate entry.
    auto same = std::find_if(all.begin(), all.end(), [&](const Account& kept) {
        return kept.type == account.type && kept.username == account.username;
    });
    if (same != all.end())
        *same = account;
    else
        all.push_back(account);
    Array list;
    for (const Account& kept : all)
        list.push_back(valueFromAccount(kept));
    auto text = foundation::Json::serialize(Dictionary{{"accounts", std::move(list)}});
    if (!text)
        return text.error().withContext("accounts");
    auto file = path();
    std::error_code error;
    // The error is not examined here; if the folder is missing, the write below fails and its
    // result reaches the caller.
    std::filesystem::create_directories(file.parent_path(), error);
    // Mode 0600 lets only the file's owner read and write it, as it holds tokens.
    return foundation::File::writeAtomically(file, foundation::Digest::asBytes(*text), 0600);
}

void AccountStore::requestAccessToAccountsWithType(AccountType type, AccessHandler handler) {
    // The job captures this, so the store must outlive it.
    m_worker.add([this, type, handler = std::move(handler)] {
        // The lock is free again before handler runs, so handler may call the store.
        if (accountsWithType(type).empty()) {
            handler(false, foundation::Error(fmt::format("no {} account is set up", accountTypeName(type))));
            return;
        }
        handler(true, std::nullopt);
    });
}

} // namespace accounts
