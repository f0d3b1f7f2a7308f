/*
 * Builds a home folder several levels deep in a temporary directory and checks the permissions of
 * each folder made on the way.
 */
#include "platform/foundation/Sandbox.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using foundation::Sandbox;

namespace {

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(Sandbox, EveryFolderItMakesIsTheUsersOnly) {
    testing_support::TemporaryDirectory root;
    const auto home = root.path() / "not/yet/home";
    // 0751 differs from 0700, so a change to the existing folder would show. The umask of 022
    // below would leave plainly made folders at 0755.
    ASSERT_EQ(::chmod(root.path().c_str(), 0751), 0);
    Sandbox::setHome(home);
    ::mode_t previous = ::umask(022);
    // Asked for in the order that makes parents implicitly.
    Sandbox::preferencesPath();
    Sandbox::cachesPath();
    Sandbox::documentsPath();
    Sandbox::tmpPath();
    ::umask(previous);
    Sandbox::setHome({});

    for (const char* folder :
         {"not", "not/yet", "not/yet/home", "not/yet/home/Library", "not/yet/home/Library/Preferences",
          "not/yet/home/Library/Caches", "not/yet/home/Documents", "not/yet/home/tmp"})
        EXPECT_EQ(modeOf(root.path() / folder), 0700u) << folder;
    // A folder that exists already keeps its mode.
    EXPECT_EQ(modeOf(root.path()), 0751u);
}

} // namespace
