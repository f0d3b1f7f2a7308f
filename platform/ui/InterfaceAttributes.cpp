/*
 * Turns the loosely typed values of one dictionary into the types views are configured with. The
 * getters look the key up, check the shape and then convert, reporting a bad shape through fail().
 * Rectangles, points, sizes and insets share numbers(), while the named options go through small
 * tables searched by byName(). Problems are collected in a list owned by the caller, which nested
 * attributes write to as well, so reading carries on after an error and the caller has to look at
 * the list afterwards.
 */
#include "platform/ui/InterfaceAttributes.h"

#include "platform/ui/Image.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace ui {
namespace {

// Compares exactly, case included, and leaves the reporting of an unknown name to the caller,
// which knows the key.
template <typename T, std::size_t N>
std::optional<T> byName(const std::array<std::pair<const char*, T>, N>& names, const std::string& name) {
    for (const auto& [text, value] : names)
        if (name == text)
            return value;
    return std::nullopt;
}

} // namespace

// Only the context is held by value. The dictionary is kept by reference and the error list by
// pointer, so both must outlive this object and its children.
InterfaceAttributes::InterfaceAttributes(const foundation::Dictionary& values, std::string context,
                                         std::vector<std::string>& errors)
    : m_values(values), m_context(std::move(context)), m_errors(&errors) {}

// Can be const because it writes through the pointer, not to the object. With the context
// "interface menu: Label", a bad "frame" gives: interface menu: Label: "frame" is not [x, y,
// width, height].
void InterfaceAttributes::fail(std::string_view key, std::string_view expected) const {
    m_errors->push_back(fmt::format("{}: \"{}\" is not {}", m_context, key, expected));
}

std::optional<std::string> InterfaceAttributes::string(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    if (!value->string()) {
        fail(key, "a text");
        return std::nullopt;
    }
    return *value->string();
}

std::optional<double> InterfaceAttributes::number(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    // Both numeric types are taken, so 17 and 17.0 read alike; a text such as "17" is refused.
    if (value->type() != foundation::Value::Type::Integer && value->type() != foundation::Value::Type::Real) {
        fail(key, "a number");
        return std::nullopt;
    }
    return value->doubleValue();
}

std::optional<int> InterfaceAttributes::integer(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    // A value that is not a number becomes 0.5, which is never whole, so the check below refuses
    // it together with real fractions.
    double number =
        value->type() == foundation::Value::Type::Integer || value->type() == foundation::Value::Type::Real
            ? value->doubleValue()
            : 0.5;
    // 3.0 passes and gives 3, while 3.5 and 3000000000 are refused. The range has to be checked
    // before the cast, since converting a double outside the range of int is undefined. Both
    // limits are exact in a double, so the smallest and largest int still pass.
    if (number != std::trunc(number) || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max())) {
        fail(key, "a whole number");
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<bool> InterfaceAttributes::boolean(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    // Tests whether the value is a boolean at all, not whether it is true; a false gets through
    // and is returned as an answer.
    if (!value->boolean()) {
        fail(key, "true or false");
        return std::nullopt;
    }
    return *value->boolean();
}

// All or nothing: the list must have exactly count elements, each of them a number. It stops at
// the first bad element, so a list is reported once however many of its elements are wrong. The
// expected text is the caller's, so the message describes the whole shape.
std::optional<std::vector<double>> InterfaceAttributes::numbers(std::string_view key, std::size_t count,
                                                                std::string_view expected) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    const auto* array = value->array();
    if (!array || array->size() != count) {
        fail(key, expected);
        return std::nullopt;
    }
    std::vector<double> result;
    for (const auto& each : *array) {
        if (each.type() != foundation::Value::Type::Integer && each.type() != foundation::Value::Type::Real) {
            fail(key, expected);
            return std::nullopt;
        }
        result.push_back(each.doubleValue());
    }
    return result;
}

std::optional<Rect> InterfaceAttributes::rect(std::string_view key) const {
    auto values = numbers(key, 4, "[x, y, width, height]");
    if (!values)
        return std::nullopt;
    return Rect((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
}

std::optional<Point> InterfaceAttributes::point(std::string_view key) const {
    auto values = numbers(key, 2, "[x, y]");
    if (!values)
        return std::nullopt;
    return Point{(*values)[0], (*values)[1]};
}

std::optional<Size> InterfaceAttributes::size(std::string_view key) const {
    auto values = numbers(key, 2, "[width, height]");
    if (!values)
        return std::nullopt;
    return Size{(*values)[0], (*values)[1]};
}

// The file's order is handed straight to the fields of EdgeInsets: [1, 2, 3, 4] is top 1, left 2,
// bottom 3, right 4.
std::optional<EdgeInsets> InterfaceAttributes::insets(std::string_view key) const {
    auto values = numbers(key, 4, "[top, left, bottom, right]");
    if (!values)
        return std::nullopt;
    return EdgeInsets{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

// A text is looked up as a name and nothing else; a list gives the components, which are passed on
// without clamping.
std::optional<Color> InterfaceAttributes::color(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    if (const auto* name = value->string()) {
        static const std::array<std::pair<const char*, Color>, 8> names = {{{"clear", Color::clear()},
                                                                            {"white", Color::whiteColor()},
                                                                            {"black", Color::black()},
                                                                            {"gray", Color::gray()},
                                                                            {"lightGray", Color::lightGray()},
                                                                            {"darkGray", Color::darkGray()},
                                                                            {"red", Color::rgba(1, 0, 0)},
                                                                            {"blue", Color::rgba(0, 0, 1)}}};
        if (auto color = byName(names, *name))
            return color;
        fail(key, "a colour name");
        return std::nullopt;
    }
    const auto* array = value->array();
    // Something that is neither a text nor a list counts as 0 elements, so the same check refuses
    // it as a list of the wrong length.
    std::size_t count = array ? array->size() : 0;
    if (count != 3 && count != 4) {
        fail(key, "[red, green, blue] or [red, green, blue, alpha]");
        return std::nullopt;
    }
    // The length is already known to fit, so this fails only on an element that is not a number.
    auto values = numbers(key, count, "[red, green, blue, alpha]");
    if (!values)
        return std::nullopt;
    // Without a fourth element the colour is opaque: [1, 0, 0] becomes red with alpha 1.
    return Color{(*values)[0], (*values)[1], (*values)[2], count == 4 ? (*values)[3] : 1};
}

std::optional<Font> InterfaceAttributes::font(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    const auto* array = value->array();
    // The order matters: the size is tested before the elements are indexed.
    if (!array || array->size() != 2 || !(*array)[0].string() || !(*array)[1].isNumber()) {
        fail(key, "[\"font name\", size]");
        return std::nullopt;
    }
    return Font(*(*array)[0].string(), (*array)[1].doubleValue());
}

// The outer optional tells whether a usable value was given, the pointer inside whether the image
// was found. Callers have to tell the two apart before using the image.
std::optional<std::shared_ptr<Image>> InterfaceAttributes::image(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    if (const auto* name = value->string())
        return Image::named(*name);
    const auto* dictionary = value->dictionary();
    const auto* name = dictionary ? dictionary->find("name") : nullptr;
    if (!name || !name->string()) {
        fail(key, "an image name or {\"name\": ...}");
        return std::nullopt;
    }
    // A missing image is returned as it is, before the caps are read, because they are applied
    // through the pointer.
    auto image = Image::named(*name->string());
    if (!image)
        return image;
    // Reads the caps from the nested dictionary but keeps this context, so an error names
    // "capInsets" directly under the object. When both forms are given, "capInsets" wins over
    // "leftCap" and "topCap".
    InterfaceAttributes caps(*dictionary, m_context, *m_errors);
    if (auto insets = caps.insets("capInsets"))
        return image->withCapInsets(*insets);
    auto left = caps.number("leftCap"), top = caps.number("topCap");
    // One cap is enough and the other counts as 0: {"leftCap": 12} gives stretchable(12, 0).
    if (left || top)
        return image->stretchable(left.value_or(0), top.value_or(0));
    return image;
}

// An empty list is a valid answer of 0, unlike an absent key, which gives nothing. A flag listed
// twice has no further effect, as the flags are combined with or.
std::optional<unsigned> InterfaceAttributes::autoresizingMask(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    static const std::array<std::pair<const char*, unsigned>, 6> names = {
        {{"flexibleLeftMargin", FlexibleLeftMargin},
         {"flexibleWidth", FlexibleWidth},
         {"flexibleRightMargin", FlexibleRightMargin},
         {"flexibleTopMargin", FlexibleTopMargin},
         {"flexibleHeight", FlexibleHeight},
         {"flexibleBottomMargin", FlexibleBottomMargin}}};
    unsigned mask = 0;
    const auto* array = value->array();
    if (!array) {
        fail(key, "a list of flexible parts");
        return std::nullopt;
    }
    for (const auto& each : *array) {
        // An element that is not a text is treated like an unknown name; either one drops the
        // whole mask, not just that flag.
        auto flag = each.string() ? byName(names, *each.string()) : std::nullopt;
        if (!flag) {
            fail(key, "a list of flexible parts");
            return std::nullopt;
        }
        mask |= *flag;
    }
    return mask;
}

// string() has already noted a value that is not a text, so only an unknown name is noted here.
// The two lookups after this one work the same way.
std::optional<ContentMode> InterfaceAttributes::contentMode(std::string_view key) const {
    auto name = string(key);
    if (!name)
        return std::nullopt;
    static const std::array<std::pair<const char*, ContentMode>, 13> names = {
        {{"scaleToFill", ContentMode::ScaleToFill},
         {"scaleAspectFit", ContentMode::ScaleAspectFit},
         {"scaleAspectFill", ContentMode::ScaleAspectFill},
         {"redraw", ContentMode::Redraw},
         {"center", ContentMode::Center},
         {"top", ContentMode::Top},
         {"bottom", ContentMode::Bottom},
         {"left", ContentMode::Left},
         {"right", ContentMode::Right},
         {"topLeft", ContentMode::TopLeft},
         {"topRight", ContentMode::TopRight},
         {"bottomLeft", ContentMode::BottomLeft},
         {"bottomRight", ContentMode::BottomRight}}};
    auto mode = byName(names, *name);
    if (!mode)
        fail(key, "a content mode");
    return mode;
}

std::optional<TextAlignment> InterfaceAttributes::textAlignment(std::string_view key) const {
    auto name = string(key);
    if (!name)
        return std::nullopt;
    static const std::array<std::pair<const char*, TextAlignment>, 3> names = {
        {{"left", TextAlignment::Left}, {"center", TextAlignment::Center}, {"right", TextAlignment::Right}}};
    auto alignment = byName(names, *name);
    if (!alignment)
        fail(key, "left, center or right");
    return alignment;
}

std::optional<LineBreakMode> InterfaceAttributes::lineBreakMode(std::string_view key) const {
    auto name = string(key);
    if (!name)
        return std::nullopt;
    static const std::array<std::pair<const char*, LineBreakMode>, 6> names = {
        {{"wordWrap", LineBreakMode::WordWrap},
         {"characterWrap", LineBreakMode::CharacterWrap},
         {"clip", LineBreakMode::Clip},
         {"truncateHead", LineBreakMode::TruncateHead},
         {"truncateTail", LineBreakMode::TruncateTail},
         {"truncateMiddle", LineBreakMode::TruncateMiddle}}};
    auto mode = byName(names, *name);
    if (!mode)
        fail(key, "a line break mode");
    return mode;
}

// The key is added to the context, so errors inside "states" of "interface menu: Button" begin
// with "interface menu: Button.states". The child refers to the nested dictionary and adds to the
// same error list.
std::optional<InterfaceAttributes> InterfaceAttributes::child(std::string_view key) const {
    const auto* value = m_values.find(key);
    if (!value)
        return std::nullopt;
    if (!value->dictionary()) {
        fail(key, "a dictionary");
        return std::nullopt;
    }
    return InterfaceAttributes(*value->dictionary(), fmt::format("{}.{}", m_context, key), *m_errors);
}

} // namespace ui
