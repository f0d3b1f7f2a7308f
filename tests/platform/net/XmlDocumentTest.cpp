/*
 * Checks that XML text becomes a tree which can be walked and queried with XPath.
 * XmlDocument::parse gives either a document or an error, and the nodes reached from root() then
 * answer select, selectFirst and selectString, which can fail in their own right. The tests
 * therefore keep two questions apart: whether a query ran, and whether it matched. Later tests
 * turn to malformed, oversized and entity-laden input, and to queries that cannot be answered.
 */
#include "platform/net/XmlDocument.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using net::XmlDocument;
using net::XmlNode;
using testing::HasSubstr;

namespace {

// Copies the fixture's bytes unchanged into a string, since the parser takes text.
std::string fixtureText(const char* name) {
    auto bytes = testing_support::readFileBytes(testing_support::fixturePath(name));
    return std::string(bytes.begin(), bytes.end());
}

// Runs a query below the node and reads one attribute of the first match. The two placeholder
// results tell a missing element, "(none)", from an element that lacks the attribute, so a failed
// comparison shows which it was.
std::string attributeOf(const XmlNode& node, const char* xpath, const char* name) {
    auto found = node.selectFirst(xpath);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(found) << found.error().message();
    // The first test covers a query that failed, the second a query that ran but matched nothing;
    // only past both is there a node to read.
    if (!found || !*found)
        return "(none)";
    return found->attribute(name).value_or("(no attribute)");
}

} // namespace

TEST(XmlDocument, ReadsTheForecastThroughRelativeQueries) {
    auto document = XmlDocument::parse(fixtureText("forecast/metno-locationforecast-1.8-abridged.xml"));
    // ASSERT rather than EXPECT, because going on would dereference a document that does not
    // exist.
    ASSERT_TRUE(document) << document.error().message();
    EXPECT_EQ(document->root().name(), "weatherdata");
    EXPECT_EQ(document->root().attribute("created"), "2013-04-20T18:51:01Z");
    EXPECT_EQ(document->root().attribute("xsi:noNamespaceSchemaLocation"),
              "http://api.met.no/weatherapi/locationforecast/1.8/schema");

    auto times = document->root().select("//product/time");
    ASSERT_TRUE(times) << times.error().message();
    // The count has to be settled first, as the lines below index up to [4].
    ASSERT_EQ(times->size(), 5u);
    EXPECT_EQ((*times)[0].attribute("from"), "2013-04-21T00:00:00Z");
    EXPECT_EQ(attributeOf((*times)[0], "location/temperature", "value"), "11.1");
    EXPECT_EQ(attributeOf((*times)[1], "location/precipitation", "value"), "0.0");
    EXPECT_EQ(attributeOf((*times)[4], "location/temperature", "value"), "22");
    // Relative to the interval node, there is no temperature: a query without a match.
    auto none = (*times)[1].selectFirst("location/temperature");
    // The outer result is a success and the inner one is empty: finding nothing is not an error.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // A query relative to a node does not see its siblings' children.
    EXPECT_EQ((*times)[2].selectString("location/temperature/@value").value_or("?"), "9.9");
    // A numeric XPath result comes back as plain text, "5" and not "5.0".
    EXPECT_EQ(document->root().selectString("count(//time)").value_or("?"), "5");
    // Nodes remember the line of the source text they came from.
    EXPECT_EQ((*times)[3].line(), 18);
}

TEST(XmlDocument, ReadsTheNewerForecastLayout) {
    auto document = XmlDocument::parse(fixtureText("forecast/metno-locationforecast-1.9-extract.xml"));
    ASSERT_TRUE(document) << document.error().message();
    auto times = document->root().select("//product/time");
    ASSERT_TRUE(times);
    ASSERT_EQ(times->size(), 2u);
    const XmlNode& moment = (*times)[0];
    // Unlike the other values here, the wind speed is in an attribute named mps, not value.
    EXPECT_EQ(attributeOf(moment, "location/windSpeed", "mps"), "5.4");
    EXPECT_EQ(attributeOf(moment, "location/windDirection", "deg"), "232.7");
    EXPECT_EQ(attributeOf(moment, "location/windDirection", "name"), "SW");
    EXPECT_EQ(attributeOf(moment, "location/pressure", "value"), "1007.5");
    EXPECT_EQ(attributeOf(moment, "location/humidity", "value"), "72.7");
    EXPECT_EQ(attributeOf((*times)[1], "location/symbol", "id"), "PartlyCloud");
    // Only elements count as children: whitespace between the tags would otherwise push the size
    // past 1.
    auto location = moment.children();
    ASSERT_EQ(location.size(), 1u);
    EXPECT_EQ(location[0].children().size(), 11u);
    EXPECT_EQ(location[0].children()[0].name(), "temperature");
}

// Covers what the tree keeps and what it leaves out: prefixes stay in names, references are
// decoded, and the comment and the blank text between elements do not show up among the children.
TEST(XmlDocument, GivesNamesAttributesTextAndChildren) {
    auto document = XmlDocument::parse("<?xml version=\"1.0\"?>\n"
                                       "<r:reply xmlns:r=\"urn:x\" kind=\"a&amp;b\">\n"
                                       "  <full>http://example.org/long?a=1&amp;b=2</full>\n"
                                       "  <!-- a comment -->\n"
                                       "  <bitly><![CDATA[<short>]]> &#233;</bitly>\n"
                                       "</r:reply>");
    ASSERT_TRUE(document) << document.error().message();
    XmlNode root = document->root();
    EXPECT_EQ(root.name(), "r:reply");
    EXPECT_EQ(root.attribute("kind"), "a&b");
    EXPECT_EQ(root.attribute("missing"), std::nullopt);
    // The start tag also carries xmlns:r, but a namespace declaration is not listed as an
    // attribute, which leaves kind alone.
    ASSERT_EQ(root.attributes().size(), 1u);
    EXPECT_EQ(root.attributes()[0], std::make_pair(std::string("kind"), std::string("a&b")));
    auto children = root.children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name(), "full");
    EXPECT_EQ(children[0].text(), "http://example.org/long?a=1&b=2");
    // The CDATA section, the space and the character reference join into one text; &#233; becomes
    // the two UTF-8 bytes c3 a9.
    EXPECT_EQ(children[1].text(), "<short> \xc3\xa9");
    EXPECT_EQ(children[1].line(), 5);
    EXPECT_EQ(root.selectString("string(bitly)").value_or("?"), "<short> \xc3\xa9");
    // A path without a match gives an empty string; "?" would appear only if the query itself had
    // failed.
    EXPECT_EQ(root.selectString("nothing/here").value_or("?"), "");
}

TEST(XmlDocument, RefusesMalformedInputWithTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "XML"},
        {"not xml at all", "XML line 1: "},
        {"<a>\n<b>\n</a>", "XML line 3: "},
        {"<a>\n  <b x=1/>\n</a>", "XML line 2: "},
        {"<a><b></b>", "XML line 1: "},
        {"<a/><b/>", "XML line 1: "},
        {"<a>&undeclared;</a>", "XML line 1: "},
    };
    for (const Case& entry : cases) {
        auto document = XmlDocument::parse(entry.text);
        ASSERT_FALSE(document) << entry.text;
        EXPECT_THAT(document.error().message(), HasSubstr(entry.message)) << entry.text;
    }
}

TEST(XmlDocument, RefusesDocumentsBeyondItsLimits) {
    // Twenty nested elements take 20 * 3 + 20 * 4 = 140 bytes, which the default limits accept.
    // The same text then breaks a depth limit of 10 and a size limit of 100, so each refusal comes
    // from the limit being set.
    std::string deep;
    for (int level = 0; level < 20; ++level)
        deep += "<a>";
    for (int level = 0; level < 20; ++level)
        deep += "</a>";
    EXPECT_TRUE(XmlDocument::parse(deep));

    auto tooDeep = XmlDocument::parse(deep, {.maxDepth = 10});
    ASSERT_FALSE(tooDeep);
    EXPECT_THAT(tooDeep.error().message(), HasSubstr("deeper than 10"));

    auto tooLarge = XmlDocument::parse(deep, {.maxSize = 100});
    ASSERT_FALSE(tooLarge);
    EXPECT_THAT(tooLarge.error().message(), HasSubstr("larger than 100 bytes"));

    // Far past libxml2's own bound: refused, without exhausting the stack.
    std::string veryDeep;
    for (int level = 0; level < 100000; ++level)
        veryDeep += "<a>";
    // The permitted depth is ten times the 100000 levels used, so the caller's own limit is not
    // what stops this document.
    EXPECT_FALSE(XmlDocument::parse(veryDeep, {.maxDepth = 1000000}));
}

TEST(XmlDocument, ExpandsNoEntities) {
    // Each entity from lol1 on repeats the one before it ten times, so lol9 stands for 10^9 copies
    // of "lol", about 3 GB of text if it were expanded.
    const char* billionLaughs =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE lolz [\n"
        " <!ENTITY lol \"lol\">\n"
        " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
        " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
        " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
        " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
        " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
        " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
        " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
        " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
        "]>\n"
        "<lolz a=\"&lol9;\">x&lol9;y</lolz>";
    auto laughs = XmlDocument::parse(billionLaughs);
    // Two outcomes are accepted: the document parses with the references dropped, leaving "xy", or
    // it is refused with an XML error.
    if (laughs) {
        EXPECT_EQ(laughs->root().text(), "xy");
        EXPECT_EQ(laughs->root().selectString("string(/lolz)").value_or("?"), "xy");
        EXPECT_LT(laughs->root().attribute("a").value_or("").size(), 100u);
    } else {
        EXPECT_THAT(laughs.error().message(), HasSubstr("XML"));
    }

    testing_support::TemporaryDirectory folder;
    auto secret = folder.path() / "secret.txt";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the parser could look for it.
    std::ofstream(secret) << "TOP-SECRET";
    std::ofstream(folder.path() / "outer.dtd") << "<!ENTITY leak \"TOP-SECRET\">";
    const std::string externalEntity = "<?xml version=\"1.0\"?>\n"
                                       "<!DOCTYPE r [ <!ENTITY xxe SYSTEM \"file://" +
                                       secret.string() + "\"> ]>\n<r>[&xxe;]</r>";
    auto external = XmlDocument::parse(externalEntity);
    // Here a refusal is not accepted: the document must parse, and the empty brackets show that
    // the file's content was not pulled in.
    ASSERT_TRUE(external) << external.error().message();
    EXPECT_EQ(external->root().text(), "[]");
    EXPECT_EQ(external->root().selectString("string(.)").value_or("?"), "[]");

    // The entity is declared only in the external DTD, so "[]" also means that the DTD had no
    // effect on the text.
    const std::string externalDtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file://" +
                                    (folder.path() / "outer.dtd").string() + "\">\n<r>[&leak;]</r>";
    auto dtd = XmlDocument::parse(externalDtd);
    if (dtd) {
        EXPECT_EQ(dtd->root().text(), "[]");
    }
}

TEST(XmlDocument, ReportsBadQueries) {
    auto document = XmlDocument::parse("<a><b/></a>");
    ASSERT_TRUE(document);
    auto broken = document->root().select("b[");
    ASSERT_FALSE(broken);
    EXPECT_THAT(broken.error().message(), HasSubstr("XPath \"b[\""));
    // A valid expression, but its result is a number; select wants nodes, while selectString
    // accepts such a result.
    auto number = document->root().select("count(b)");
    ASSERT_FALSE(number);
    EXPECT_THAT(number.error().message(), HasSubstr("does not select nodes"));
    // A default-constructed node belongs to no document: queries on it fail and its name is empty.
    EXPECT_FALSE(XmlNode().select("b"));
    EXPECT_EQ(XmlNode().name(), "");
}
