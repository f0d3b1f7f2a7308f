#pragma once

#include "platform/ui/View.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class ScrollView;
class WebContentView;
class WebViewDelegate;
struct WebRequest;

namespace web {
class WebDocument;
class WebPictures;
} // namespace web

// Shows a web page: an HTML subset with CSS laid out by litehtml and drawn with Cairo and
// Pango in the program's own fonts. A page lives in a base folder: its pictures, style
// sheets and links to files resolve only to files inside that folder (a page without one
// reads no files). Pictures at http and https addresses are fetched in the background
// (web::WebPictures) and the page is laid out and drawn again as each arrives; until then,
// or when one fails, it takes no room. Nothing else is fetched from the network and scripts
// never run. The page is laid out again only when the width changes or a picture arrives,
// and scrolls vertically by drag and by the mouse wheel (scrollView()).
//
// A tapped link goes to the delegate's webViewShouldStartLoad (LinkClicked); when it answers
// true, or without a delegate, a link within the page scrolls to its fragment, a file of the
// base folder loads in the view, http, https and mailto go to device::UrlOpener, and
// anything else is dropped. The view is opaque by default: the page lies on white. Interface
// files make it as "WebView" (after registerInterfaceClass()), with the attribute "opaque".
// Main thread only.
class WebView : public View {
public:
    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    std::string_view kind() const override { return "web"; }
    // The page's title.
    std::string displayedText() const override;

    // Loads html as a page of baseFolder (empty: a page without files, whose pictures and
    // links to files go nowhere).
    void loadHTMLString(std::string_view html, const std::filesystem::path& baseFolder);
    // Loads the page in file, which must lie inside baseFolder (else the delegate is told of
    // the failure).
    void loadFile(const std::filesystem::path& file, const std::filesystem::path& baseFolder);
    // Loads the page a "file:" address names inside baseFolder. Its fragment of name=value
    // pairs ("page=start&lang=de") sets the attributes data-<name> on the page's body
    // (web::fragmentAttributes), so that the page's style sheet shows the part asked for.
    void loadFileAddress(std::string_view address, const std::filesystem::path& baseFolder);

    // The delegate is not owned: it clears itself before it goes.
    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    // Carries out one of the few statements the view knows natively, since it runs no
    // scripts: switching long-press callouts and text selection off
    // ("document.body.style.webkitTouchCallout='none'; document.body.style.KhtmlUserSelect='none'"),
    // and setting or removing the body's attribute "orientation" for the page's style sheet
    // ("document.body.setAttribute('orientation', 90);",
    // "document.body.removeAttribute('orientation');"), and switching the address's fragment
    // ("location.hash='page=step2&lang=en'", which sets the fragment's attributes as
    // loadFileAddress() does), each showing the page again. Any other
    // statement is logged and ignored. Gives "": there is no script result.
    std::string stringByEvaluatingJavaScriptFromString(std::string_view statement);
    // Whether the page's text may be selected and long presses show callouts; the view offers
    // neither yet, so this only records what the page asked for.
    bool isSelectionEnabled() const { return m_selectionEnabled; }
    // The body's attribute "orientation" as set by a statement, or none.
    const std::optional<std::string>& bodyOrientation() const { return m_bodyOrientation; }

    // The scroll view the page lies in (scrolling can be turned off there).
    ScrollView& scrollView() const { return *m_scrollView; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);

    // The shown page's address ("file:///…/" for a string loaded in a folder, "about:blank"
    // without one) and title; empty while nothing is shown.
    std::string pageAddress() const;
    std::string title() const;
    std::string shownAddress() const override { return pageAddress(); }
    std::vector<std::pair<std::string, Rect>> linksInWindow() const override;
    const std::filesystem::path& baseFolder() const { return m_baseFolder; }

    void layoutSubviews() override;
    void configure(const InterfaceAttributes& attributes) override;

    // Makes the class known to interface files as "WebView".
    static void registerInterfaceClass();

private:
    friend class WebContentView;

    // A tap at point of the page.
    void tapped(Point point);
    void follow(const std::string& address);
    bool shouldStart(const std::string& address, bool linkClicked);
    // Reads and shows a page file of the base folder, then scrolls to fragment.
    void showFile(const std::filesystem::path& file, const std::string& address, std::string_view fragment);
    void show(std::unique_ptr<web::WebDocument> document);
    // Shows the document again at address, keeping the scroll position.
    void showAgain(const std::string& address);
    // A document of m_html at address, with the body attributes statements and the fragment set.
    std::unique_ptr<web::WebDocument> makeDocument(const std::string& address) const;
    void scrollToFragment(std::string_view fragment);
    // A remote picture of the page arrived: the page is laid out again with its size.
    void pictureArrived();

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<WebContentView> m_contentView;
    // Outlives every document, which asks it for pictures.
    std::unique_ptr<web::WebPictures> m_pictures;
    std::unique_ptr<web::WebDocument> m_document;
    std::filesystem::path m_baseFolder;
    WebViewDelegate* m_delegate = nullptr;
    bool m_opaque = true;
    bool m_selectionEnabled = true;
    std::optional<std::string> m_bodyOrientation;
    // The body attributes of the address's fragment.
    std::vector<std::pair<std::string, std::string>> m_fragmentAttributes;
    // The text of the page shown, for showing it again with other body attributes.
    std::string m_html;
    double m_laidOutHeight = -1;
};

} // namespace ui
