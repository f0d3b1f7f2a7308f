/*
 * Reads two small text forms by plain string matching: name=value pairs in an address fragment,
 * and an assignment to location.hash. WebView passes the fragment found by the second on to the
 * first.
 */
#include "platform/ui/web/WebFragmentAttributes.h"

#include <algorithm>

namespace ui::web {

std::vector<std::pair<std::string, std::string>> fragmentAttributes(std::string_view fragment) {
    if (fragment.starts_with('#'))
        fragment.remove_prefix(1);
    std::vector<std::pair<std::string, std::string>> attributes;
    if (fragment.empty())
        return attributes;
    std::size_t start = 0;
    while (start <= fragment.size()) {
        std::size_t end = fragment.find('&', start);
        std::string_view pair = fragment.substr(start, end == std::string_view::npos ? end : end - start);
        std::size_t equals = pair.find('=');
        std::string_view name = pair.substr(0, equals);
        bool named = equals != std::string_view::npos && !name.empty() &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                         return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                     });
        // One bad pair discards the good ones before it too: "page=start&" ends in an empty pair
        // and gives nothing at all.
        if (!named)
            return {};
        // Only the first "=" splits the pair, so "a=b=c" gives data-a the value "b=c", and "page="
        // gives an empty value.
        attributes.emplace_back("data-" + std::string(name), std::string(pair.substr(equals + 1)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return attributes;
}

std::optional<std::string> locationHashOf(std::string_view statement) {
    constexpr std::string_view prefix = "location.hash='";
    if (statement.ends_with(';'))
        statement.remove_suffix(1);
    // The prefix has 15 characters and itself ends in a quote, so a bare "location.hash='" would
    // pass the first two tests; asking for at least 16 characters demands a second quote.
    if (!statement.starts_with(prefix) || !statement.ends_with('\'') || statement.size() < prefix.size() + 1)
        return std::nullopt;
    std::string_view fragment = statement.substr(prefix.size(), statement.size() - prefix.size() - 1);
    if (fragment.find('\'') != std::string_view::npos)
        return std::nullopt;
    return std::string(fragment);
}

} // namespace ui::web
