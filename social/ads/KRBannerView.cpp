/*
 * Builds a banner's views once, in setUp(), then fills and moves them as the pager asks. The
 * device chosen at construction decides the shape: a tablet gets a web view and two full layouts,
 * a phone a label and one fixed arrangement shifted by the tall-screen offset. The layout methods
 * show whichever stored picture belongs to their orientation, so a picture set afterwards appears
 * only at the next layout call. A tap travels from the link button through linkButtonTouched() to
 * the delegate.
 */
#include "social/ads/KRBannerView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/web/WebView.h"
#include "social/ads/KRBannerViewDelegate.h"
#include "social/views/KRUILabelAdditions.h"

namespace social {
namespace {

// 1,048,576 bytes, the limit handed to File::read for the description page.
constexpr std::size_t maximumTemplateSize = 1 << 20;

// Gives the button the size of its picture at the origin, because the layouts later set only its
// centre. Without a picture the button gets an empty size.
std::shared_ptr<ui::Image> sizedButtonPicture(ui::Button& button, std::string_view name) {
    auto picture = ui::Image::named(name);
    button.setBackgroundImage(picture);
    button.setFrame({{0, 0}, picture ? picture->size() : ui::Size{}});
    return picture;
}

} // namespace

KRBannerView::KRBannerView(AdsDevice device) : View(ui::Screen::main().bounds()), m_device(device) {
    setUp();
}

// The delegated constructor has already built the views from the screen's bounds, so the phone
// widths computed in setUp() come from the screen and not from this frame.
KRBannerView::KRBannerView(const ui::Rect& frame, AdsDevice device) : KRBannerView(device) {
    setFrame(frame);
}

KRBannerView::~KRBannerView() = default;

void KRBannerView::setUp() {
    bool tablet = m_device == AdsDevice::Tablet;
    // The offset moves the phone's views down and picks the taller background; an offset of 44
    // would put the picture's top at 73 instead of 29. The tablet keeps 0, as its layouts use
    // their own coordinates.
    double o = tablet ? 0 : tallScreenOffset();
    double width = bounds().width();

    m_backgroundImageView = std::make_shared<ui::ImageView>(bounds());
    m_backgroundImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_backgroundImageView->setContentMode(ui::ContentMode::Top);
    m_backgroundImageView->setImage(ui::Image::named(o > 0 ? "krads_back-568h.jpg" : "krads_back.jpg"));
    addSubview(m_backgroundImageView);

    m_imageView = std::make_shared<ui::ImageView>(ui::Rect(64, 29 + o, 190, 273));
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);

    m_linkButton = std::make_shared<ui::Button>();
    sizedButtonPicture(*m_linkButton, tablet ? "krads_link_ipad.png" : "krads_link.png");
    // The action holds a plain pointer to the banner rather than a shared one, so the button does
    // not keep its owner alive.
    m_linkButton->addAction(ui::TouchUpInside, [this](ui::Control&) { linkButtonTouched(); });
    addSubview(m_linkButton);

    m_titleLabel = std::make_shared<ui::Label>();
    m_titleLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    m_titleLabel->setTextColor(ui::Color::rgba(1.0, 81.0 / 255, 0, 1.0));
    m_titleLabel->setShadowColor(ui::Color::black());
    m_titleLabel->setShadowOffset({0, 2});
    addSubview(m_titleLabel);

    if (tablet) {
        m_titleLabel->setFont(ui::Font::boldSystemFont(32));
        m_webView = std::make_shared<ui::WebView>();
        m_webView->setBackgroundColor(ui::Color::clear());
        m_webView->setUserInteractionEnabled(false);
        m_webView->setOpaque(false);
        m_webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        addSubview(m_webView);
    } else {
        m_titleLabel->setFrame({10, 322 + o, width - 20, 22});
        m_titleLabel->setFont(ui::Font::boldSystemFont(18));
        m_linkButton->setCenter({240, 304 + o});
        // The height starts at 0 and stays so until setDescription() fits it to the text.
        m_descriptionLabel =
            std::make_shared<ui::Label>(ui::Rect(10, m_titleLabel->frame().maxY() + o, width - 20, 0));
        m_descriptionLabel->setAutoresizingMask(ui::FlexibleWidth);
        m_descriptionLabel->setBackgroundColor(ui::Color::clear());
        m_descriptionLabel->setTextColor(ui::Color::whiteColor());
        m_descriptionLabel->setShadowColor(ui::Color::black());
        m_descriptionLabel->setShadowOffset({0, 2});
        m_descriptionLabel->setFont(ui::Font::systemFont(13));
        // No limit on lines and wrapping at words match the style in contentHeightForWidth(); a
        // different setting here would make the measured height wrong for the drawn text.
        m_descriptionLabel->setNumberOfLines(0);
        m_descriptionLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
        addSubview(m_descriptionLabel);
    }
    // Must come last: it uses the views created above, on a tablet the web view too. No picture
    // has been set yet, so the picture view starts empty.
    layoutPortrait();
}

void KRBannerView::layoutPortrait() {
    m_imageView->setImage(m_portraitImage);
    if (m_device != AdsDevice::Tablet)
        return;
    // The bounds are read at the call, so they must already be those of the new orientation. At
    // 768 by 1024 the web view is 688 wide and runs from 834 to 1004, 20 above the bottom edge.
    double width = bounds().width(), height = bounds().height();
    m_backgroundImageView->setImage(ui::Image::named("krads_back_portrait.jpg"));
    m_linkButton->setCenter({590, 700});
    m_imageView->setFrame({133, 44, 500, 654});
    m_titleLabel->setFrame({40, 720, width - 80, 46});
    m_webView->setFrame({40, height - 190, width - 80, 170});
}

void KRBannerView::layoutLandscape() {
    m_imageView->setImage(m_landscapeImage);
    if (m_device != AdsDevice::Tablet)
        return;
    // At 1024 by 768 the web view is 824 wide and runs from 578 to 748, and the 560 wide picture
    // at 232 is centred on 512.
    double width = bounds().width(), height = bounds().height();
    m_backgroundImageView->setImage(ui::Image::named("krads_back_landscape.jpg"));
    m_linkButton->setCenter({770, 450});
    m_imageView->setFrame({232, 39, 560, 409});
    m_titleLabel->setFrame({100, 470, width - 200, 46});
    m_webView->setFrame({100, height - 190, width - 200, 170});
}

void KRBannerView::setTitle(std::string title) {
    m_titleLabel->setText(std::move(title));
}

std::string KRBannerView::descriptionPage(std::string_view pageTemplate, std::string_view description) {
    std::string page(pageTemplate);
    // Two characters are replaced, the length of the placeholder: "<p>%@</p>" with "Play" becomes
    // "<p>Play</p>".
    if (auto place = page.find("%@"); place != std::string::npos)
        page.replace(place, 2, description);
    return page;
}

void KRBannerView::setDescription(const std::string& description) {
    if (m_device != AdsDevice::Tablet) {
        // The text goes in before measuring, since contentHeight() reads it from the label
        // together with the current width. Only the height changes; an empty text collapses the
        // label to 0.
        m_descriptionLabel->setText(description);
        ui::Rect frame = m_descriptionLabel->frame();
        frame.size.height = KRUILabelAdditions::contentHeight(*m_descriptionLabel);
        m_descriptionLabel->setFrame(frame);
        return;
    }
    auto& bundle = foundation::Bundle::main();
    std::string pageTemplate;
    if (auto path = bundle.pathForResource("krads", "html")) {
        if (auto bytes = foundation::File::read(*path, maximumTemplateSize))
            pageTemplate.assign(bytes->begin(), bytes->end());
        else
            foundation::logf("Banner: cannot read the description page: {}", bytes.error().message());
    } else {
        foundation::log("Banner: the bundle has no krads.html");
    }
    // The template is read anew at each call. If it could not be read it is empty and has no
    // placeholder, so a blank page is loaded and the description is not shown. The resource path
    // is the base for the page's relative references.
    m_webView->loadHTMLString(descriptionPage(pageTemplate, description), bundle.resourcePath());
}

void KRBannerView::linkButtonTouched() {
    if (m_delegate)
        m_delegate->linkButtonTouchedInBannerView(*this);
}

// Only the background follows the bounds here; the other views wait for layoutPortrait() or
// layoutLandscape().
void KRBannerView::layoutSubviews() {
    m_backgroundImageView->setFrame(bounds());
}

} // namespace social
