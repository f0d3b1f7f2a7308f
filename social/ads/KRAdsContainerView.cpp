/*
 * Lays the banners out as pages of one width in a scroll view and keeps the arrows and the current
 * index in step with its offset. A page turn starts in page() or with a drag, which sets m_paging;
 * the scroll view's callbacks end it in updateBanner(), which reads the index back from the offset
 * and passes it to the delegate. While m_paging is set, layoutSubviews() leaves the scroll view
 * alone. The list of banners is changed from outside, so updateScrollView() must run after each
 * change to place them and bring the index back into range.
 */
#include "social/ads/KRAdsContainerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "social/ads/KRAdsContainerViewDelegate.h"
#include "social/ads/KRBannerView.h"

#include <algorithm>
#include <cmath>

namespace social {
namespace {

// Without its picture the button still exists, with an empty size, so code that uses the arrows
// needs no null check.
std::shared_ptr<ui::Button> arrowButton(std::string_view pictureName, unsigned autoresizing) {
    auto button = std::make_shared<ui::Button>();
    auto picture = ui::Image::named(pictureName);
    button->setBackgroundImage(picture);
    button->setFrame({{0, 0}, picture ? picture->size() : ui::Size{}});
    button->setAutoresizingMask(autoresizing);
    return button;
}

} // namespace

KRAdsContainerView::KRAdsContainerView(AdsDevice device)
    : View(ui::Screen::main().bounds()), m_device(device) {
    setUp();
}

// Sets everything up at the screen's size first and then takes the frame asked for.
KRAdsContainerView::KRAdsContainerView(const ui::Rect& frame, AdsDevice device) : KRAdsContainerView(device) {
    setFrame(frame);
}

// The scroll view and the banners are shared and may outlive the pager, so their plain pointers
// back to it are cleared. A banner that was given another delegate meanwhile keeps it.
KRAdsContainerView::~KRAdsContainerView() {
    m_scrollView->setDelegate(nullptr);
    for (auto& banner : m_bannerViews)
        if (banner->delegate() == this)
            banner->setDelegate(nullptr);
}

void KRAdsContainerView::setUp() {
    bool tablet = m_device == AdsDevice::Tablet;
    m_scrollView = std::make_shared<ui::ScrollView>(bounds());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView);

    m_leftButton = arrowButton(tablet ? "krads_left_ipad.png" : "krads_left.png", ui::FlexibleRightMargin);
    m_leftButton->addAction(ui::TouchUpInside, [this](ui::Control&) { leftButtonTouched(); });
    addSubview(m_leftButton);
    m_rightButton = arrowButton(tablet ? "krads_right_ipad.png" : "krads_right.png", ui::FlexibleLeftMargin);
    m_rightButton->addAction(ui::TouchUpInside, [this](ui::Control&) { rightButtonTouched(); });
    addSubview(m_rightButton);
    layoutPortrait();
}

// Both arrows sit equally far from their edges: on a tablet 768 points wide their centres are at
// 70 and 698.
void KRAdsContainerView::layoutArrows(double y) {
    double width = frame().width();
    m_leftButton->setCenter({m_device == AdsDevice::Tablet ? 70.0 : 30.0, y});
    m_rightButton->setCenter({width - (m_device == AdsDevice::Tablet ? 70.0 : 30.0), y});
}

void KRAdsContainerView::layoutPortrait() {
    // On a phone the height is 146, or 174 on a 568-point screen.
    layoutArrows(m_device == AdsDevice::Tablet ? 450 : 146 + tallScreenOffset());
    for (auto& banner : m_bannerViews)
        banner->layoutPortrait();
}

void KRAdsContainerView::layoutLandscape() {
    layoutArrows(m_device == AdsDevice::Tablet ? 230 : 146 + tallScreenOffset());
    for (auto& banner : m_bannerViews)
        banner->layoutLandscape();
}

void KRAdsContainerView::updateScrollView() {
    ui::Rect area = bounds();
    double width = area.width(), height = area.height();
    m_scrollView->setFrame(area);
    // Three banners at a width of 320 make a content width of 960, with the banners at 0, 320 and
    // 640.
    m_scrollView->setContentSize({width * double(m_bannerViews.size()), height});
    for (std::size_t i = 0; i < m_bannerViews.size(); ++i) {
        m_bannerViews[i]->setFrame({double(i) * width, 0, width, height});
        // A banner already in the scroll view is only moved, not added again.
        if (m_bannerViews[i]->superview() != m_scrollView.get())
            m_scrollView->addSubview(m_bannerViews[i]);
    }
    // Fewer banners than before: the last one is shown, not a page past the end.
    int last = std::max(int(m_bannerViews.size()) - 1, 0);
    m_currentPageIndex = std::clamp(m_currentPageIndex, 0, last);
    m_scrollView->setContentOffset({m_currentPageIndex * width, 0});
    updateButtons();
}

// With three pages of 320, offset 0 hides the left arrow and offset 640 the right one, since 640 +
// 320 reaches 960. Without banners both are hidden.
void KRAdsContainerView::updateButtons() {
    double offset = m_scrollView->contentOffset().x;
    m_leftButton->setHidden(offset <= 0);
    m_rightButton->setHidden(offset + bounds().width() >= m_scrollView->contentSize().width);
    m_leftButton->setEnabled(true);
    m_rightButton->setEnabled(true);
}

// Direction is -1 or 1. The target is not checked against the ends; it relies on the arrow there
// being hidden. Finger scrolling stays off until the animation's end callback, so a drag cannot
// interrupt the turn.
void KRAdsContainerView::page(int direction) {
    m_scrollView->setScrollEnabled(false);
    m_paging = true;
    m_leftButton->setEnabled(false);
    m_rightButton->setEnabled(false);
    ui::Point offset = m_scrollView->contentOffset();
    m_scrollView->setContentOffset({offset.x + direction * bounds().width(), offset.y}, true);
}

void KRAdsContainerView::leftButtonTouched() {
    page(-1);
}

void KRAdsContainerView::rightButtonTouched() {
    page(1);
}

void KRAdsContainerView::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    updateBanner();
    m_scrollView->setScrollEnabled(true);
}

void KRAdsContainerView::scrollViewWillBeginDragging(ui::ScrollView&) {
    m_paging = true;
    m_leftButton->setEnabled(false);
    m_rightButton->setEnabled(false);
}

void KRAdsContainerView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
    // A drag released right on a page does not move on: it ends here.
    if (!willDecelerate)
        scrollViewDidEndDecelerating(*m_scrollView);
}

void KRAdsContainerView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    updateBanner();
    m_scrollView->setScrollEnabled(true);
}

void KRAdsContainerView::updateBanner() {
    // Cleared before the delegate is told, so a layout that follows from its answer is carried out
    // again.
    m_paging = false;
    double width = bounds().width();
    // Before the first layout the pager has no width: it shows the first banner.
    m_currentPageIndex = width > 0 ? int(std::floor(m_scrollView->contentOffset().x / width)) : 0;
    updateButtons();
    if (m_delegate)
        m_delegate->containerViewDidShowBannerAtIndex(*this, m_currentPageIndex);
}

void KRAdsContainerView::linkButtonTouchedInBannerView(KRBannerView& banner) {
    // A banner does not know its position, so it is found by identity; one no longer in the list
    // is ignored.
    auto found = std::find_if(m_bannerViews.begin(), m_bannerViews.end(),
                              [&](auto& each) { return each.get() == &banner; });
    if (found != m_bannerViews.end() && m_delegate)
        m_delegate->containerViewDidTouchBannerLinkAtIndex(*this, int(found - m_bannerViews.begin()));
}

void KRAdsContainerView::layoutSubviews() {
    // During a turn m_currentPageIndex is still the old page, and updateScrollView() would set the
    // offset back to it.
    if (!m_paging)
        updateScrollView();
}

} // namespace social
