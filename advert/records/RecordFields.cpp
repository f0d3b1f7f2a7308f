/*
 * Reads single archive fields into C++ types and turns optional values back into fields. The
 * readers report no error: each falls back to its empty value, so a record with bad fields decodes
 * with gaps instead of failing. The writers mirror this, giving for an absent value a null that
 * reads back as absent.
 */
#include "advert/records/RecordFields.h"

#include <limits>

namespace advert {

std::optional<std::string> textField(const foundation::Dictionary& fields, std::string_view key) {
    const foundation::Value* value = fields.find(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

std::int32_t int32Field(const foundation::Dictionary& fields, std::string_view key) {
    const foundation::Value* value = fields.find(key);
    if (!value)
        return 0;
    std::optional<std::int64_t> number = value->integer();
    // A boolean serves as a number when there is no integer: true gives 1.
    if (!number && value->boolean())
        number = *value->boolean() ? 1 : 0;
    // Checked before the cast, which could turn 4294967297 into 1. A number out of range gives 0,
    // not the nearest limit.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(*number);
}

bool flagField(const foundation::Dictionary& fields, std::string_view key) {
    const foundation::Value* value = fields.find(key);
    if (!value)
        return false;
    if (auto flag = value->boolean())
        return *flag;
    // Flags stored as numbers count too: 0 is false, while 1 or -1 is true.
    if (auto number = value->integer())
        return *number != 0;
    return false;
}

std::optional<foundation::Date> dateField(const foundation::Dictionary& fields, std::string_view key) {
    const foundation::Value* value = fields.find(key);
    if (!value || !value->date())
        return std::nullopt;
    return *value->date();
}

foundation::Value textValue(const std::optional<std::string>& text) {
    return text ? foundation::Value(*text) : foundation::Value();
}

foundation::Value dateValue(const std::optional<foundation::Date>& date) {
    return date ? foundation::Value(*date) : foundation::Value();
}

} // namespace advert
