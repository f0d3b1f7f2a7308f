/*
 * Writes two record numbers into a clip's name and gets them back by cutting the name at its
 * dashes, without checking the rest of the pattern.
 */
#include "engine/ClipName.h"

#include "platform/foundation/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace orvelle {
namespace {

constexpr std::string_view Prefix = "audio";

// The piece of name after its index-th dash, up to the next one.
std::string_view pieceAfterDash(std::string_view name, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        std::size_t dash = name.find('-', start);
        if (dash == std::string_view::npos)
            return {};
        start = dash + 1;
    }
    // With no further dash the count is still huge and substr stops at the name's end: index 2 of
    // "audio-3-9.wav" gives "9.wav".
    return name.substr(start, name.find('-', start) - start);
}

std::int32_t pieceValue(std::string_view piece) {
    // Clamped while still 64 bits wide, as the narrowing cast alone would wrap.
    return std::int32_t(std::clamp<std::int64_t>(foundation::Value(piece).intValue(),
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::string ClipName::format(std::int32_t first, std::int32_t last) {
    return fmt::format("audio-{}-{}.wav", first, last);
}

bool ClipName::isClip(std::string_view name) {
    return name.starts_with(Prefix);
}

ClipName ClipName::parse(std::string_view name) {
    // Piece 0 is the text before the first dash.
    return {pieceValue(pieceAfterDash(name, 1)), pieceValue(pieceAfterDash(name, 2))};
}

} // namespace orvelle
