#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ui::web {

// Where a followed address leads in a web view.
struct WebLinkRoute {
    enum class Action {
        ScrollToFragment, // the page itself: scroll to the fragment (the top when none)
        LoadFile,         // a file inside the base folder: load it in the view
        OpenExternally,   // http, https, mailto: the desktop's programs
        Ignore            // anything else
    };
    Action action = Action::Ignore;
    std::filesystem::path file; // LoadFile
    std::string fragment;       // ScrollToFragment, LoadFile
};

// The route of an absolute address followed from the page at pageAddress, whose files live
// in baseFolder (empty: no files at all).
WebLinkRoute routeLink(std::string_view address, std::string_view pageAddress,
                       const std::filesystem::path& baseFolder);

} // namespace ui::web
