/*
 * Parses XML text and files with XMLDom and checks the tree that comes back. The root is a
 * nameless node that owns the document element, and the tests reach the other nodes from it by
 * plain pointers, so the root has to stay alive while they are used. A file that cannot be parsed
 * gives a root with no children and at least one log line.
 */
#include "platform/gl/XMLDom.h"

#include "platform/foundation/Log.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using gl::XMLDom;

TEST(XMLDomTest, BuildsElementsInDocumentOrderEachWithItsOwnAttributes) {
    auto root = XMLDom::domFromText(R"(<?xml version="1.0"?>
<TextureMap kind="atlas">
  <sprite name="a" x="1"/>
  <group name="g"><sprite name="b" x="2">text is not kept</sprite></group>
  <sprite name="c" x="3"/>
</TextureMap>)");
    EXPECT_TRUE(root->name.empty());
    ASSERT_EQ(root->childs().size(), 1u);
    const XMLDom* map = root->findChild("TextureMap");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parent(), root.get());
    EXPECT_EQ(map->attributes, (std::map<std::string, std::string>{{"kind", "atlas"}}));

    std::vector<std::string> names;
    for (const auto& child : map->childs())
        names.push_back(child->name + ":" + child->attributes.at("name"));
    // Three names and no more: the line breaks and spaces between the tags make no nodes.
    EXPECT_EQ(names, (std::vector<std::string>{"sprite:a", "group:g", "sprite:c"}));

    const XMLDom* group = map->findChild("group");
    ASSERT_EQ(group->childs().size(), 1u);
    const XMLDom* nested = group->childs()[0].get();
    EXPECT_EQ(nested->attributes.at("x"), "2");
    EXPECT_EQ(nested->parent(), group);
    EXPECT_TRUE(nested->value.empty());

    EXPECT_EQ(map->findChild("sprite")->attributes.at("name"), "a");
    EXPECT_EQ(map->nextChild(map->findChild("sprite")), group);
    EXPECT_EQ(map->nextChild(map->childs().back().get()), nullptr);
    // A node of another parent is treated like the last child: there is no next one.
    EXPECT_EQ(map->nextChild(nested), nullptr);
    EXPECT_EQ(map->findChild("missing"), nullptr);
}

TEST(XMLDomTest, AFileThatCannotBeReadGivesARootWithoutChildren) {
    testing_support::TemporaryDirectory folder;
    struct Case {
        const char* what;
        const char* content; // nullptr: no file at all
    };
    const Case cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "name,x,y\nfont_0,1,2\n"},
        {"cut short", "<TextureMap><sprite name=\"a\""},
        {"an entity it declares", "<!DOCTYPE m [<!ENTITY e \"x\">]><TextureMap a=\"&e;\"/>"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const auto path = folder.path() / "map.xml";
        std::filesystem::remove(path);
        // Null leaves the file out, while "" creates an empty one. The stream is a temporary,
        // closed at the end of the statement, so the text is written out before domFromFile()
        // opens the file.
        if (test.content)
            std::ofstream(path) << test.content;
        std::vector<std::string> lines;
        foundation::LogCapture capture([&lines](std::string_view line) { lines.emplace_back(line); });
        auto root = XMLDom::domFromFile(path);
        EXPECT_TRUE(root->childs().empty());
        EXPECT_FALSE(lines.empty());
    }
}

} // namespace
