#pragma once

#include "platform/ui/ViewController.h"
#include "social/ads/AdsDevice.h"
#include "social/ads/KRAdsContainerViewDelegate.h"
#include "social/ads/KRAdsScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}

namespace ui {
class Button;
class Image;
} // namespace ui

namespace social {

class KRAdsContainerView;
class KRAdsScreenSource;

// The more-apps screen: the promotional screens of its source as banners in a pager that
// fills the view, one banner per screen in order, the navigation title following the banner
// shown and a banner's link opened through the process's URL opener (which refuses what it
// may not open). The banners are built once, when the view loads, from the screens stored at
// that moment. When the bundle has the picture "base_navigation_button_highlighted.png" the
// screen has a back button of its own that pops it. Main thread only.
class KRAdsViewController : public ui::ViewController, public KRAdsContainerViewDelegate {
public:
    // Pictures (the back button's, its title) come from bundle, which must outlive the screen.
    explicit KRAdsViewController(std::shared_ptr<KRAdsScreenSource> source,
                                 AdsDevice device = currentAdsDevice());
    KRAdsViewController(std::shared_ptr<KRAdsScreenSource> source, AdsDevice device,
                        const foundation::Bundle& bundle);
    ~KRAdsViewController() override;

    static std::shared_ptr<KRAdsViewController> adsViewController(std::shared_ptr<KRAdsScreenSource> source);

    KRAdsContainerView& containerView() const { return *m_containerView; }
    // The screens of the banners, as last loaded.
    const std::vector<KRAdsScreen>& screens() const { return m_screens; }
    AdsDevice device() const { return m_device; }

    void loadView() override;
    // Builds the banners again from the source; the title becomes the first screen's.
    void update();
    void loadBanners();
    // Lay the pager and every banner out for the orientation.
    void layoutPortrait();
    void layoutLandscape();

    // Every orientation on a tablet, only portrait on a phone.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    void containerViewDidShowBannerAtIndex(KRAdsContainerView& pager, int index) override;
    void containerViewDidTouchBannerLinkAtIndex(KRAdsContainerView& pager, int index) override;

    // The navigation-bar buttons: a back button titled text over the back pictures, its
    // title right of the arrow, as the bar's left item calling backNavigationButtonTapped.
    void addBackNavigationButtonWithText(const std::string& text);
    std::shared_ptr<ui::Button> backBarButtonItemWithText(const std::string& text) const;
    // The bundle's back and plain button pictures for the normal (0) or highlighted (1) state,
    // stretching right of a 14-point cap; nullptr when the bundle has none.
    virtual std::shared_ptr<ui::Image> backNavigationButtonImageForState(unsigned state) const;
    virtual std::shared_ptr<ui::Image> navigationButtonImageForState(unsigned state) const;
    // The width of text in the buttons' bold system font of 12 within 120 points (0 for none).
    static double widthForNavigationButtonText(const std::string& text);
    virtual double backButtonTextLeftOffset() const { return 12; }
    virtual double textHorizontalOffset() const { return 6; }
    // Pops the screen (animated).
    virtual void backNavigationButtonTapped();

protected:
    KRAdsViewController(std::string className, std::shared_ptr<KRAdsScreenSource> source, AdsDevice device,
                        const foundation::Bundle& bundle);
    const foundation::Bundle& bundle() const { return m_bundle; }

private:
    std::shared_ptr<ui::Image> bundlePicture(const std::string& fileName) const;
    void layoutForOrientation(ui::InterfaceOrientation orientation);

    std::shared_ptr<KRAdsScreenSource> m_source;
    AdsDevice m_device;
    const foundation::Bundle& m_bundle;
    std::shared_ptr<KRAdsContainerView> m_containerView;
    std::vector<KRAdsScreen> m_screens;
};

} // namespace social
