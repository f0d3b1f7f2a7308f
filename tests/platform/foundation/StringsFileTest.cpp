/*
 * Feeds strings tables to the parser as bytes and compares either the resulting pairs or the exact
 * error text. The two large tests walk tables of cases, one for accepted text and one for rejected
 * text. Further tests encode text as UTF-16 in both byte orders and read tables from disk, where
 * errors also name the file. The small helpers turn text into bytes and a Dictionary into a list
 * of pairs.
 */
#include "platform/foundation/StringsFile.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using foundation::Dictionary;
using foundation::StringsFile;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The pairs come out in the dictionary's own iteration order, so comparing them checks the order
// of the keys as well as the values.
std::vector<std::pair<std::string, std::string>> pairsOf(const Dictionary& table) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : table)
        pairs.emplace_back(key, value.stringValue());
    return pairs;
}

// The text is built from a C string, which ends at its first NUL, so a NUL in a value has to be
// written as an escape in the table's text.
struct GoodCase {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> pairs;
};

TEST(StringsFile, ParsesTablesOfPairs) {
    // Some values worked out: octal 101 is 65, the letter A, and octal 60 is the digit 0. The
    // expected string there is given a length of 4 because it holds a NUL. An escape may have
    // fewer than four hex digits, as U41 gives A. The pair D83D DE00 joins to U+1F600, which is F0
    // 9F 98 80 in UTF-8. A repeated key keeps its first position but takes the last value, so a,
    // b, a yields a=3 before b=2.
    const std::vector<GoodCase> cases = {
        {"empty", "", {}},
        {"only comments", "/* nothing */\n// here\n", {}},
        {"one pair", "\"_Loc_ALARM\" = \"Alarm\";", {{"_Loc_ALARM", "Alarm"}}},
        {"spacing and comments between tokens",
         "  /* a */ \"a\" /* b */ = // c\n \"1\" ; \"b\"=\"2\";",
         {{"a", "1"}, {"b", "2"}}},
        {"unquoted keys and values", "key_1 = value.2-x$:/y;", {{"key_1", "value.2-x$:/y"}}},
        {"single quotes", "'it' = 'can\\'t';", {{"it", "can't"}}},
        {"key alone maps to itself", "\"Done\";", {{"Done", "Done"}}},
        {"braces around the table", "{ \"a\" = \"1\"; }\n", {{"a", "1"}}},
        {"duplicate keeps first place and last value",
         "\"a\" = \"1\"; \"b\" = \"2\"; \"a\" = \"3\";",
         {{"a", "3"}, {"b", "2"}}},
        {"simple escapes", R"("k" = "\n\t\r\"\\\'\a\b\f\v";)", {{"k", std::string("\n\t\r\"\\'\a\b\f\v")}}},
        {"octal escapes", R"("k" = "\101\60\0x";)", {{"k", std::string("A0\0x", 4)}}},
        {"unicode escapes", R"("k" = "\U00e9\u20AC\U41";)", {{"k", "\xC3\xA9\xE2\x82\xAC\x41"}}},
        {"surrogate pair escapes", R"("k" = "\UD83D\UDE00";)", {{"k", "\xF0\x9F\x98\x80"}}},
        {"unknown escape stands for itself", R"("k" = "100\%";)", {{"k", "100%"}}},
        {"UTF-8 text",
         "\"Wecker\" = \"R\xC3\xA9veil \xE2\x8F\xB0\";",
         {{"Wecker", "R\xC3\xA9veil \xE2\x8F\xB0"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
        {"empty key and value", "\"\" = \"\";", {{"", ""}}},
        {"comment markers inside quotes", "\"a\" = \"/* x */ // y\";", {{"a", "/* x */ // y"}}},
        {"line breaks inside quotes", "\"a\" = \"one\ntwo\";", {{"a", "one\ntwo"}}},
    };
    for (const auto& testCase : cases) {
        auto table = StringsFile::parse(bytesOf(testCase.text));
        // Fatal, since the next line dereferences the table; the case name tells which entry
        // stopped the test.
        ASSERT_TRUE(table.has_value()) << testCase.name << ": " << table.error().message();
        EXPECT_EQ(pairsOf(*table), testCase.pairs) << testCase.name;
    }
}

// The message is compared whole, so the wording and the line number are both part of what is
// checked.
struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

TEST(StringsFile, RejectsMalformedTextNamingTheLine) {
    const std::vector<BadCase> cases = {
        {"missing semicolon at the end", "\"a\" = \"1\";\n\"b\" = \"2\"",
         "line 2: expected ';' after the value of \"b\""},
        {"missing equals sign", "\n\n\"a\" \"1\";", "line 3: expected '=' or ';' after the key \"a\""},
        {"missing value", "\"a\" = ;", "line 1: expected a value, found ';'"},
        {"value cut off", "\"a\" =", "line 1: expected a value at the end of the text"},
        {"unterminated string names its first line", "\"a\" = \"1\";\n\"b\" = \"two\nlines",
         "line 2: unterminated quoted string"},
        {"unterminated comment", "\"a\" = \"1\";\r\n/* open", "line 2: unterminated /* comment"},
        {"stray character", "\"a\" = \"1\";\r\r# x", "line 3: expected a key, found '#'"},
        {"unclosed brace", "{ \"a\" = \"1\";", "line 1: missing '}' at the end of the table"},
        {"text after closing brace", "{ }\n x", "line 2: unexpected 'x' after the closing '}'"},
        {"nested dictionary value", "\"a\" = { };", "line 1: expected a value, found '{'"},
        {"invalid UTF-8", "\"a\" = \"1\";\n\"b\" = \"\xC3\x28\";", "line 2: invalid UTF-8"},
        {"overlong UTF-8", "\"a\" = \"\xC0\xAF\";", "line 1: invalid UTF-8"},
        {"encoded surrogate in UTF-8", "\"a\" = \"\xED\xA0\x80\";", "line 1: invalid UTF-8"},
        {"lone high surrogate escape", R"("a" = "\UD83D";)", "line 1: unpaired surrogate in a \\U escape"},
        {"lone low surrogate escape", R"("a" = "\UDE00";)", "line 1: unpaired surrogate in a \\U escape"},
        {"escape without hex digits", R"("a" = "\Uxyz";)", "line 1: expected hex digits after \\U"},
    };
    for (const auto& testCase : cases) {
        auto table = StringsFile::parse(bytesOf(testCase.text));
        ASSERT_FALSE(table.has_value()) << testCase.name;
        EXPECT_EQ(table.error().message(), testCase.message) << testCase.name;
    }
}

// Encodes the text with a byte-order mark in front, in the byte order asked for.
std::vector<std::uint8_t> utf16(std::u16string_view text, bool bigEndian) {
    std::vector<std::uint8_t> bytes;
    auto put = [&](char16_t unit) {
        std::uint8_t high = std::uint8_t(unit >> 8), low = std::uint8_t(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    };
    // The mark goes through the same function as the text, so it comes out as FE FF for big endian
    // and FF FE for little endian.
    put(u'\uFEFF');
    for (char16_t unit : text)
        put(unit);
    return bytes;
}

TEST(StringsFile, ReadsUtf16WithByteOrderMark) {
    // The smile lies above U+FFFF and takes two UTF-16 units, so the parser has to join a
    // surrogate pair; the clock sign fits in one.
    const std::u16string text =
        u"/* Wecker */\n\"_Loc_ALARM\" = \"Wecker \u23F0\";\n\"smile\" = \"\U0001F600\";\n";
    for (bool bigEndian : {false, true}) {
        auto table = StringsFile::parse(utf16(text, bigEndian));
        ASSERT_TRUE(table.has_value()) << table.error().message();
        EXPECT_EQ(pairsOf(*table), (std::vector<std::pair<std::string, std::string>>{
                                       {"_Loc_ALARM", "Wecker \xE2\x8F\xB0"}, {"smile", "\xF0\x9F\x98\x80"}}))
            << (bigEndian ? "big endian" : "little endian");
    }

    auto broken = utf16(u"\"a\" = \"1\";\n\"b\" = \"", false);
    broken.push_back(0x3D);
    broken.push_back(0xD8); // a high surrogate with nothing after it
    auto table = StringsFile::parse(broken);
    ASSERT_FALSE(table.has_value());
    EXPECT_EQ(table.error().message(), "line 2: unpaired surrogate in UTF-16 text");

    auto odd = utf16(u"\"a\" = \"1\";", true);
    // One extra byte leaves half a unit at the end, which is refused although the text before it
    // is complete.
    odd.push_back(0);
    table = StringsFile::parse(odd);
    ASSERT_FALSE(table.has_value());
    EXPECT_EQ(table.error().message(), "line 1: UTF-16 text with an odd number of bytes");
}

TEST(StringsFile, ReadNamesTheFileInErrors) {
    testing_support::TemporaryDirectory folder;
    // The stream below is a temporary, so it is flushed and closed at the end of its statement,
    // before the file is read.
    auto path = folder.path() / "Localizable.strings";
    { std::ofstream(path, std::ios::binary) << "\"a\" = \"1\";\n\"b\" = \"2\"\n"; }
    auto table = StringsFile::read(path);
    ASSERT_FALSE(table.has_value());
    EXPECT_EQ(table.error().message(),
              "read strings table " + path.string() + ": line 2: expected ';' after the value of \"b\"");

    // A file that cannot be opened gives the system's reason and no line number.
    auto missing = StringsFile::read(folder.path() / "None.strings");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(),
              "open " + (folder.path() / "None.strings").string() + ": No such file or directory");

    // A table is read whole, within a bound.
    std::filesystem::resize_file(path, StringsFile::maximumFileSize + 1);
    // The file is now one byte over the limit, and the error has to be about its size, not about
    // the zero bytes that resizing added.
    auto huge = StringsFile::read(path);
    ASSERT_FALSE(huge.has_value());
    EXPECT_NE(huge.error().message().find("larger than the limit"), std::string::npos)
        << huge.error().message();
}

} // namespace
