#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace orvelle {

// The text under key of a record's archived fields: absent is empty, any other type an Error.
inline foundation::Result<std::string> recordText(const foundation::Dictionary& fields,
                                                  std::string_view key) {
    const foundation::Value& value = fields[key];
    if (value.isNull())
        return std::string();
    if (!value.string())
        return foundation::Error(fmt::format("\"{}\" is not a text", key));
    return *value.string();
}

} // namespace orvelle
