#pragma once

#include <string>
#include <string_view>

namespace ui::web {

// The page's text with name="value" set on its <body> tag (the first one outside comments,
// in any case), or, for a page that has no <body> tag, with a <body> tag carrying it put
// before the page's content. value is escaped for an attribute.
std::string withBodyAttribute(std::string_view html, std::string_view name, std::string_view value);

} // namespace ui::web
