#include "advert/views/KRASPopupSimpleView.h"

#include "advert/views/KRASPopupSimpleViewDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace advert {

KRASPopupSimpleView::KRASPopupSimpleView(KRASPopupSimpleViewDelegate* delegate)
    : m_delegate(delegate), m_webView(std::make_shared<ui::View>()),
      m_activityView(
          std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge)),
      m_closeButton(std::make_shared<ui::Button>()) {
    m_closeButton->setImage(ui::Image::named(closeNormalImage), ui::StateNormal);
    m_closeButton->setImage(ui::Image::named(closePressedImage), ui::StateHighlighted);
    m_closeButton->titleLabel().setFont(ui::Font::boldSystemFont(12));
    m_closeButton->addAction(
        ui::TouchUpInside, [this](auto&&...) { closeTap(); }, "closeTap");
    m_webView->setFrame(frame());
    m_activityView->setHidden(true);
    m_activityView->setHidesWhenStopped(true);
    m_activityView->setTransform(ui::AffineTransform::scale(2, 2));
    m_webView->addSubview(m_activityView);
    m_webView->addSubview(m_closeButton);
    addSubview(m_webView);
}

KRASPopupSimpleView::~KRASPopupSimpleView() = default;

void KRASPopupSimpleView::layoutSubviews() {
    m_webView->setFrame(bounds());
    ui::Size closeSize;
    if (auto image = m_closeButton->image(ui::StateNormal))
        closeSize = image->size();
    m_closeButton->setFrame(ui::Rect{m_webView->bounds().size.width - closeInset - closeSize.width,
                                     closeInset, closeSize.width, closeSize.height});
    m_activityView->sizeToFit();
    m_activityView->setCenter(
        ui::Point{m_webView->bounds().size.width / 2, m_webView->bounds().size.height / 2});
}

void KRASPopupSimpleView::load(const std::string& html) {
    m_isLoaded = false;
    m_activityView->startAnimating();
    m_html = html;
}

void KRASPopupSimpleView::loadPath(const std::string&) {
    m_isLoaded = false;
    m_activityView->startAnimating();
}

void KRASPopupSimpleView::closeEnabled(bool enabled) {
    m_closeButton->setHidden(!enabled);
}

void KRASPopupSimpleView::updateWebOrientation(bool) {}

void KRASPopupSimpleView::closeTap() {
    if (m_delegate && m_delegate->answersHandleClose())
        m_delegate->handleClose();
}

void KRASPopupSimpleView::webViewDidFinishLoad() {
    m_isLoaded = true;
    m_activityView->stopAnimating();
}

void KRASPopupSimpleView::webViewDidFailLoad() {
    m_activityView->stopAnimating();
}

} // namespace advert
