#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "social/ads/AdsDevice.h"
#include "social/ads/KRBannerViewDelegate.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class ScrollView;
} // namespace ui

namespace social {

class KRAdsContainerViewDelegate;
class KRBannerView;

// The more-apps pager: banners side by side in a horizontally paging scroll view, with a
// previous and a next arrow that show only where there is a banner to go to. A page turn,
// by arrow or by finger, ends with the delegate told of the banner shown; while it runs
// both arrows are disabled, so a second tap cannot turn two pages. Main thread only.
class KRAdsContainerView : public ui::View, public ui::ScrollViewDelegate, public KRBannerViewDelegate {
public:
    explicit KRAdsContainerView(AdsDevice device = currentAdsDevice());
    explicit KRAdsContainerView(const ui::Rect& frame, AdsDevice device = currentAdsDevice());
    ~KRAdsContainerView() override;

    // Place the arrows for the orientation, and lay every banner out for it.
    void layoutPortrait();
    void layoutLandscape();
    // Puts the banners side by side in the scroll view and shows the current one (the last
    // one when the current one is gone).
    void updateScrollView();
    void updateButtons();
    // Takes the page the scroll view rests on as the current one and tells the delegate.
    void updateBanner();
    void leftButtonTouched();
    void rightButtonTouched();

    void linkButtonTouchedInBannerView(KRBannerView& banner) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    ui::ScrollView& scrollView() const { return *m_scrollView; }
    ui::Button& leftButton() const { return *m_leftButton; }
    ui::Button& rightButton() const { return *m_rightButton; }
    // The banners in order; their owner appends and removes them, then calls updateScrollView.
    std::vector<std::shared_ptr<KRBannerView>>& bannerViews() { return m_bannerViews; }
    int currentPageIndex() const { return m_currentPageIndex; }
    bool isPaging() const { return m_paging; }
    // The delegate is not owned: it clears itself before it goes.
    KRAdsContainerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRAdsContainerViewDelegate* delegate) { m_delegate = delegate; }

    void layoutSubviews() override;

private:
    void setUp();
    void layoutArrows(double y);
    void page(int direction);

    AdsDevice m_device;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<KRBannerView>> m_bannerViews;
    std::shared_ptr<ui::Button> m_leftButton;
    std::shared_ptr<ui::Button> m_rightButton;
    KRAdsContainerViewDelegate* m_delegate = nullptr;
    bool m_paging = false;
    int m_currentPageIndex = 0;
};

} // namespace social
