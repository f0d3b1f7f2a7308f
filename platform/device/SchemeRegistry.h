#pragma once

#include <string>
#include <string_view>

namespace device {

// Which URL schemes the desktop has a program for, as xdg-mime tells (the handler of
// x-scheme-handler/<scheme> in the user's and the system's mimeapps.list). Main thread; asking
// runs xdg-mime and waits for it.
class SchemeRegistry {
public:
    // Whether a program is registered for url's scheme ("ruvuzazozu://test"); false for a
    // malformed scheme or when xdg-mime is missing.
    static bool canOpen(std::string_view url);
    // The desktop file of the scheme's handler ("sibling.desktop"), or "".
    static std::string handler(std::string_view scheme);
    // The desktop file of the default program for a document type ("application/x-tbkx"),
    // or "".
    static std::string typeHandler(std::string_view mimeType);
};

} // namespace device
