/*
 * Fixes the contract of the variant Value and of the ordered Dictionary. Loose readings such as
 * intValue convert whatever they are given, while typed accessors such as integer and string
 * answer for their own type alone. Later tests cover insertion order, reaching and changing nested
 * values, and equality. Two small archivable classes serve as stored objects: equality looks at
 * their class name and encoded fields, whereas copies of a Value share the same object.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::Value;

namespace {

// Gives no classHierarchy of its own, so the last test sees the one inherited from Archivable: the
// class name followed by NSObject.
class Point : public foundation::Archivable {
public:
    Point(int x, int y) : m_x(x), m_y(y) {}
    std::string className() const override { return "Point"; }
    Dictionary encode() const override { return {{"x", m_x}, {"y", m_y}}; }

private:
    int m_x;
    int m_y;
};

// Encodes the same fields as Point(1, 2), so that in the equality test only the class name can
// tell the two apart.
class Label : public foundation::Archivable {
public:
    std::string className() const override { return "Label"; }
    Dictionary encode() const override { return {{"x", 1}, {"y", 2}}; }
};

} // namespace

TEST(Value, LooseNumericReadings) {
    struct Case {
        Value value;
        // Fractions are cut toward zero, so -3.9 gives -3; numbers out of range stop at the
        // nearest limit and NaN gives 0. A string's integer, after leading space and sign, ends at
        // the first character that is not a digit, so "1e3" gives 1 here but 1000 as a double.
        std::int64_t intValue;
        double doubleValue;
        // Kept apart from the numbers because a string's truth does not follow from its reading:
        // "YES" reads as 0 yet is true, and "-0.5" reads as -0.5 yet is false.
        bool boolValue;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {Value(), 0, 0.0, false},
        {Value(true), 1, 1.0, true},
        {Value(false), 0, 0.0, false},
        {Value(42), 42, 42.0, true},
        {Value(-7), -7, -7.0, true},
        {Value(3.9), 3, 3.9, true},
        {Value(-3.9), -3, -3.9, true},
        {Value(0.5), 0, 0.5, true},
        {Value(1e30), std::numeric_limits<std::int64_t>::max(), 1e30, true},
        {Value(-1e30), std::numeric_limits<std::int64_t>::min(), -1e30, true},
        {Value(nan), 0, std::nan(""), true},
        {Value("12abc"), 12, 12.0, true},
        {Value("  3.75 m"), 3, 3.75, true},
        {Value("+5"), 5, 5.0, true},
        {Value("-0.5"), 0, -0.5, false},
        {Value("1,5"), 1, 1.0, true},   // a decimal comma is not read, whatever the locale
        {Value("0x10"), 0, 0.0, false}, // nor hexadecimal
        {Value("1e3"), 1, 1000.0, true},
        {Value("inf"), 0, 0.0, false},
        {Value("YES"), 0, 0.0, true},
        {Value("true"), 0, 0.0, true},
        {Value("no"), 0, 0.0, false},
        {Value(""), 0, 0.0, false},
        {Value("99999999999999999999"), std::numeric_limits<std::int64_t>::max(), 1e20, true},
        {Value(Data{1, 2}), 0, 0.0, false},
        {Value(Array{Value(1)}), 0, 0.0, false},
        {Value(Date{5}), 0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.string() ? "string \"" + *c.value.string() + "\""
                                      : "type " + std::to_string(int(c.value.type())));
        EXPECT_EQ(c.value.intValue(), c.intValue);
        // NaN is unequal to itself, so EXPECT_DOUBLE_EQ would fail even on the right answer.
        if (std::isnan(c.doubleValue))
            EXPECT_TRUE(std::isnan(c.value.doubleValue()));
        else
            EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.doubleValue);
        EXPECT_EQ(c.value.boolValue(), c.boolValue);
    }
}

TEST(Value, TypedAccessorsAnswerOnlyForTheirOwnType) {
    Value integer(5);
    EXPECT_EQ(integer.integer(), 5);
    EXPECT_EQ(integer.real(), std::nullopt);
    EXPECT_EQ(integer.boolean(), std::nullopt);
    EXPECT_EQ(integer.string(), nullptr);
    // Accessors for another type give nullopt or a null pointer; stringValue gives an empty string
    // instead, so it cannot tell a missing string from an empty one.
    EXPECT_EQ(integer.stringValue(), "");
    EXPECT_TRUE(integer.isNumber());
    EXPECT_EQ(Value(2.5).real(), 2.5);
    EXPECT_EQ(Value(true).boolean(), true);
    EXPECT_FALSE(Value("5").isNumber());
    EXPECT_TRUE(Value(std::shared_ptr<foundation::Archivable>()).isNull());
}

TEST(Dictionary, KeepsInsertionOrderThroughReplaceAndErase) {
    Dictionary dictionary;
    dictionary.set("c", 1);
    dictionary.set("a", 2);
    dictionary.set("b", 3);
    dictionary.set("a", "two"); // replaced in place
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(dictionary["a"], Value("two"));

    EXPECT_TRUE(dictionary.erase("c"));
    EXPECT_FALSE(dictionary.erase("c"));
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"a", "b"}));
    // Lookups still find the entries that moved up.
    ASSERT_NE(dictionary.find("b"), nullptr);
    EXPECT_EQ(*dictionary.find("b"), Value(3));
    EXPECT_EQ(dictionary.find("c"), nullptr);
    EXPECT_TRUE(dictionary["c"].isNull());

    dictionary.set("c", 4); // a key that comes back goes to the end
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dictionary.size(), 3u);

    Dictionary copy = dictionary;
    copy.set("a", 0);
    EXPECT_EQ(dictionary["a"], Value("two")) << "copies are deep";

    dictionary.clear();
    EXPECT_TRUE(dictionary.empty());
    EXPECT_EQ(dictionary.find("a"), nullptr);
}

TEST(Value, NestedMembersAndMutation) {
    Value value(Dictionary{{"list", Array{Value(1), Value("x")}}, {"inner", Dictionary{{"k", 2.5}}}});
    EXPECT_EQ(value["inner"]["k"], Value(2.5));
    // Each step on a missing key, or on a value that is no dictionary, gives null, so a chain
    // needs no checks in between.
    EXPECT_TRUE(value["missing"]["deeper"].isNull());
    EXPECT_TRUE(Value(3)["key"].isNull());
    // These accessors point into the value itself, so the list grows from 2 to 3 entries in place.
    value.dictionary()->find("list")->array()->push_back(Value(true));
    EXPECT_EQ(value["list"].array()->size(), 3u);
}

TEST(Value, Equality) {
    auto point = std::make_shared<Point>(1, 2);
    struct Case {
        Value left;
        Value right;
        bool equal;
    };
    const Case cases[] = {
        {Value(), Value(), true},
        {Value(1), Value(1), true},
        {Value(1), Value(1.0), false}, // types differ
        {Value(1), Value(true), false},
        {Value("a"), Value(std::string("a")), true},
        {Value(Data{1, 2}), Value(Data{1, 2}), true},
        {Value(Data{1, 2}), Value(Data{2, 1}), false},
        {Value(Date{1.5}), Value(Date{1.5}), true},
        {Value(Array{Value(1), Value(2)}), Value(Array{Value(2), Value(1)}), false},
        {Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}), true}, // order aside
        {Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 1}, {"b", 2}}), false},
        {Value(Dictionary{{"a", Array{Value(1)}}}), Value(Dictionary{{"a", Array{Value(1)}}}), true},
        {Value(point), Value(point), true},
        {Value(point), Value(std::make_shared<Point>(1, 2)), true}, // same class and fields
        {Value(point), Value(std::make_shared<Point>(2, 1)), false},
        {Value(point), Value(std::make_shared<Label>()), false}, // same fields, other class
        {Value(point), Value(Dictionary{{"x", 1}, {"y", 2}}), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(cases[i].left == cases[i].right, cases[i].equal);
        // Both directions are tried because an operator that looked only for the left side's keys
        // would take {a} and {a, b} as equal one way round.
        EXPECT_EQ(cases[i].right == cases[i].left, cases[i].equal);
    }
}

TEST(Value, ObjectsAreSharedAndCastByClass) {
    auto point = std::make_shared<Point>(3, 4);
    Value value(point);
    Value copy = value;
    // Copying the Value copies the pointer, so both hold the same Point; a cast to another class
    // gives null.
    EXPECT_EQ(copy.objectAs<Point>(), point);
    EXPECT_EQ(copy.objectAs<Label>(), nullptr);
    EXPECT_EQ(Value(5).objectAs<Point>(), nullptr);
    EXPECT_EQ(point->classHierarchy(), (std::vector<std::string>{"Point", "NSObject"}));
}
