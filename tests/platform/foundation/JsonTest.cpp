/*
 * Checks JSON parsing and writing through Value: which texts are accepted, what kind of number
 * each becomes, where an error is reported and which values have no JSON form. Parsing and
 * serializing are tested apart and then joined in a round trip. The depth limit is tried in both
 * directions, with text from nestedArrays for the parser and wrapped arrays for the writer.
 */
#include "platform/foundation/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Json;
using foundation::Value;
using testing::HasSubstr;

namespace {

// A number depth levels below the top.
std::string nestedArrays(std::size_t depth) {
    // nestedArrays(2) gives [[1]].
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

} // namespace

TEST(Json, ParsesKeepingKeyOrderAndNumberKinds) {
    // In a raw string the escapes reach the parser undecoded. The first zeta is replaced by the
    // second, which is why its list is parsed again below.
    auto value = Json::parse(R"({"status": 200, "zeta": [1, 2.0, -3, 1e2, true, null, "\u00e9\n"],
                                 "alpha": {"b": {}, "a": []}, "big": 18446744073709551615,
                                 "min": -9223372036854775808, "zeta": "again"})");
    ASSERT_TRUE(value) << value.error().message();
    ASSERT_NE(value->dictionary(), nullptr);
    // A repeated key keeps its first place and takes the last value.
    EXPECT_EQ(value->dictionary()->keys(),
              (std::vector<std::string>{"status", "zeta", "alpha", "big", "min"}));
    EXPECT_EQ((*value)["status"], Value(200));
    EXPECT_EQ((*value)["zeta"], Value("again"));
    EXPECT_EQ((*value)["alpha"].dictionary()->keys(), (std::vector<std::string>{"b", "a"}));
    // Above the signed 64-bit range a whole number turns into a double, while the minimum in the
    // next check still fits and stays an integer.
    EXPECT_EQ((*value)["big"], Value(18446744073709551615.0));
    EXPECT_EQ((*value)["min"], Value(std::numeric_limits<long long>::min()));

    // The last two escapes are a surrogate pair and must join into one character.
    auto list = Json::parse(R"([1, 2.0, -3, 1e2, true, null, "\u00e9\n", "\ud83d\ude00"])");
    ASSERT_TRUE(list) << list.error().message();
    EXPECT_EQ(*list, Value(Array{Value(1), Value(2.0), Value(-3), Value(100.0), Value(true), Value(),
                                 Value("é\n"), Value("😀")}));
}

TEST(Json, ParsesTopLevelScalars) {
    EXPECT_EQ(*Json::parse("42"), Value(42));
    EXPECT_EQ(*Json::parse(" \"text\" "), Value("text"));
    EXPECT_EQ(*Json::parse("null"), Value());
    Data bytes = {'[', '1', ']'};
    EXPECT_EQ(*Json::parse(bytes), Value(Array{Value(1)}));
}

TEST(Json, ParseErrorsGiveThePosition) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Columns count from 1: in {"a": } the stray brace is the seventh character.
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{\"a\": }", "line 1, column 7"},
        {"[1,\n 2,\n x]", "line 3, column 2"},
        {"[1] 2", "line 1, column 5"},
        {"\"\xff\"", "invalid string"},
        {"{\"a\" 1}", "line 1, column 6"},
        {"1e999", "number overflow"},
        {nestedArrays(Json::maximumDepth + 1), "nested more than 256 levels deep"},
        {nestedArrays(100000), "nested more than 256 levels deep"},
    };
    for (const Case& c : cases) {
        // Cut short so that the text of 100000 levels does not flood the output.
        SCOPED_TRACE(c.text.substr(0, 20));
        auto value = Json::parse(c.text);
        ASSERT_FALSE(value);
        EXPECT_THAT(value.error().message(), HasSubstr("parse JSON: "));
        EXPECT_THAT(value.error().message(), HasSubstr(c.error));
        EXPECT_THAT(value.error().message(), testing::Not(HasSubstr("[json.exception")));
    }
    // The limit itself is allowed: 256 levels parse, 257 do not.
    EXPECT_TRUE(Json::parse(nestedArrays(Json::maximumDepth)));
}

TEST(Json, SerializesCompactlyInOrder) {
    Value value(Dictionary{{"z", 1},
                           {"a", Array{Value(2.5), Value(1.0), Value(true), Value(), Value("q\"\\\n\x01é")}},
                           {"m", Dictionary{}}});
    auto text = Json::serialize(value);
    ASSERT_TRUE(text) << text.error().message();
    // 1.0 keeps its fraction so that it reads back as a double, and control character 1 is escaped
    // while é stays as it is.
    EXPECT_EQ(*text, R"({"z":1,"a":[2.5,1.0,true,null,"q\"\\\n\u0001é"],"m":{}})");
    auto back = Json::parse(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
}

TEST(Json, RefusesValuesWithoutAJsonForm) {
    class Thing : public foundation::Archivable {
        std::string className() const override { return "Thing"; }
        Dictionary encode() const override { return {}; }
    };
    Value deep("leaf");
    // The loop runs maximumDepth + 1 times, one array more than the limit.
    for (std::size_t i = 0; i <= Json::maximumDepth; ++i)
        deep = Value(Array{deep});
    struct Case {
        Value value;
        const char* error;
    };
    // The byte c3 opens a two-byte UTF-8 sequence but has no second byte here. The date case shows
    // that the error names the key holding the refused value.
    const Case cases[] = {
        {Value(Data{1}), "data has no JSON form"},
        {Value(Dictionary{{"when", Date{0}}}), "\"when\": a date has no JSON form"},
        {Value(std::make_shared<Thing>()), "class Thing has no JSON form"},
        {Value(std::numeric_limits<double>::infinity()), "has no JSON form"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "has no JSON form"},
        {Value("\xc3"), "UTF-8"},
        {deep, "nested more than"},
    };
    for (const Case& c : cases) {
        auto text = Json::serialize(c.value);
        ASSERT_FALSE(text);
        EXPECT_THAT(text.error().message(), HasSubstr("write JSON: "));
        EXPECT_THAT(text.error().message(), HasSubstr(c.error));
    }
}
