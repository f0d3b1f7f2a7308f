/*
 * Feeds hand-written addresses to four functions: resolving a reference against a page, writing a
 * path as a file address, turning such an address back into a path within a base folder, and
 * deciding what a followed link does. Three of the tests run tables, and a failing row prints its
 * input so that it can be found. The last two tests build their addresses with fileUrl, so they
 * also lean on its escaping.
 */
#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebLinkRoute.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ui::web;
namespace fs = std::filesystem;

TEST(WebAddressTest, ReferencesResolveAgainstThePage) {
    struct Case {
        const char* reference;
        const char* page;
        const char* expected;
    };
    const Case cases[] = {
        {"b.png", "file:///base/a.html", "file:///base/b.png"},
        {"img/b.png?x=1#top", "file:///base/", "file:///base/img/b.png?x=1#top"},
        {"../c/d.html", "file:///base/sub/a.html", "file:///base/c/d.html"},
        {"./../../../../etc/passwd", "file:///base/a.html", "file:///etc/passwd"},
        {"/e.css", "file:///base/a.html", "file:///e.css"},
        {"#part", "file:///base/a.html#old", "file:///base/a.html#part"},
        {"  #part ", "about:blank", "about:blank#part"},
        {"", "file:///base/a.html#old", "file:///base/a.html"},
        {"https://example.org/x?y", "file:///base/a.html", "https://example.org/x?y"},
        {"mailto:help@example.org", "file:///base/", "mailto:help@example.org"},
        {"javascript:alert(1)", "file:///base/", "javascript:alert(1)"},
        {"//other.host/x.png", "file:///base/", ""},
        {"b.png", "about:blank", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveAddress(c.reference, c.page), c.expected) << c.reference << " on " << c.page;
}

TEST(WebAddressTest, FileUrlsEscapeWhatAPathMayHold) {
    // A bare # would begin a fragment and a bare % an escape, so both are written as escapes while
    // the slashes stay separators.
    EXPECT_EQ(fileUrl("/a b/c#d%.png"), "file:///a%20b/c%23d%25.png");
    EXPECT_EQ(fileUrl("/plain/help_iPad.html"), "file:///plain/help_iPad.html");
}

TEST(WebAddressTest, OnlyFilesInsideTheBaseFolderAreNamed) {
    testing_support::TemporaryDirectory temporary;
    fs::path base = temporary.path() / "base";
    fs::create_directories(base / "sub");
    fs::create_directories(temporary.path() / "outside");
    std::ofstream(base / "a b.html") << "x";
    std::ofstream(temporary.path() / "outside" / "secret.html") << "x";
    // Both links lie in base by their spelling but lead out of it, one as the file itself and one
    // as a folder on the way.
    fs::create_symlink(temporary.path() / "outside" / "secret.html", base / "link.html");
    fs::create_directory_symlink(temporary.path() / "outside", base / "linked");
    std::string folder = fileUrl(base);

    struct Case {
        std::string address;
        bool inside;
    };
    // A missing file still counts as inside, and a query or fragment is no part of its name.
    // Escaped dots and slashes are refused like plain ones when they lead out, and %2. is no
    // complete escape.
    const Case cases[] = {
        {folder + "/a%20b.html", true},
        {folder + "/sub/../a%20b.html#frag", true},
        {folder + "/missing.png?size=2", true},
        {"file://localhost" + base.string() + "/a%20b.html", true},
        {folder + "/../outside/secret.html", false},
        {folder + "/%2e%2e/outside/secret.html", false},
        {folder + "/sub%2F..%2F..%2Foutside/secret.html", false},
        {folder + "/link.html", false},
        {folder + "/linked/secret.html", false},
        {folder + "/a%00.html", false},
        {folder + "/a%2.html", false},
        {"file://elsewhere" + base.string() + "/a%20b.html", false},
        {fileUrl(temporary.path() / "outside" / "secret.html"), false},
        {"http://localhost" + base.string() + "/a%20b.html", false},
        {"a%20b.html", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileInside(c.address, base).has_value(), c.inside) << c.address;
    EXPECT_EQ(fileInside(folder + "/sub/../a%20b.html", base), base / "a b.html");
    // An empty base contains nothing, so even a file that exists is refused.
    EXPECT_FALSE(fileInside(folder + "/a%20b.html", {}));
}

TEST(WebAddressTest, FollowedAddressesScrollLoadOpenOrAreDropped) {
    testing_support::TemporaryDirectory temporary;
    fs::path base = temporary.path();
    std::string page = fileUrl(base / "help.html");
    using Action = WebLinkRoute::Action;
    struct Case {
        std::string address;
        Action action;
        std::string fragment;
    };
    // The page's own address without a fragment still scrolls, with an empty fragment. Schemes
    // match in either case, as HTTPS shows, but a space in the host drops the address.
    const Case cases[] = {
        {page + "#sounds", Action::ScrollToFragment, "sounds"},
        {page, Action::ScrollToFragment, ""},
        {fileUrl(base / "other.html") + "#modes", Action::LoadFile, "modes"},
        {fileUrl(base.parent_path() / "other.html"), Action::Ignore, ""},
        {"http://example.org/", Action::OpenExternally, ""},
        {"HTTPS://example.org/a?b=c", Action::OpenExternally, ""},
        {"mailto:help@example.org", Action::OpenExternally, ""},
        {"javascript:alert(1)", Action::Ignore, ""},
        {"ftp://example.org/file", Action::Ignore, ""},
        {"data:text/html,hello", Action::Ignore, ""},
        {"http://exa mple.org/", Action::Ignore, ""},
        {"", Action::Ignore, ""},
    };
    for (const auto& c : cases) {
        auto route = routeLink(c.address, page, base);
        EXPECT_EQ(route.action, c.action) << c.address;
        EXPECT_EQ(route.fragment, c.fragment) << c.address;
    }
    EXPECT_EQ(routeLink(fileUrl(base / "other.html"), page, base).file, base / "other.html");
    // A page without a folder has no files to go to.
    EXPECT_EQ(routeLink(fileUrl(base / "other.html"), "about:blank", {}).action, Action::Ignore);
}
