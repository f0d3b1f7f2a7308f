/*
 * Shows one HTML page in a scroll view and acts on loads, tapped links and a few script
 * statements. A load asks the delegate through shouldStart(), keeps the source in m_html, has
 * makeDocument() parse it and hands the result to show(); layoutSubviews() later measures the page
 * and sets the size of the content view and the scroll range. Steps that need that range or an
 * element's position call layoutIfNeeded() first. Attributes of the body are changed by parsing
 * m_html again, as no script runs.
 */
#include "platform/ui/web/WebView.h"

#include "platform/device/UrlOpener.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UrlSyntax.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebBodyAttribute.h"
#include "platform/ui/web/WebContentView.h"
#include "platform/ui/web/WebDocument.h"
#include "platform/ui/web/WebFragmentAttributes.h"
#include "platform/ui/web/WebLinkRoute.h"
#include "platform/ui/web/WebPictures.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <algorithm>
#include <system_error>

namespace ui {
namespace {

constexpr std::size_t maximumPageSize = 8 << 20;

// These statements are compared character for character once the surrounding whitespace is
// trimmed, so another spelling of the same script is not recognised.
constexpr std::string_view disableSelectionStatement =
    "document.body.style.webkitTouchCallout='none'; document.body.style.KhtmlUserSelect='none'";
constexpr std::string_view setOrientationStatement = "document.body.setAttribute('orientation', 90);";
constexpr std::string_view removeOrientationStatement = "document.body.removeAttribute('orientation');";

// An empty path stays empty, since an empty base folder means no files rather than the current
// folder. The dots are folded by text alone, without following links on disk: from /app,
// "help/../a.html" becomes /app/a.html. On an error the path comes back as given.
std::filesystem::path absoluteForm(const std::filesystem::path& path) {
    if (path.empty())
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

} // namespace

WebView::WebView() : WebView(Rect()) {}

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    m_scrollView = std::make_shared<ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_contentView = std::make_shared<WebContentView>(*this);
    m_scrollView->addSubview(m_contentView);
    addSubview(m_scrollView);
    m_pictures = std::make_unique<web::WebPictures>([this] { pictureArrived(); });
}

WebView::~WebView() = default;

std::string WebView::displayedText() const {
    return title();
}

std::string WebView::pageAddress() const {
    return m_document ? m_document->pageAddress() : std::string();
}

std::string WebView::title() const {
    return m_document ? m_document->title() : std::string();
}

std::vector<std::pair<std::string, Rect>> WebView::linksInWindow() const {
    std::vector<std::pair<std::string, Rect>> links;
    if (!m_document)
        return links;
    for (const auto& link : m_document->links())
        links.emplace_back(link.address, m_contentView->convertRectToView(link.frame, nullptr));
    return links;
}

void WebView::setOpaque(bool opaque) {
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    m_contentView->setNeedsDisplay();
}

// Without a delegate every load may start. The callers ask before they change any state, so after
// a refusal the page shown stays as it is.
bool WebView::shouldStart(const std::string& address, bool linkClicked) {
    if (!m_delegate)
        return true;
    WebRequest request{address, linkClicked ? WebNavigationType::LinkClicked : WebNavigationType::Other};
    return m_delegate->webViewShouldStartLoad(*this, request);
}

void WebView::loadHTMLString(std::string_view html, const std::filesystem::path& baseFolder) {
    std::filesystem::path base = absoluteForm(baseFolder);
    // The empty part appended ends the path in a separator, so "a.png" on a page in /pages
    // resolves to /pages/a.png and not to /a.png.
    std::string address = base.empty() ? "about:blank" : web::fileUrl(base / "");
    if (!shouldStart(address, false))
        return;
    m_baseFolder = base;
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
    m_html = std::string(html);
    m_pictures->clear();
    show(makeDocument(address));
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(*this);
}

// Starts from the unchanged m_html each time, so an attribute that is no longer set is simply
// missing from the new document and never has to be taken out.
std::unique_ptr<web::WebDocument> WebView::makeDocument(const std::string& address) const {
    if (!m_bodyOrientation && m_fragmentAttributes.empty())
        return std::make_unique<web::WebDocument>(m_html, address, m_baseFolder, *m_pictures);
    std::string html =
        m_bodyOrientation ? web::withBodyAttribute(m_html, "orientation", *m_bodyOrientation) : m_html;
    for (const auto& [name, value] : m_fragmentAttributes)
        html = web::withBodyAttribute(html, name, value);
    return std::make_unique<web::WebDocument>(html, address, m_baseFolder, *m_pictures);
}

// The offset is read first because show() sets it to zero, and layoutIfNeeded() runs before the
// clamp because the scroll range comes from the new layout: an offset of 500 on a page that now
// scrolls to 300 at most becomes 300. The pictures are not cleared, so those already held are used
// again.
void WebView::showAgain(const std::string& address) {
    Point offset = m_scrollView->contentOffset();
    show(makeDocument(address));
    layoutIfNeeded();
    m_scrollView->setContentOffset({0, std::clamp(offset.y, 0.0, m_scrollView->maximumContentOffset().y)});
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view statement) {
    std::string_view trimmed = foundation::trimWhitespace(statement);
    if (trimmed == disableSelectionStatement) {
        m_selectionEnabled = false;
    } else if (trimmed == setOrientationStatement || trimmed == removeOrientationStatement) {
        std::optional<std::string> orientation;
        if (trimmed == setOrientationStatement)
            orientation = "90";
        if (orientation == m_bodyOrientation)
            return {};
        // Kept even when there is no page yet: makeDocument() applies it to the next one.
        m_bodyOrientation = orientation;
        if (m_document)
            showAgain(m_document->pageAddress());
    } else if (auto hash = web::locationHashOf(trimmed)) {
        m_fragmentAttributes = web::fragmentAttributes(*hash);
        // The hash becomes part of the page address but the scroll position is kept, unlike in
        // showFile(), which scrolls to a fragment that holds no pairs.
        if (m_document)
            showAgain(std::string(web::withoutFragment(m_document->pageAddress())) + "#" + *hash);
    } else {
        foundation::logf("web view: a script of {} bytes was not run (scripts are not run)",
                         statement.size());
    }
    return {};
}

void WebView::loadFile(const std::filesystem::path& file, const std::filesystem::path& baseFolder) {
    std::filesystem::path absolute = absoluteForm(file);
    std::string address = web::fileUrl(absolute);
    if (!shouldStart(address, false))
        return;
    m_baseFolder = absoluteForm(baseFolder);
    showFile(absolute, address, {});
}

void WebView::loadFileAddress(std::string_view address, const std::filesystem::path& baseFolder) {
    std::string full(address);
    if (!shouldStart(full, false))
        return;
    m_baseFolder = absoluteForm(baseFolder);
    auto file = web::fileInside(web::withoutFragment(address), m_baseFolder);
    // The path passed here only names the page in messages; showFile() works out from the address
    // and m_baseFolder which file to read.
    showFile(file ? *file : std::filesystem::path(), full, web::fragmentOf(address));
}

// A delegate hears of the start and then of either failure or finish. A failure returns before
// m_html or the document is touched, so the former page stays on view.
void WebView::showFile(const std::filesystem::path& file, const std::string& address,
                       std::string_view fragment) {
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
    auto inside = web::fileInside(address, m_baseFolder);
    auto text =
        inside ? foundation::File::read(*inside, maximumPageSize)
               : foundation::Result<foundation::Data>(foundation::Error("the page lies outside its folder"));
    if (!text) {
        foundation::logf("web view: page {} not loaded: {}", file.filename().string(),
                         text.error().message());
        if (m_delegate)
            m_delegate->webViewDidFailLoad(*this,
                                           text.error().withContext("load " + file.filename().string()));
        return;
    }
    m_html = std::string(text->begin(), text->end());
    m_pictures->clear();
    m_fragmentAttributes = web::fragmentAttributes(fragment);
    show(makeDocument(address));
    // A fragment that gave attributes names no place on the page: "page=start" goes to the top,
    // while "part2", which holds no pair, scrolls to the element of that name.
    scrollToFragment(m_fragmentAttributes.empty() ? fragment : std::string_view());
    if (m_delegate)
        m_delegate->webViewDidFinishLoad(*this);
}

void WebView::show(std::unique_ptr<web::WebDocument> document) {
    // The content view holds a plain pointer, so it has to let go before the assignment destroys
    // the old document.
    m_contentView->setDocument(nullptr);
    m_document = std::move(document);
    m_contentView->setDocument(m_document.get());
    m_laidOutHeight = -1;
    m_scrollView->setContentOffset({0, 0});
    setNeedsLayout();
}

void WebView::layoutSubviews() {
    m_scrollView->setFrame(bounds());
    if (!m_document)
        return;
    double width = bounds().width();
    // Worked out before layout(), which sets laidOutWidth() to the new width. A change of height
    // alone stops after the viewport has been passed on, and the measures stay.
    bool relaid = m_document->laidOutWidth() != width || m_laidOutHeight < 0;
    m_document->layout(width, bounds().size);
    if (!relaid)
        return;
    m_laidOutHeight = m_document->height();
    m_contentView->setFrame(Rect(0, 0, width, m_laidOutHeight));
    m_contentView->setNeedsDisplay();
    m_scrollView->setContentSize({width, m_laidOutHeight});
    Point offset = m_scrollView->contentOffset();
    m_scrollView->setContentOffset({0, std::clamp(offset.y, 0.0, m_scrollView->maximumContentOffset().y)});
}

// The page is laid out again but not parsed again: invalidateLayout() makes the next layout()
// render even at the same width, and the height of -1 makes layoutSubviews() take the new
// measures.
void WebView::pictureArrived() {
    if (!m_document)
        return;
    m_document->invalidateLayout();
    m_laidOutHeight = -1;
    setNeedsLayout();
}

void WebView::scrollToFragment(std::string_view fragment) {
    layoutIfNeeded();
    if (fragment.empty()) {
        m_scrollView->setContentOffset({0, 0});
        return;
    }
    if (!m_document)
        return;
    // An unknown fragment leaves the scroll position alone, and an element near the end of the
    // page scrolls only as far as the range allows.
    if (auto top = m_document->fragmentTop(fragment))
        m_scrollView->setContentOffset({0, std::clamp(*top, 0.0, m_scrollView->maximumContentOffset().y)});
}

void WebView::tapped(Point point) {
    if (!m_document)
        return;
    if (auto address = m_document->linkAt(point))
        follow(*address);
}

void WebView::follow(const std::string& address) {
    // The delegate is asked about links that merely scroll or that open in another program too,
    // not just about those that load a page.
    if (address.empty() || !shouldStart(address, true))
        return;
    if (!m_document)
        return;
    auto route = web::routeLink(address, m_document->pageAddress(), m_baseFolder);
    switch (route.action) {
    case web::WebLinkRoute::Action::ScrollToFragment:
        scrollToFragment(route.fragment);
        break;
    case web::WebLinkRoute::Action::LoadFile:
        // m_baseFolder is left as it is, so the followed page is held to the same folder as the
        // one before.
        showFile(route.file, web::fileUrl(route.file), route.fragment);
        break;
    case web::WebLinkRoute::Action::OpenExternally:
        device::UrlOpener::shared().open(address);
        break;
    case web::WebLinkRoute::Action::Ignore: {
        auto scheme = foundation::urlScheme(address);
        foundation::logf("web view: a link ({}) was not followed", scheme ? *scheme + ":" : "not a URL");
        break;
    }
    }
}

void WebView::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    if (auto opaque = attributes.boolean("opaque"))
        setOpaque(*opaque);
}

void WebView::registerInterfaceClass() {
    InterfaceLoader::registerClass("WebView", [] { return std::make_shared<WebView>(); });
}

} // namespace ui
