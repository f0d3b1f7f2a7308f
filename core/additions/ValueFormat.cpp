/*
 * Fills printf-style text from an array of Values and turns single Values into text. format()
 * copies plain text up to a '%', lets ConversionReader collect the parts in printf's order into a
 * Conversion, fetches the argument and passes both to the formatter for the type. Integers,
 * characters and text get their width from padded(), while reals leave it to fmt. The reader's
 * end() tells where copying goes on, after a filled conversion as well as a refused one.
 * description() supplies the text for %@ and %s and calls itself for nested collections.
 */
#include "core/additions/ValueFormat.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvelle {
namespace {

using foundation::Value;

// Widths and precisions beyond this are refused: a format read from data must not make the
// program build strings of gigabytes.
constexpr int maximumWidth = 4096;

// What format() read between the '%' and the type letter. The formatters rely on format() having
// checked it: width lies in 0 to maximumWidth and a given precision does too.
struct Conversion {
    std::optional<std::size_t> position; // 1-based, from "n$"
    // Conflicting flags may be set together; the formatters settle it, with '-' beating '0' and
    // '+' beating the space.
    bool leftJustify = false, plus = false, space = false, alternate = false, zeroPad = false;
    int width = 0;
    // Unset and 0 differ: unset leaves the type's default, while 0 cuts text to nothing and prints
    // no digits for the integer zero.
    std::optional<int> precision;
    // Views one of the string literals in ConversionReader::length(), not the format text, so its
    // lifetime is no concern.
    std::string_view length;
    char type = 0;
};

// Continuation bytes in UTF-8 have the bits 10xxxxxx, which the mask reduces to 0x80. Counting the
// other bytes counts characters, so the two bytes of "é" count once.
std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The first `count` characters of UTF-8 text.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut is made where the next character begins, so the last kept one retains its
            // continuation bytes: 2 characters of "aéb" are its first 3 bytes.
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

std::string padded(std::string text, const Conversion& conversion) {
    std::size_t length = codePointCount(text);
    // Besides leaving long text uncut, this keeps the unsigned subtraction below from wrapping
    // around to an enormous length.
    if (std::size_t(conversion.width) <= length)
        return text;
    std::string padding(std::size_t(conversion.width) - length, ' ');
    return conversion.leftJustify ? text + padding : padding + text;
}

// Handles sign and magnitude apart: digits come first, then the zeros of the precision, the octal
// '0', the prefix, and at last the fill up to the width. Later steps measure what earlier ones
// added, so their order matters.
std::string formatInteger(const Conversion& conversion, const Value& argument) {
    std::int64_t value = argument.intValue();
    bool isSigned = conversion.type == 'd' || conversion.type == 'i';
    // Narrowing keeps the low bits, read with or without a sign as the type asks: 200 gives -56
    // for %hhd and 200 for %hhu, and 300 gives 44 for both.
    if (conversion.length == "hh")
        value = isSigned ? std::int64_t(std::int8_t(value)) : std::int64_t(std::uint8_t(value));
    else if (conversion.length == "h")
        value = isSigned ? std::int64_t(std::int16_t(value)) : std::int64_t(std::uint16_t(value));
    bool negative = isSigned && value < 0;
    // Negated in unsigned arithmetic because the smallest 64-bit integer has no positive
    // counterpart; it correctly becomes 9223372036854775808.
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);

    std::string digits;
    // As in C, the value zero with precision 0 has no digits.
    if (!(conversion.precision == 0 && magnitude == 0)) {
        switch (conversion.type) {
        case 'o':
            digits = fmt::format("{:o}", magnitude);
            break;
        case 'x':
            digits = fmt::format("{:x}", magnitude);
            break;
        case 'X':
            digits = fmt::format("{:X}", magnitude);
            break;
        default:
            digits = fmt::format("{}", magnitude);
        }
    }
    // For integers the precision is the least number of digits: %.5d of 42 gives "00042".
    if (conversion.precision && digits.size() < std::size_t(*conversion.precision))
        digits.insert(0, std::size_t(*conversion.precision) - digits.size(), '0');
    // Comes after the precision's zeros, which may already supply the leading '0': %#.4o of 8
    // stays "0010". The empty digits of a zero with precision 0 become "0".
    if (conversion.type == 'o' && conversion.alternate && (digits.empty() || digits.front() != '0'))
        digits.insert(0, "0");

    std::string prefix;
    if (isSigned)
        prefix = negative ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    else if (conversion.alternate && magnitude != 0 && (conversion.type == 'x' || conversion.type == 'X'))
        prefix = conversion.type == 'x' ? "0x" : "0X";

    std::size_t length = prefix.size() + digits.size();
    // These zeros belong between prefix and digits: %#06x of 255 has length 4, gets 2 zeros and
    // becomes "0x00ff". With '-' or a precision the flag is ignored, as in C, and padded() fills
    // with spaces.
    if (conversion.zeroPad && !conversion.leftJustify && !conversion.precision &&
        std::size_t(conversion.width) > length)
        digits.insert(0, std::size_t(conversion.width) - length, '0');
    return padded(prefix + digits, conversion);
}

std::string formatReal(const Conversion& conversion, const Value& argument) {
    // Translates the conversion into an fmt specification, whose parts must come in this order:
    // %-+8.2f becomes "{:<+8.2f}". It is built only from the fixed characters here, checked
    // numbers and an accepted type letter, so no other format text reaches fmt.
    std::string spec = "{:";
    // fmt aligns numbers to the right by default, so only the left needs a mark.
    if (conversion.leftJustify)
        spec += '<';
    if (conversion.plus)
        spec += '+';
    else if (conversion.space)
        spec += ' ';
    if (conversion.alternate)
        spec += '#';
    if (conversion.zeroPad && !conversion.leftJustify)
        spec += '0';
    if (conversion.width > 0)
        spec += std::to_string(conversion.width);
    if (conversion.precision)
        spec += "." + std::to_string(*conversion.precision);
    spec += conversion.type;
    spec += '}';
    // fmt writes numbers the same in every locale ("L" is never asked for).
    return fmt::format(fmt::runtime(spec), argument.doubleValue());
}

std::string formatText(const Conversion& conversion, const Value& argument) {
    std::string text = ValueFormat::description(argument);
    // Cut before padding, so that the width applies to what is left: %5.2s of "héllo" gives three
    // spaces and "hé".
    if (conversion.precision)
        text = std::string(firstCharacters(text, std::size_t(*conversion.precision)));
    return padded(std::move(text), conversion);
}

std::string formatCharacter(const Conversion& conversion, const Value& argument) {
    std::int64_t code = argument.intValue();
    std::string character;
    // Limited before the cast, since char32_t has 32 bits: 4294967361 would otherwise wrap around
    // to 65 and appear as "A". The limit 0x110000 is one past the last Unicode code point, so an
    // excessive code stays recognisably invalid.
    foundation::appendUtf8(character, code < 0 ? 0xFFFD : char32_t(std::min<std::int64_t>(code, 0x110000)));
    return padded(std::move(character), conversion);
}

// Reads the conversion after the '%' at format[index]; nullopt when it is not a valid one.
class ConversionReader {
public:
    // index is that of the '%', and the cursor starts just after it. The reader keeps a view, so
    // the format text must outlive it.
    ConversionReader(std::string_view format, std::size_t index) : m_format(format), m_index(index + 1) {}

    std::size_t end() const { return m_index; }

    // Digits at the cursor, or nullopt; refuses numbers past maximumWidth.
    std::optional<int> number() {
        std::size_t start = m_index;
        long value = 0;
        while (m_index < m_format.size() && m_format[m_index] >= '0' && m_format[m_index] <= '9') {
            value = value * 10 + (m_format[m_index] - '0');
            // Stops growing at one past the limit, which keeps value from overflowing while the
            // remaining digits are still consumed. format() then sees 4097 and refuses the
            // conversion.
            if (value > maximumWidth)
                value = maximumWidth + 1;
            ++m_index;
        }
        if (m_index == start)
            return std::nullopt;
        return int(value);
    }

    // An "n$" position at the cursor, if one is there.
    std::optional<std::size_t> position() {
        // Digits mean a position only when '$' follows. For "%5d" the cursor therefore goes back
        // to the 5, which is read again later as the width.
        std::size_t start = m_index;
        auto value = number();
        if (value && *value > 0 && accept('$'))
            return std::size_t(*value);
        m_index = start;
        return std::nullopt;
    }

    bool accept(char c) {
        if (m_index < m_format.size() && m_format[m_index] == c) {
            ++m_index;
            return true;
        }
        return false;
    }

    bool acceptAny(std::string_view set, char& found) {
        if (m_index < m_format.size() && set.find(m_format[m_index]) != std::string_view::npos) {
            found = m_format[m_index++];
            return true;
        }
        return false;
    }

    std::string_view length() {
        // The longer lengths stand before their own beginnings: with "h" first, "%hhd" would leave
        // an "h" where the type is expected.
        for (std::string_view candidate : {"hh", "h", "ll", "l", "q", "L", "z", "j", "t"}) {
            if (m_format.substr(m_index, candidate.size()) == candidate) {
                m_index += candidate.size();
                return candidate;
            }
        }
        return {};
    }

private:
    std::string_view m_format;
    std::size_t m_index;
};

} // namespace

std::string ValueFormat::format(std::string_view format, const foundation::Array& arguments) {
    std::string out;
    std::size_t nextArgument = 0;
    // An explicit position does not move nextArgument, so in "%2$@ %@" the second conversion takes
    // the first argument. Past the end of the array the answer is null, which refuses the
    // conversion.
    auto argument = [&](std::optional<std::size_t> position) -> const Value* {
        std::size_t index = position ? *position - 1 : nextArgument++;
        return index < arguments.size() ? &arguments[index] : nullptr;
    };

    std::size_t index = 0;
    while (index < format.size()) {
        std::size_t percent = format.find('%', index);
        // When no '%' is left, percent is npos and the count is far too large; substr then stops
        // at the end of the text, so the rest is copied.
        out.append(format.substr(index, percent - index));
        if (percent == std::string_view::npos)
            break;
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out.push_back('%');
            index = percent + 2;
            continue;
        }

        ConversionReader reader(format, percent);
        Conversion conversion;
        bool valid = true;
        conversion.position = reader.position();
        // Flags may come in any order and be repeated. The apostrophe is accepted but sets
        // nothing.
        for (char flag = 0; reader.acceptAny("-+ #0'", flag);) {
            conversion.leftJustify |= flag == '-';
            conversion.plus |= flag == '+';
            conversion.space |= flag == ' ';
            conversion.alternate |= flag == '#';
            conversion.zeroPad |= flag == '0';
        }
        // A '*' takes its argument before the value does, so %*d with the arguments 5 and 42 gives
        // "   42".
        if (reader.accept('*')) {
            const Value* width = argument(reader.position());
            std::int64_t value = width ? width->intValue() : 0;
            // A failure is noted in valid and reading goes on, so that the cursor still passes the
            // rest of the conversion. The range is tested on the 64-bit value, before the
            // narrowing to int.
            valid &= width != nullptr && value >= -maximumWidth && value <= maximumWidth;
            // As in C, a negative width means left-justified: -5 acts like the flag '-' with width
            // 5.
            conversion.leftJustify |= value < 0;
            conversion.width = int(value < 0 ? -value : value);
        } else if (auto width = reader.number()) {
            conversion.width = *width;
        }
        if (reader.accept('.')) {
            if (reader.accept('*')) {
                const Value* precision = argument(reader.position());
                std::int64_t value = precision ? precision->intValue() : 0;
                valid &= precision != nullptr && value <= maximumWidth;
                if (value >= 0) // a negative precision counts as none
                    conversion.precision = int(value);
            } else {
                // A '.' without digits means precision 0, not a missing precision.
                conversion.precision = reader.number().value_or(0);
            }
        }
        valid &= conversion.width <= maximumWidth && conversion.precision.value_or(0) <= maximumWidth;
        conversion.length = reader.length();
        valid &= reader.acceptAny("diuoxXfFeEgGaAcCs@", conversion.type);

        // A refused conversion fetches no value and leaves the argument for the next one: "%y %d"
        // with 7 gives "%y 7".
        const Value* value = valid ? argument(conversion.position) : nullptr;
        if (!value) {
            // Kept as written, so that a wrong format shows instead of hiding.
            out.append(format.substr(percent, reader.end() - percent));
            index = reader.end();
            continue;
        }
        switch (conversion.type) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            out += formatInteger(conversion, *value);
            break;
        case 'c':
        case 'C':
            out += formatCharacter(conversion, *value);
            break;
        case 's':
        case '@':
            out += formatText(conversion, *value);
            break;
        default:
            out += formatReal(conversion, *value);
        }
        index = reader.end();
    }
    return out;
}

std::string ValueFormat::description(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return "(null)";
    case Value::Type::Bool:
        return value.boolValue() ? "1" : "0";
    case Value::Type::Integer:
        return fmt::format("{}", value.intValue());
    case Value::Type::Real:
        return fmt::format("{}", value.doubleValue());
    case Value::Type::String:
        return value.stringValue();
    case Value::Type::Date: {
        // Built on the first call and then shared; C++ makes that first construction safe between
        // threads. UTC and the fixed locale make the text independent of the device's settings,
        // and the quoted '+0000' is written literally.
        static const foundation::DateFormatter utc("yyyy-MM-dd HH:mm:ss '+0000'", "en_US_POSIX",
                                                   foundation::TimeZone::utc());
        return utc.format(*value.date());
    }
    case Value::Type::Data: {
        std::string out = "<";
        const auto& bytes = *value.data();
        // Goes in groups of four bytes, the last of which may be shorter: 6 bytes give one group
        // of 4 and one of 2.
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            if (i > 0)
                out.push_back(' ');
            out += foundation::Digest::hexLower(
                std::span(bytes).subspan(i, std::min<std::size_t>(4, bytes.size() - i)));
        }
        return out + ">";
    }
    case Value::Type::Array: {
        std::string out = "(";
        bool first = true;
        for (const auto& element : *value.array()) {
            if (!first)
                out += ", ";
            first = false;
            out += description(element);
        }
        return out + ")";
    }
    case Value::Type::Dictionary: {
        std::string out = "{";
        // The separator follows each entry, the last included, so two entries give "{a = 1; b = 2;
        // }".
        for (const auto& [key, element] : *value.dictionary())
            out += fmt::format("{} = {}; ", key, description(element));
        return out + "}";
    }
    case Value::Type::Object: {
        const auto& object = *value.object();
        // A value may have the type Object and still hold no object; it then reads like a null
        // value.
        return object ? object->className() : "(null)";
    }
    }
    return {};
}

} // namespace orvelle
