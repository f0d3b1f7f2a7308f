#pragma once

#include "platform/ui/View.h"
#include "social/ads/AdsDevice.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class WebView;
} // namespace ui

namespace social {

class KRBannerViewDelegate;

// One banner of the more-apps pager, as large as the screen: a background picture, the
// promotional picture of the current orientation, a title, a description and a link button.
// On a tablet the description is the bundle's page "krads.html" with the text in place of
// its one "%@", shown transparent and untouchable; on a phone it is a label as high as its
// text. Main thread only.
class KRBannerView : public ui::View {
public:
    explicit KRBannerView(AdsDevice device = currentAdsDevice());
    explicit KRBannerView(const ui::Rect& frame, AdsDevice device = currentAdsDevice());
    ~KRBannerView() override;

    AdsDevice device() const { return m_device; }
    // Show the picture of the orientation and, on a tablet, place the views for it.
    void layoutPortrait();
    void layoutLandscape();
    void setTitle(std::string title);
    void setDescription(const std::string& description);
    // Tells the delegate (see the link button's tap).
    void linkButtonTouched();
    // The page of a description: pageTemplate with its first "%@" replaced by description as
    // it is (any other "%" stays as written); without "%@" the template unchanged.
    static std::string descriptionPage(std::string_view pageTemplate, std::string_view description);

    const std::shared_ptr<ui::Image>& portraitImage() const { return m_portraitImage; }
    void setPortraitImage(std::shared_ptr<ui::Image> image) { m_portraitImage = std::move(image); }
    const std::shared_ptr<ui::Image>& landscapeImage() const { return m_landscapeImage; }
    void setLandscapeImage(std::shared_ptr<ui::Image> image) { m_landscapeImage = std::move(image); }
    // The delegate is not owned: it clears itself before it goes.
    KRBannerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRBannerViewDelegate* delegate) { m_delegate = delegate; }

    ui::ImageView& backgroundImageView() const { return *m_backgroundImageView; }
    ui::ImageView& imageView() const { return *m_imageView; }
    ui::Button& linkButton() const { return *m_linkButton; }
    ui::Label& titleLabel() const { return *m_titleLabel; }
    // The tablet's description page, or nullptr on a phone.
    ui::WebView* webView() const { return m_webView.get(); }
    // The phone's description label, or nullptr on a tablet.
    ui::Label* descriptionLabel() const { return m_descriptionLabel.get(); }

    void layoutSubviews() override;

private:
    void setUp();

    AdsDevice m_device;
    std::shared_ptr<ui::ImageView> m_backgroundImageView;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::Button> m_linkButton;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::WebView> m_webView;
    std::shared_ptr<ui::Label> m_descriptionLabel;
    std::shared_ptr<ui::Image> m_portraitImage;
    std::shared_ptr<ui::Image> m_landscapeImage;
    KRBannerViewDelegate* m_delegate = nullptr;
};

} // namespace social
