/*
 * Tests pasteboards that are kept as folders of files below the user's runtime folder, and the
 * lookup of which application handles a URL scheme. A pasteboard has to be created before it can
 * be found, and each data item is a file named by its type, so both names have to be plain file
 * names. The scheme test builds a small set of desktop settings in a temporary home and points the
 * XDG variables at it.
 */
#include "platform/device/NamedPasteboard.h"
#include "platform/device/SchemeRegistry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace device {
namespace {

namespace fs = std::filesystem;

class NamedPasteboardTest : public ::testing::Test {
protected:
    NamedPasteboardTest() { environment.set("XDG_RUNTIME_DIR", runtime.path().string()); }
    testing_support::TemporaryDirectory runtime;
    testing_support::ScopedEnvironment environment;
};

TEST_F(NamedPasteboardTest, FoundOnlyOnceCreatedAndKeptPrivate) {
    EXPECT_FALSE(NamedPasteboard::find("ruvuzazozu"));
    // Looking for a pasteboard must leave no folders behind.
    EXPECT_FALSE(fs::exists(runtime.path() / "orvelle"));

    auto made = NamedPasteboard::create("ruvuzazozu");
    ASSERT_TRUE(made) << made.error().message();
    ASSERT_TRUE(made->setData("ruvuzazozu", foundation::Data{1, 2, 3}));
    EXPECT_EQ(made->folder(), runtime.path() / "orvelle" / "pasteboards" / "ruvuzazozu");
    // Owner-only access: mode 0700 for the folder here and 0600 for the data file below.
    EXPECT_EQ(fs::status(made->folder()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(made->folder() / "ruvuzazozu").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);

    // A separate object that was not given the bytes, so they have to come from the file.
    auto found = NamedPasteboard::find("ruvuzazozu");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->data("ruvuzazozu"), (foundation::Data{1, 2, 3}));
    EXPECT_FALSE(found->data("other"));
}

TEST_F(NamedPasteboardTest, NamesThatAreNoPlainFileNamesAreRefused) {
    for (const char* name : {"", "..", "a/b", "../../etc"}) {
        EXPECT_FALSE(NamedPasteboard::create(name)) << name;
        EXPECT_FALSE(NamedPasteboard::find(name)) << name;
    }
    auto made = NamedPasteboard::create("ruvuzazozu");
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->setData("../escape", {1}));
    // From inside the pasteboard's folder this path leads back to that same folder, which exists,
    // so the name itself has to be refused.
    EXPECT_FALSE(made->data("../ruvuzazozu"));
    EXPECT_FALSE(fs::exists(made->folder().parent_path() / "escape"));
}

TEST_F(NamedPasteboardTest, NoPasteboardsWithoutARuntimeFolder) {
    // Removes the variable altogether; neither create nor find may then fall back to another
    // place.
    environment.set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_FALSE(NamedPasteboard::create("ruvuzazozu"));
    EXPECT_FALSE(NamedPasteboard::find("ruvuzazozu"));
}

TEST(SchemeRegistryTest, KnowsTheSchemesRegisteredInTheUsersMimeApps) {
    // The lookup depends on this program, so the test is skipped where it is absent.
    if (!testing_support::ChildProcess::inPath("xdg-mime"))
        GTEST_SKIP() << "xdg-utils is not installed";
    testing_support::TemporaryDirectory home;
    fs::create_directories(home.path() / "data" / "applications");
    fs::create_directories(home.path() / "config");
    std::ofstream(home.path() / "data" / "applications" / "sibling.desktop")
        << "[Desktop Entry]\nType=Application\nName=Sibling\nExec=/bin/true %u\n"
           "MimeType=x-scheme-handler/ruvuzazozu;\n";
    std::ofstream(home.path() / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/ruvuzazozu=sibling.desktop\n";
    testing_support::ScopedEnvironment environment;
    // The default handler is looked up in mimeapps.list below the config folder, and the desktop
    // file it names in "applications" below the data folder, so both have to point into the
    // temporary home.
    environment.set("XDG_DATA_HOME", (home.path() / "data").string());
    environment.set("XDG_CONFIG_HOME", (home.path() / "config").string());

    EXPECT_EQ(SchemeRegistry::handler("ruvuzazozu"), "sibling.desktop");
    EXPECT_TRUE(SchemeRegistry::canOpen("ruvuzazozu://test"));
    // A scheme without a handler, addresses without any scheme, and malformed ones: a space, shell
    // syntax, and a leading dash that a command could take for an option.
    for (const char* url :
         {"nothere://test", "", "://test", "ruvu zazozu://test", "$(true)://test", "-h://x"})
        EXPECT_FALSE(SchemeRegistry::canOpen(url)) << url;
}

} // namespace
} // namespace device
