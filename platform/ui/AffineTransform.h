/*
 * Holds a 2-D transform as six numbers and combines, inverts and applies such transforms.
 * Everything rests on the order in concat(): this one acts first, then the other. translated(),
 * rotated() and scaled() put their step in front, so it acts on a point before the existing
 * transform does.
 */
#pragma once

#include "platform/ui/Geometry.h"

#include <cmath>

namespace ui {

// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty. A view's transform
// applies around its anchor point (a clock hand rotates about its pivot).
struct AffineTransform {
    // (a, b) is where the unit x vector goes and (c, d) where the unit y vector goes; the defaults
    // make the identity.
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double cosine = std::cos(radians);
        double sine = std::sin(radians);
        return {cosine, sine, -sine, cosine, 0, 0};
    }

    // The comparison is exact, so a rotation by 2 * M_PI is not the identity: its sine is a tiny
    // non-zero number.
    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by other.
    AffineTransform concat(const AffineTransform& other) const {
        // scale(2, 2).concat(translation(10, 0)) takes (1, 1) to (12, 2), while the reverse order
        // takes it to (22, 2), because the offset is then scaled too.
        return {a * other.a + b * other.c,
                a * other.b + b * other.d,
                c * other.a + d * other.c,
                c * other.b + d * other.d,
                tx * other.a + ty * other.c + other.tx,
                tx * other.b + ty * other.d + other.ty};
    }
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
    AffineTransform scaled(double x, double y) const { return scale(x, y).concat(*this); }

    AffineTransform inverted() const {
        double determinant = a * d - b * c;
        // A transform that flattens the plane has no inverse and comes back unchanged, so a caller
        // that relies on the result has to rule this case out.
        if (determinant == 0)
            return *this;
        return {d / determinant,
                -b / determinant,
                -c / determinant,
                a / determinant,
                (c * ty - d * tx) / determinant,
                (b * tx - a * ty) / determinant};
    }

    Point apply(Point point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& rect) const {
        // All four corners are needed because a rotation can make any of them the outermost. A
        // quarter turn takes the rectangle at (0, 0) of 4 by 2 to x from -2 to 0 and y from 0 to
        // 4, up to rounding.
        Point corners[4] = {apply(rect.origin), apply(Point{rect.maxX(), rect.minY()}),
                            apply(Point{rect.minX(), rect.maxY()}), apply(Point{rect.maxX(), rect.maxY()})};
        double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
        for (const auto& corner : corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::min(top, corner.y);
            bottom = std::max(bottom, corner.y);
        }
        return {left, top, right - left, bottom - top};
    }
};

} // namespace ui
