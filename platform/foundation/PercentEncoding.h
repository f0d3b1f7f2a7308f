#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Percent-escapes ("%XX", upper-case hexadecimal) for URLs and form bodies. Safe from any
// thread.
class PercentEncoding {
public:
    // Every byte but the unreserved ones (A-Z, a-z, 0-9, "-", ".", "_", "~") escaped: the
    // form RFC 3986 and OAuth 1.0a give a query's keys and values.
    static std::string encodeUnreserved(std::string_view text);
    // A text for a query's value: every byte escaped but the unreserved ones and "!", "*",
    // "'", "(", ")". "%" is escaped too (the text is plain, never escapes already made), and
    // so are "#", "[" and "]", which would end or break the query.
    static std::string encodeForQueryText(std::string_view text);
    // The bytes "%XX" stand for; "+" stays "+". A "%" without two hexadecimal digits gives
    // nothing.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace foundation
