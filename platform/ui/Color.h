/*
 * A plain colour value with factories for common shades; components are stored as given, without
 * clamping to the range.
 */
#pragma once

namespace ui {

// A colour with red, green, blue and alpha from 0 to 1 (not premultiplied).
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    // Compares components exactly, so two fully transparent colours with different red are unequal
    // although isClear holds for both.
    bool operator==(const Color&) const = default;

    static Color rgba(double red, double green, double blue, double alpha = 1) {
        return {red, green, blue, alpha};
    }
    // Gives a grey of the level passed, unlike whiteColor, which is fixed.
    static Color white(double white, double alpha = 1) { return {white, white, white, alpha}; }
    static Color clear() { return {}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }

    bool isClear() const { return alpha <= 0; }
    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
};

} // namespace ui
