#pragma once

#include <algorithm>
#include <cmath>

namespace ui {

// Points on the screen: one point is one pixel at scale 1 and two at scale 2. The origin is
// the top-left corner and y grows downwards.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// Insets from each edge of a rectangle (title insets, image caps).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// An axis-aligned rectangle with a non-negative size.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point rectOrigin, Size rectSize) : origin(rectOrigin), size(rectSize) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(Point point) const {
        return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
    }
    bool intersects(const Rect& other) const {
        return !isEmpty() && !other.isEmpty() && other.minX() < maxX() && minX() < other.maxX() &&
               other.minY() < maxY() && minY() < other.maxY();
    }
    // The common part, or an empty rectangle.
    Rect intersection(const Rect& other) const {
        double left = std::max(minX(), other.minX());
        double top = std::max(minY(), other.minY());
        double right = std::min(maxX(), other.maxX());
        double bottom = std::min(maxY(), other.maxY());
        if (right <= left || bottom <= top)
            return {};
        return {left, top, right - left, bottom - top};
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect unionWith(const Rect& other) const {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        double left = std::min(minX(), other.minX());
        double top = std::min(minY(), other.minY());
        double right = std::max(maxX(), other.maxX());
        double bottom = std::max(maxY(), other.maxY());
        return {left, top, right - left, bottom - top};
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, std::max(size.width - 2 * dx, 0.0),
                std::max(size.height - 2 * dy, 0.0)};
    }
    Rect inset(const EdgeInsets& insets) const {
        return {origin.x + insets.left, origin.y + insets.top,
                std::max(size.width - insets.left - insets.right, 0.0),
                std::max(size.height - insets.top - insets.bottom, 0.0)};
    }
    // The smallest rectangle of whole numbers that holds this one.
    Rect integral() const {
        double left = std::floor(minX());
        double top = std::floor(minY());
        return {left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top};
    }
};

} // namespace ui
