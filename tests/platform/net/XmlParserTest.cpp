/*
 * Checks the event-driven side of XML reading, where XmlParser calls handlers for start tags, end
 * tags and text instead of building a tree. Handlers are set first, then parse runs through the
 * whole input and returns success or an error. Events that come before a fault have already been
 * delivered by then, so a caller can be left with part of a document. Recorder turns the events
 * into a list that the tests can compare.
 */
#include "platform/net/XmlParser.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using net::XmlParser;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Records the events of a parse as lines ("<name a=1>", "text", "</name>"), joining runs of text.
struct Recorder {
    // Text sits in pendingText until the next tag, so events alone lacks any text received after
    // the last tag.
    std::vector<std::string> events;
    std::string pendingText;

    // The handlers capture this, so the recorder must stay where it is and outlive every parse
    // that uses it.
    void attach(XmlParser& parser) {
        parser.onStartElement = [this](const std::string& name,
                                       const std::vector<XmlParser::Attribute>& attributes) {
            // Text received before this tag has to go into the list first, or the order of the
            // document would be lost.
            flush();
            std::string line = "<" + name;
            for (const auto& attribute : attributes)
                line += " " + attribute.name + "=" + attribute.value;
            events.push_back(line + ">");
        };
        parser.onEndElement = [this](const std::string& name) {
            flush();
            events.push_back("</" + name + ">");
        };
        // One run of text may arrive in several pieces, for instance around a reference such as
        // &amp;, so pieces are only collected here.
        parser.onCharacters = [this](std::string_view text) { pendingText += text; };
    }
    // Skips empty text, so two tags in a row leave no blank entry between them. A second call in a
    // row adds nothing.
    void flush() {
        if (!pendingText.empty())
            events.push_back(pendingText);
        pendingText.clear();
    }
};

} // namespace

TEST(XmlParser, ReportsElementsAttributesAndText) {
    XmlParser parser;
    Recorder recorder;
    recorder.attach(parser);
    auto parsed = parser.parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<result code=\"0\" x:kind=\"a&amp;b\" xmlns:x=\"urn:x\">"
                               "<full>http://example.org/l?a=1&amp;b=2</full>"
                               "<bitly><![CDATA[http://s/1]]> &#233;</bitly>"
                               "</result>");
    ASSERT_TRUE(parsed) << parsed.error().message();
    // The match is exact in content and order. The xmlns:x declaration is absent from the
    // attributes, x:kind keeps its prefix, and the CDATA text and the character reference form one
    // entry.
    EXPECT_THAT(recorder.events,
                ElementsAre("<result code=0 x:kind=a&b>", "<full>", "http://example.org/l?a=1&b=2", "</full>",
                            "<bitly>", "http://s/1 \xc3\xa9", "</bitly>", "</result>"));
}

TEST(XmlParser, WalksTheForecast) {
    auto bytes = testing_support::readFileBytes(
        testing_support::fixturePath("forecast/metno-locationforecast-1.9-extract.xml"));
    XmlParser parser;
    std::map<std::string, int> counts;
    std::vector<std::string> symbols;
    // Only this handler is set; the parse must succeed with the other two left empty.
    parser.onStartElement = [&](const std::string& name,
                                const std::vector<XmlParser::Attribute>& attributes) {
        ++counts[name];
        for (const auto& attribute : attributes) {
            if (name == "symbol" && attribute.name == "id")
                symbols.push_back(attribute.value);
        }
    };
    // The view refers to bytes without copying them, so the vector has to live until parse
    // returns.
    ASSERT_TRUE(parser.parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    EXPECT_EQ(counts["time"], 2);
    EXPECT_EQ(counts["model"], 2);
    EXPECT_EQ(counts["temperature"], 1);
    EXPECT_THAT(symbols, ElementsAre("PartlyCloud"));
}

TEST(XmlParser, StopsAtTheFaultWithTheLine) {
    XmlParser parser;
    Recorder recorder;
    recorder.attach(parser);
    auto parsed = parser.parse("<a>\n<full>one</full>\n<b>\n</a>");
    ASSERT_FALSE(parsed);
    EXPECT_THAT(parsed.error().message(), HasSubstr("XML line 4: "));
    // Moves over any text still waiting when the parse broke off, since no further tag came to do
    // it.
    recorder.flush();
    // A superset match, because the line breaks between the tags are recorded as text too.
    EXPECT_THAT(recorder.events, testing::IsSupersetOf({"<a>", "<full>", "one", "</full>", "<b>"}));

    for (const char* text : {"", "plain text", "<a><b></a>", "<a x=1/>"}) {
        XmlParser other;
        EXPECT_FALSE(other.parse(text)) << text;
    }
}

TEST(XmlParser, RefusesDocumentsBeyondItsLimits) {
    std::string deep;
    for (int level = 0; level < 12; ++level)
        deep += "<a>";
    for (int level = 0; level < 12; ++level)
        deep += "</a>";
    // The document has 12 levels, so the limit is passed at the eleventh element.
    XmlParser shallow({.maxDepth = 10});
    int started = 0;
    shallow.onStartElement = [&](const std::string&, const std::vector<XmlParser::Attribute>&) { ++started; };
    auto parsed = shallow.parse(deep);
    ASSERT_FALSE(parsed);
    EXPECT_THAT(parsed.error().message(), HasSubstr("deeper than 10"));
    // The eleventh start tag is refused before its handler is called, which leaves exactly ten.
    EXPECT_EQ(started, 10);

    // The text is 12 * 3 + 12 * 4 = 84 bytes long, well over 10 and within the default limit
    // checked below.
    XmlParser small({.maxSize = 10});
    auto tooLarge = small.parse(deep);
    ASSERT_FALSE(tooLarge);
    EXPECT_THAT(tooLarge.error().message(), HasSubstr("larger than 10 bytes"));

    XmlParser normal;
    EXPECT_TRUE(normal.parse(deep));
}

TEST(XmlParser, ExpandsNoEntities) {
    testing_support::TemporaryDirectory folder;
    auto secret = folder.path() / "secret.txt";
    std::ofstream(secret) << "TOP-SECRET";
    // Expanded in full, the first document would hold 100000 letters: a is 10, b 100, c 1000, d
    // 10000, and d is used ten times. The second points to a file on disk.
    const std::string documents[] = {
        "<!DOCTYPE r [ <!ENTITY a \"aaaaaaaaaa\"> <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"> <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"> ]>"
        "<r>[&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;]</r>",
        "<!DOCTYPE r [ <!ENTITY xxe SYSTEM \"file://" + secret.string() + "\"> ]><r>[&xxe;]</r>",
    };
    for (const std::string& document : documents) {
        XmlParser parser;
        std::string text;
        parser.onCharacters = [&](std::string_view piece) { text += piece; };
        auto parsed = parser.parse(document);
        // Checked whether or not the parse succeeded, because text may reach the handler before an
        // error is returned.
        EXPECT_EQ(text.find("aaaa"), std::string::npos);
        EXPECT_EQ(text.find("TOP-SECRET"), std::string::npos);
        if (!parsed) {
            EXPECT_THAT(parsed.error().message(), HasSubstr("XML"));
        }
    }
}
