#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;

// The attributes an interface file gives one object, read by the object's configure().
// Each getter answers nothing when the key is absent; a value of the wrong shape is noted
// as an error (the load then fails with it) and also answers nothing. Shapes: rect
// [x, y, width, height]; point and size [a, b]; insets [top, left, bottom, right]; colour
// [red, green, blue] or [red, green, blue, alpha] or a name ("clear", "white", "black");
// font ["Helvetica-Bold", 17]; image "name.png" or {"name": ..., "leftCap": ..., "topCap": ...}
// or {"name": ..., "capInsets": [...]}; autoresizing mask a list of "flexibleWidth",
// "flexibleHeight", "flexibleLeftMargin", ...; content mode, alignment and line break by name.
class InterfaceAttributes {
public:
    InterfaceAttributes(const foundation::Dictionary& values, std::string context,
                        std::vector<std::string>& errors);

    bool contains(std::string_view key) const { return m_values.contains(key); }
    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    // A whole number that an int holds (a count, a tag).
    std::optional<int> integer(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<Rect> rect(std::string_view key) const;
    std::optional<Point> point(std::string_view key) const;
    std::optional<Size> size(std::string_view key) const;
    std::optional<EdgeInsets> insets(std::string_view key) const;
    std::optional<Color> color(std::string_view key) const;
    std::optional<Font> font(std::string_view key) const;
    // A named bundle image (nullptr inside when the bundle lacks it; that is logged, not an error).
    std::optional<std::shared_ptr<Image>> image(std::string_view key) const;
    std::optional<unsigned> autoresizingMask(std::string_view key) const;
    std::optional<ContentMode> contentMode(std::string_view key) const;
    std::optional<TextAlignment> textAlignment(std::string_view key) const;
    std::optional<LineBreakMode> lineBreakMode(std::string_view key) const;
    // A nested dictionary of attributes (a button's "states": {"highlighted": {...}}).
    std::optional<InterfaceAttributes> child(std::string_view key) const;

    // Notes an error about key.
    void fail(std::string_view key, std::string_view expected) const;

private:
    std::optional<std::vector<double>> numbers(std::string_view key, std::size_t count,
                                               std::string_view expected) const;

    const foundation::Dictionary& m_values;
    std::string m_context;
    std::vector<std::string>* m_errors;
};

} // namespace ui
