#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace advert {

// Typed readings of a record's archived fields. A field of the wrong kind reads as the
// empty value (an absent text or date, 0, NO), as a missing one does.
std::optional<std::string> textField(const foundation::Dictionary& fields, std::string_view key);
std::int32_t int32Field(const foundation::Dictionary& fields, std::string_view key);
bool flagField(const foundation::Dictionary& fields, std::string_view key);
std::optional<foundation::Date> dateField(const foundation::Dictionary& fields, std::string_view key);

// An optional text or date as an archived field: absent is the archive's null reference.
foundation::Value textValue(const std::optional<std::string>& text);
foundation::Value dateValue(const std::optional<foundation::Date>& date);

} // namespace advert
