#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ui::web {

// Addresses of a web page and what they name. A page lives in a base folder: its pictures,
// style sheets and links to files resolve to files inside that folder, never outside it.

// The "file:" URL of an absolute path ("file:///a/b%20c.png"): every byte but letters,
// digits, "-._~/" is escaped.
std::string fileUrl(const std::filesystem::path& path);

// The address reference names, read against the page's own address: a reference with a
// scheme stands as written; "#name" is the page itself with that fragment; a path ("b.png",
// "../c/d.html", "/e.css") is taken against the page's folder with its dot segments removed.
// A reference to another host ("//host/x") is refused (empty).
std::string resolveAddress(std::string_view reference, std::string_view pageAddress);

// The address without its fragment, and the fragment alone (empty when none).
std::string_view withoutFragment(std::string_view address);
std::string_view fragmentOf(std::string_view address);

// The file a "file:" address names when that file lies inside baseFolder, links resolved:
// nothing for other schemes, a host other than "localhost", a bad escape or an escaped NUL,
// or a path that leaves the folder (by "..", escaped or not, or by a symbolic link). The file itself need not
// exist (its folder must).
std::optional<std::filesystem::path> fileInside(std::string_view address,
                                                const std::filesystem::path& baseFolder);

} // namespace ui::web
