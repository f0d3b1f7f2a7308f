#pragma once

#include "platform/gl/GLTypes.h"

namespace orvelle {

// The colours the night graph gives a loaded night's series; the chart may replace them.
struct GraphPalette {
    gl::GLColor audioNoiseFillColor = gl::GLColor::fromNumber(0x5430ff00);
    gl::GLColor audioNoiseLineColor = gl::GLColor::fromNumber(0xff5abf15);
    gl::GLColor sleepStateFillColor = gl::GLColor::fromNumber(0x80ff00a5);
    gl::GLColor sleepStateLineColor = gl::GLColor::fromNumber(0xffeb54bd);
    gl::GLColor sleepRawFillColor = gl::GLColor::fromNumber(0x5430ff00);
    gl::GLColor sleepRawLineColor = gl::GLColor::fromNumber(0xff5abf15);
    // Column 1 has fixed colours.
    static constexpr std::uint32_t CameraFillColor = 0x54a500ff;
    static constexpr std::uint32_t CameraLineColor = 0xff930ac0;
};

} // namespace orvelle
