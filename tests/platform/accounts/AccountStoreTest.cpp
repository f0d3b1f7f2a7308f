/*
 * Checks that AccountStore keeps accounts in one JSON file, goes back to that file for its
 * answers, and grants access to a type when an account of it is saved. Each test first makes a
 * TemporaryHome, which the store's path then lies in.
 */
#include "platform/accounts/AccountStore.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>
#include <thread>

using accounts::Account;
using accounts::AccountStore;
using accounts::AccountType;

TEST(AccountStoreTest, KeepsAccountsInAFileOnlyTheUserReads) {
    testing_support::TemporaryHome home;
    AccountStore& store = AccountStore::shared();
    const Account first{AccountType::Facebook, "ada", "fb-token", "", {"user_likes", "publish_actions"}};
    const Account twitter{AccountType::Twitter, "ada_t", "tw-token", "tw-secret", {}};
    ASSERT_TRUE(store.saveAccount(first));
    ASSERT_TRUE(store.saveAccount(twitter));
    ASSERT_TRUE(store.saveAccount({AccountType::Facebook, "bob", "other", "", {}}));

    struct stat info {};
    ASSERT_EQ(::stat(store.path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(store.path(), home.path() / "Library" / "Accounts.json");

    // A second store on the same file reads what the first wrote, in order.
    AccountStore reader(store.path());
    auto facebook = reader.accountsWithType(AccountType::Facebook);
    ASSERT_EQ(facebook.size(), 2u);
    EXPECT_EQ(facebook[0], first);
    EXPECT_EQ(facebook[1].username, "bob");
    EXPECT_EQ(reader.accountsWithType(AccountType::Twitter), std::vector<Account>{twitter});

    // Saving an account of a known user replaces it in its place.
    Account renewed = first;
    renewed.token = "renewed";
    ASSERT_TRUE(store.saveAccount(renewed));
    // The reader was made before this save, so the new token shows that it reads the file again.
    // Index 0 and the count of 3 show that the entry was replaced where it stood.
    EXPECT_EQ(reader.accountsWithType(AccountType::Facebook)[0].token, "renewed");
    EXPECT_EQ(reader.accounts().size(), 3u);
}

TEST(AccountStoreTest, AMissingOrDamagedFileHoldsNoAccounts) {
    testing_support::TemporaryHome home;
    AccountStore store(home.path() / "accounts.json");
    EXPECT_TRUE(store.accounts().empty());
    // The first text is cut off, the second is valid JSON of the wrong shape, and the third holds
    // an account of an unknown type.
    for (const char* damaged :
         {"{", "[]", R"({"accounts": [{"type": "myspace", "username": "x", "token": "y"}]})"}) {
        ASSERT_TRUE(
            foundation::File::writeAtomically(store.path(), foundation::Digest::asBytes(damaged), 0600));
        EXPECT_TRUE(store.accounts().empty()) << damaged;
    }
}

TEST(AccountStoreTest, AnswersAccessRequestsOnAWorkerThread) {
    testing_support::TemporaryHome home;
    AccountStore store(home.path() / "accounts.json");
    ASSERT_TRUE(store.saveAccount({AccountType::Twitter, "ada", "t", "s", {}}));

    struct Answer {
        bool granted;
        bool hadError;
        std::thread::id thread;
    };
    // Blocks until the answer arrives, so the handler can capture promise by reference. A handler
    // queued for this same thread could not run while get() waits.
    auto ask = [&](AccountType type) {
        std::promise<Answer> promise;
        store.requestAccessToAccountsWithType(
            type, [&](bool granted, std::optional<foundation::Error> error) {
                promise.set_value({granted, error.has_value(), std::this_thread::get_id()});
            });
        return promise.get_future().get();
    };
    Answer twitter = ask(AccountType::Twitter);
    EXPECT_TRUE(twitter.granted);
    EXPECT_FALSE(twitter.hadError);
    EXPECT_NE(twitter.thread, std::this_thread::get_id());
    // No account of this type was saved, so the request is refused with an error.
    Answer facebook = ask(AccountType::Facebook);
    EXPECT_FALSE(facebook.granted);
    EXPECT_TRUE(facebook.hadError);
}
