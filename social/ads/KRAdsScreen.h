#pragma once

#include <optional>
#include <string>

namespace social {

// One promotional screen as the more-apps page shows it: a banner's texts, the address its
// link opens and the file names of its pictures in the screens' picture folder.
struct KRAdsScreen {
    std::string title;
    std::string text;
    std::optional<std::string> url;
    std::optional<std::string> portrait;
    std::optional<std::string> landscape;
};

} // namespace social
