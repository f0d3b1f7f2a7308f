#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::web {

// The attributes a page's address fragment of name=value pairs asks for ("page=start&lang=de"
// gives data-page="start" and data-lang="de"), so that the page's style sheet can show the part
// named without a script. Names are lower-case letters, digits and "-"; nothing for a
// fragment of another form.
std::vector<std::pair<std::string, std::string>> fragmentAttributes(std::string_view fragment);

// The fragment of a statement "location.hash='<fragment>'" (a ";" after it allowed), or none.
std::optional<std::string> locationHashOf(std::string_view statement);

} // namespace ui::web
