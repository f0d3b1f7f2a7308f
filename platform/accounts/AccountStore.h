#pragma once

#include "platform/accounts/Account.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Result.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace accounts {

// The accounts the user set up on the device, kept in one JSON file readable only by the
// user (0600). Reads and writes are safe from any thread; access requests are answered on
// a worker thread of the store's own.
class AccountStore {
public:
    // The file in the sandbox's Library folder.
    static constexpr const char* fileName = "Accounts.json";
    // The longest file read.
    static constexpr std::size_t maximumFileSize = 1024 * 1024;

    // The device's store: the file in the sandbox of the moment.
    static AccountStore& shared();
    // A store in that file (none: the sandbox's, looked up at each use).
    explicit AccountStore(std::filesystem::path path = {});

    // The accounts of that type in the order they were added; none when the file is
    // missing or damaged (a damaged file is logged, its content never).
    std::vector<Account> accountsWithType(AccountType type) const;
    std::vector<Account> accounts() const;
    // Adds the account, or replaces the one of the same type and user name.
    foundation::Result<void> saveAccount(const Account& account);

    // Whether the program may use the accounts of that type: granted when the store holds at
    // least one. The handler runs on the store's worker thread, never inside this call; the
    // error says why access was refused.
    using AccessHandler = std::function<void(bool granted, std::optional<foundation::Error> error)>;
    void requestAccessToAccountsWithType(AccountType type, AccessHandler handler);

    std::filesystem::path path() const;

private:
    std::vector<Account> readLocked() const;

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    foundation::OperationQueue m_worker{"accounts"};
};

} // namespace accounts
