/*
 * Turns HTML text into a litehtml document and answers questions about its laid-out boxes. The
 * constructor parses the text, with WebContainer serving what litehtml asks for. layout() has to
 * run before height(), draw(), linkAt(), links() or fragmentTop() give anything: an m_width below
 * zero marks a page without a valid layout and makes them answer empty. Link addresses are
 * resolved against the page address that the container keeps.
 */
#include "platform/ui/web/WebDocument.h"

#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebContainer.h"
#include "platform/ui/web/WebDefaultStyle.h"

#include <cmath>
#include <string.h>

namespace ui::web {

// The document is created with a pointer to context, so context is declared first: members are
// destroyed in reverse order, and the document goes before it.
struct WebDocument::Parsed {
    litehtml::context context;
    litehtml::document::ptr document;
};

namespace {

// The first element, depth first, whose id is name, or an <a> of that name.
litehtml::element::ptr namedElement(const litehtml::element::ptr& element, const std::string& name) {
    if (!element)
        return nullptr;
    const char* id = element->get_attr("id");
    if (id && name == id)
        return element;
    const char* tag = element->get_tagName();
    const char* anchorName = element->get_attr("name");
    if (tag && strcasecmp(tag, "a") == 0 && anchorName && name == anchorName)
        return element;
    // Children are searched only after the element itself, and the first hit ends the search, so
    // of two elements with the same id the earlier one wins.
    for (std::size_t i = 0; i < element->get_children_count(); ++i) {
        if (auto found = namedElement(element->get_child(static_cast<int>(i)), name))
            return found;
    }
    return nullptr;
}

// The links under element that show (a hidden element hides all it holds).
void collectLinks(const litehtml::element::ptr& element, const std::string& pageAddress,
                  std::vector<WebDocument::Link>& links) {
    if (!element || !element->is_visible())
        return;
    const char* tag = element->get_tagName();
    const char* href = element->get_attr("href");
    if (tag && strcasecmp(tag, "a") == 0 && href) {
        litehtml::position box = element->get_placement();
        // A link whose box has no width or no height is left out, but its children are still
        // searched below.
        if (box.width > 0 && box.height > 0)
            links.push_back({resolveAddress(href, pageAddress), Rect(box.x, box.y, box.width, box.height)});
    }
    for (std::size_t i = 0; i < element->get_children_count(); ++i)
        collectLinks(element->get_child(static_cast<int>(i)), pageAddress, links);
}

} // namespace

WebDocument::WebDocument(std::string_view html, std::string pageAddress, std::filesystem::path baseFolder,
                         WebPictures& pictures)
    : m_container(std::make_unique<WebContainer>(std::move(pageAddress), std::move(baseFolder), pictures)),
      m_parsed(std::make_unique<Parsed>()) {
    m_parsed->context.load_master_stylesheet(defaultStyleSheet);
    // createFromUTF8 takes a null-terminated string, which a string_view need not be.
    std::string text(html);
    m_parsed->document =
        litehtml::document::createFromUTF8(text.c_str(), m_container.get(), &m_parsed->context);
}

WebDocument::~WebDocument() {
    // The document's fonts go back to the container before it goes.
    m_parsed.reset();
}

const std::string& WebDocument::pageAddress() const {
    return m_container->pageAddress();
}

const std::string& WebDocument::title() const {
    return m_container->title();
}

void WebDocument::layout(double width, Size viewport) {
    // The viewport is stored even when the width is unchanged, so a change of height alone reaches
    // the container without a new render().
    m_container->setViewport(viewport);
    if (width == m_width)
        return;
    m_width = width;
    // render() takes whole pixels: a width of 320.7 is laid out as 320, and a negative one as 0.
    // m_width keeps 320.7, so the next call with the same width still compares equal.
    if (m_parsed->document)
        m_parsed->document->render(static_cast<int>(std::floor(std::max(width, 0.0))));
}

double WebDocument::height() const {
    return m_parsed->document && m_width >= 0 ? m_parsed->document->height() : 0;
}

void WebDocument::draw(cairo_t* cairo, const Rect& clip) const {
    if (!m_parsed->document || m_width < 0)
        return;
    // Rounding the corner down can move the area away from the clip's far edge, and the extra
    // pixel makes up for it: x 10.9 and width 20 end at 30.9, while 10 + 20 would stop at 30 and
    // 10 + 21 reaches 31.
    litehtml::position area(static_cast<int>(std::floor(clip.x())), static_cast<int>(std::floor(clip.y())),
                            static_cast<int>(std::ceil(clip.width())) + 1,
                            static_cast<int>(std::ceil(clip.height())) + 1);
    m_parsed->document->draw(reinterpret_cast<litehtml::uint_ptr>(cairo), 0, 0, &area);
}

std::optional<std::string> WebDocument::linkAt(Point point) const {
    if (!m_parsed->document || m_width < 0)
        return std::nullopt;
    int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    auto root = m_parsed->document->root();
    if (!root)
        return std::nullopt;
    // The element hit is often inside the link, such as bold text in an <a>, so the search climbs
    // through the parents until one is an <a> with an href.
    for (auto element = root->get_element_by_point(x, y, x, y); element; element = element->parent()) {
        const char* tag = element->get_tagName();
        const char* href = element->get_attr("href");
        if (tag && strcasecmp(tag, "a") == 0 && href)
            return resolveAddress(href, pageAddress());
    }
    return std::nullopt;
}

std::vector<WebDocument::Link> WebDocument::links() const {
    std::vector<Link> links;
    if (m_parsed->document && m_width >= 0)
        collectLinks(m_parsed->document->root(), pageAddress(), links);
    return links;
}

std::optional<double> WebDocument::fragmentTop(std::string_view fragment) const {
    if (!m_parsed->document || m_width < 0 || fragment.empty())
        return std::nullopt;
    auto element = namedElement(m_parsed->document->root(), std::string(fragment));
    if (!element)
        return std::nullopt;
    return element->get_placement().y;
}

} // namespace ui::web
