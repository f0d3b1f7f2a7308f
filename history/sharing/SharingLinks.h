#pragma once

#include <optional>
#include <string>

namespace orvelle {

// The links the sharing server gave for an uploaded picture: the long one (its "full"
// element) and the short one (its "bitly" element); none where the reply had no such element.
struct SharingLinks {
    std::optional<std::string> full;
    std::optional<std::string> bitly;
};

} // namespace orvelle
