#pragma once

#include "platform/ui/Geometry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _cairo;
using cairo_t = struct _cairo;

namespace ui::web {

class WebContainer;
class WebPictures;

// One parsed page: laid out for a width (again only when the width changes), drawn by the
// part that shows, and asked what lies at a point. Scripts are kept as inert text, never run.
// Main thread.
class WebDocument {
public:
    // html read as UTF-8, as the page at pageAddress whose files live in baseFolder (empty:
    // none). Style sheets are read here; pictures come from pictures, which outlives the
    // document.
    WebDocument(std::string_view html, std::string pageAddress, std::filesystem::path baseFolder,
                WebPictures& pictures);
    ~WebDocument();
    WebDocument(const WebDocument&) = delete;
    WebDocument& operator=(const WebDocument&) = delete;

    const std::string& pageAddress() const;
    // The text of the page's <title>.
    const std::string& title() const;

    // Lays the page out to fill width in a view of size viewport; nothing happens when it was
    // last laid out at this width.
    void layout(double width, Size viewport);
    double laidOutWidth() const { return m_width; }
    // Makes the next layout() lay the page out again (pictures arrived and changed sizes).
    void invalidateLayout() { m_width = -1; }
    // The height of the laid-out page.
    double height() const;
    // Draws the part of the page within clip (page coordinates) into cairo, whose origin is
    // the page's top left.
    void draw(cairo_t* cairo, const Rect& clip) const;

    // The address of the link at point (page coordinates), resolved against the page.
    std::optional<std::string> linkAt(Point point) const;
    // A link that shows: its resolved address and its box (page coordinates).
    struct Link {
        std::string address;
        Rect frame;
    };
    // The links that show on the laid-out page, in document order.
    std::vector<Link> links() const;
    // The top of the element a fragment names (its id, or the name of an <a>).
    std::optional<double> fragmentTop(std::string_view fragment) const;

private:
    struct Parsed;
    std::unique_ptr<WebContainer> m_container;
    std::unique_ptr<Parsed> m_parsed;
    double m_width = -1;
};

} // namespace ui::web
