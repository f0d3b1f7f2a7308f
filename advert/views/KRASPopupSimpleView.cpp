/*
 * Shows a popup's page in a web view, with a spinner and a close button laid over it. A load
 * clears the loaded flag and starts the spinner; the web view's finish or failure callback stops
 * it, and finishing also sets the flag and switches selection off. Close taps and tapped links go
 * to the owner through a bare pointer, once it says it answers them.
 */
#include "advert/views/KRASPopupSimpleView.h"

#include "advert/views/KRASPopupSimpleViewDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/web/WebView.h"

#include <filesystem>

namespace advert {

KRASPopupSimpleView::KRASPopupSimpleView(KRASPopupSimpleViewDelegate* delegate)
    : m_delegate(delegate), m_webView(std::make_shared<ui::WebView>()),
      m_activityView(
          std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge)),
      m_closeButton(std::make_shared<ui::Button>()) {
    m_closeButton->setImage(ui::Image::named(closeNormalImage), ui::StateNormal);
    m_closeButton->setImage(ui::Image::named(closePressedImage), ui::StateHighlighted);
    m_closeButton->titleLabel().setFont(ui::Font::boldSystemFont(12));
    // The action holds a bare this; a shared pointer would tie view, button and action into a
    // cycle that never frees them.
    m_closeButton->addAction(
        ui::TouchUpInside, [this](auto&&...) { closeTap(); }, "closeTap");
    m_webView->setFrame(frame());
    m_webView->setDelegate(this);
    m_webView->scrollView().setScrollEnabled(false);
    m_activityView->setHidden(true);
    m_activityView->setHidesWhenStopped(true);
    m_activityView->setTransform(ui::AffineTransform::scale(2, 2));
    // Both are children of the web view, so they lie above the page and layoutSubviews places them
    // by the web view's bounds.
    m_webView->addSubview(m_activityView);
    m_webView->addSubview(m_closeButton);
    addSubview(m_webView);
}

KRASPopupSimpleView::~KRASPopupSimpleView() {
    // The web view is held by shared pointer and may outlive this object, so its callbacks must be
    // cut off first.
    m_webView->setDelegate(nullptr);
}

void KRASPopupSimpleView::layoutSubviews() {
    m_webView->setFrame(bounds());
    ui::Size closeSize;
    if (auto image = m_closeButton->image(ui::StateNormal))
        closeSize = image->size();
    // With a web view 540 wide and an image 30 wide, x is 540 - 13 - 30 = 497. Without an image
    // the button has no size. The web view's frame must be set before this, as its bounds are read
    // here.
    m_closeButton->setFrame(ui::Rect{m_webView->bounds().size.width - closeInset - closeSize.width,
                                     closeInset, closeSize.width, closeSize.height});
    m_activityView->sizeToFit();
    m_activityView->setCenter(
        ui::Point{m_webView->bounds().size.width / 2, m_webView->bounds().size.height / 2});
}

void KRASPopupSimpleView::load(const std::string& html) {
    m_isLoaded = false;
    m_activityView->startAnimating();
    m_webView->loadHTMLString(html, {});
}

void KRASPopupSimpleView::loadPath(const std::string& path) {
    m_isLoaded = false;
    m_activityView->startAnimating();
    std::filesystem::path file(path);
    m_webView->loadFile(file, file.parent_path());
}

void KRASPopupSimpleView::closeEnabled(bool enabled) {
    m_closeButton->setHidden(!enabled);
}

void KRASPopupSimpleView::updateWebOrientation(bool landscape) {
    // The mark sits on the body of the current page, so a page loaded later starts without it.
    m_webView->stringByEvaluatingJavaScriptFromString(landscape
                                                          ? "document.body.setAttribute('orientation', 90);"
                                                          : "document.body.removeAttribute('orientation');");
}

void KRASPopupSimpleView::disableSelection() {
    m_webView->stringByEvaluatingJavaScriptFromString(
        "document.body.style.webkitTouchCallout='none'; document.body.style.KhtmlUserSelect='none'");
}

void KRASPopupSimpleView::closeTap() {
    if (m_delegate && m_delegate->answersHandleClose())
        m_delegate->handleClose();
}

bool KRASPopupSimpleView::webViewShouldStartLoad(ui::WebView&, const ui::WebRequest& request) {
    // Just a clicked link with an owner that answers is held back; the load begun by load or
    // loadPath is no click and must pass, or the page would stay blank.
    if (request.navigationType != ui::WebNavigationType::LinkClicked || !m_delegate ||
        !m_delegate->answersHandleURL())
        return true;
    m_delegate->handleURL(request.url);
    return false;
}

void KRASPopupSimpleView::webViewDidFinishLoad(ui::WebView&) {
    m_isLoaded = true;
    m_activityView->stopAnimating();
    // Once the page is in place, on the next turn as the page's own handlers would.
    std::weak_ptr<ui::View> weak = shared_from_this();
    // The weak pointer lets a popup closed before that turn go, instead of keeping it alive for
    // the script.
    foundation::RunLoop::main().post([weak] {
        if (auto view = std::static_pointer_cast<KRASPopupSimpleView>(weak.lock()))
            view->disableSelection();
    });
}

void KRASPopupSimpleView::webViewDidFailLoad(ui::WebView&, const foundation::Error&) {
    // The loaded flag stays false from the start of the load; stopping also hides the spinner,
    // through hidesWhenStopped.
    m_activityView->stopAnimating();
}

} // namespace advert
