/*
 * Turns loosely typed reply values into definite ones without failing on odd input. Each reader
 * finds the key, checks the kind of the value and then converts it; id and text answer a mismatch
 * with nothing, integer with 0. isPlainName stands apart and vets a text before it goes into a
 * file name.
 */
#include "advert/service/ReplyFields.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace advert {

std::optional<std::string> ReplyFields::id(const foundation::Dictionary& reply, std::string_view key) {
    const foundation::Value* value = reply.find(key);
    if (!value)
        return std::nullopt;
    if (value->string())
        return *value->string();
    if (auto number = value->integer())
        return fmt::format("{}", *number);
    if (auto real = value->real(); real && std::isfinite(*real)) {
        // A whole real prints like an integer, so 42.0 and 42 both give "42", while 2.5 stays
        // "2.5". The bound keeps the cast within 64 bits.
        if (std::trunc(*real) == *real && std::fabs(*real) < 1e15)
            return fmt::format("{}", static_cast<std::int64_t>(*real));
        return fmt::format("{}", *real);
    }
    return std::nullopt;
}

std::optional<std::string> ReplyFields::text(const foundation::Dictionary& reply, std::string_view key) {
    const foundation::Value* value = reply.find(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

std::int32_t ReplyFields::integer(const foundation::Dictionary& reply, std::string_view key) {
    const foundation::Value* value = reply.find(key);
    if (!value || !(value->string() || value->integer() || value->real()))
        return 0;
    std::int64_t number = value->intValue();
    // Checked before narrowing, since a cast alone would turn 4294967297 into 1.
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(number);
}

bool ReplyFields::isPlainName(std::string_view text) {
    // Explicit ranges keep the answer independent of the locale, and "../a" fails at its first
    // dot.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
               (character >= '0' && character <= '9') || character == '_' || character == '-';
    });
}

} // namespace advert
