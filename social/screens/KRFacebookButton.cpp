/*
 * Builds the login button from a background picture, a localized title and a logo. The button
 * method loads the pictures for the idiom, measures the title in the label's font and lets
 * layoutFor work out both frames from plain sizes, without touching a view. The button takes the
 * size of its background, and the title and logo are placed inside that.
 */
#include "social/screens/KRFacebookButton.h"

#include "core/localization/KRNSBundleAdditions.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEngine.h"

#include <cmath>

namespace social {

namespace {

constexpr double labelHeight = 26;
constexpr double logoSpacing = 10;

// Rounds down, also below zero, where a plain cast would round towards zero.
long whole(double value) {
    return static_cast<long>(std::floor(value));
}

} // namespace

KRFacebookButton::Layout KRFacebookButton::layoutFor(ui::Size picture, double textWidth, ui::Size logo) {
    // Whole numbers keep the label's frame on whole points. A 300 by 50 picture, a title 120.7
    // wide and a 20 by 20 logo give text 120 and group 150, so the label starts at x 75 and y 12.
    // The logo starts at x 205 and ends at 225, leaving 75 on both sides.
    long text = whole(textWidth);
    long group = whole(double(text) + logo.width + logoSpacing);
    double labelX = double((whole(picture.width) - group) / 2);
    double labelY = double((whole(picture.height) - long(labelHeight)) / 2);
    ui::Rect label(labelX, labelY, double(text), labelHeight);
    // The logo sits two points above the vertical centre: (50 - 20) / 2 - 2 is 13 in the example
    // above.
    double logoY = double((whole(picture.height) - whole(logo.height)) / 2 - 2);
    return {label, ui::Rect(label.maxX() + logoSpacing, logoY, logo.width, logo.height)};
}

std::shared_ptr<KRFacebookButton> KRFacebookButton::button(Idiom idiom) {
    // Only Pad gets the tablet pictures and the smaller font; Unknown is treated like Phone.
    bool pad = idiom == Idiom::Pad;
    auto background = ui::Image::named(pad ? "fb_button_ipad.png" : "fb_button.png");
    auto logoImage = ui::Image::named(pad ? "fb_logo_ipad.png" : "fb_logo.png");
    ui::Font font = ui::Font::systemFont(pad ? 16 : 18);

    auto made = std::make_shared<KRFacebookButton>();
    made->setBackgroundImage(background);
    // A picture that cannot be loaded counts as zero in size. Without a background the button's
    // own frame is empty too.
    ui::Size picture = background ? background->size() : ui::Size{0, 0};
    made->setFrame(ui::Rect(0, 0, picture.width, picture.height));

    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::rgba(197 / 255.0, 212 / 255.0, 1));
    label->setShadowColor(ui::Color::black());
    label->setShadowOffset({0, 1});
    label->setFont(font);
    label->setText(orvelle::KRNSBundleAdditions::krLocalizedStringForKey(
        foundation::Bundle::main(), "LoginButtonTitle", {}, "Localizable_KRFacebook"));
    ui::TextStyle style;
    style.font = font;
    // The title must be measured in the font the label draws with, and after its text is set, or
    // the frame would not fit the words.
    double textWidth = ui::TextEngine::measure(label->text(), style, 0).width;
    ui::Size logoSize = logoImage ? logoImage->size() : ui::Size{0, 0};
    Layout layout = layoutFor(picture, textWidth, logoSize);
    // With every margin flexible and neither dimension so, a resized button moves the title and
    // logo but does not stretch them.
    constexpr unsigned allMargins =
        ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin;
    label->setFrame(layout.label);
    label->setAutoresizingMask(allMargins);

    auto logo = std::make_shared<ui::ImageView>(logoImage);
    logo->setFrame(layout.logo);
    logo->setAutoresizingMask(allMargins);
    made->addSubview(label);
    made->addSubview(logo);
    return made;
}

} // namespace social
