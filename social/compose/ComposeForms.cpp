/*
 * Places and styles the widgets of a compose screen for tablet or phone, working through the
 * screen's accessors and keeping no state of its own. The tablet form is laid out in one call. The
 * phone form is split: one call sets the fonts, pictures and fixed places, and another places the
 * title, panel and text view. Both read the width of the screen's view, so that view and its
 * labels have to be set up first.
 */
#include "social/compose/ComposeForms.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "social/compose/KRComposeScreen.h"
#include "social/views/KRUILabelAdditions.h"

namespace social::compose_forms {
namespace {

constexpr double publishWidth = 220;
constexpr double phonePublishY = 380;
constexpr double plainButtonHeight = 44;

// The publish button 220 wide and as high as its picture, centred at y.
void placePublishButton(KRComposeScreen& screen, double y) {
    ui::Button& button = screen.publishButton();
    auto background = button.backgroundImage();
    // The height comes from the background picture, so a background has to be set before this
    // runs; without one the button is 44 high. On a view 320 wide, x is (320 - 220) / 2 = 50.
    double height = background ? background->size().height : plainButtonHeight;
    button.setFrame({(screen.view().bounds().width() - publishWidth) / 2, y, publishWidth, height});
}

} // namespace

// Keeps the label's origin and width and replaces only its height, so the width and font must be
// set before the call. It can be repeated whenever the text or the width changes.
void fitDescription(KRComposeScreen& screen) {
    ui::Label& description = screen.descriptionLabel();
    ui::Rect frame = description.frame();
    description.setFrame({frame.origin, {frame.width(), KRUILabelAdditions::contentHeight(description)}});
}

std::shared_ptr<ui::ImageView> layOutTabletForm(KRComposeScreen& screen, std::string_view thumbnailName) {
    double width = screen.view().bounds().width();
    screen.titleLabel().setFrame({20, 10, width - 40, 40});
    screen.titleLabel().setFont(ui::Font::boldSystemFont(20));
    ui::Rect panel{20, screen.titleLabel().frame().maxY() + 10, width - 40, 180};
    if (auto picture = ui::Image::named("support_comment_panel.png"))
        screen.panelImageView().setImage(picture->stretchable(20, 20));
    screen.panelImageView().setFrame(panel);
    screen.textView().setFrame(panel);

    auto thumbnail = std::make_shared<ui::ImageView>(ui::Image::named(thumbnailName));
    // The panel ends at 60 + 180 = 240, where the thumbnail starts; its size is left as the image
    // view made it.
    thumbnail->setFrame({{0, panel.maxY()}, thumbnail->frame().size});
    thumbnail->setOutletName("thumbnailImageView");
    screen.view().addSubview(thumbnail);

    screen.nameLabel().setFrame({200, 300, width - 128, 36});
    screen.nameLabel().setFont(ui::Font::boldSystemFont(18));
    // The height of 0 is a placeholder: fitDescription sets the real one once the font below is
    // known.
    screen.descriptionLabel().setFrame({200, screen.nameLabel().frame().maxY(), 320, 0});
    screen.descriptionLabel().setFont(ui::Font::systemFont(18));
    fitDescription(screen);

    // Set before placePublishButton, which takes the button's height from this picture. If the
    // picture can't be found, the button keeps the background it had.
    if (auto picture = ui::Image::named("food_button_normal.png"))
        screen.publishButton().setBackgroundImage(picture->stretchable(10, 0));
    screen.publishButton().titleLabel().setFont(ui::Font::boldSystemFont(16));
    placePublishButton(screen, 480);
    return thumbnail;
}

void layOutPhoneForm(KRComposeScreen& screen, const PhoneLook& look) {
    double width = screen.view().bounds().width();
    screen.titleLabel().setFont(ui::Font::boldSystemFont(17));
    screen.titleLabel().setShadowColor(ui::Color::black());
    screen.titleLabel().setShadowOffset({0, 1});
    if (auto picture = ui::Image::named(look.panel))
        screen.panelImageView().setImage(picture->stretchable(look.panelLeftCap, look.panelTopCap));
    screen.textView().setFont(ui::Font("HelveticaNeue", 15));

    // Starting at 118 with a width of W - 128 leaves 10 free at the right: on a width of 320 the
    // label is 192 wide and ends at 310.
    screen.nameLabel().setFrame({118, 200, width - 128, 36});
    screen.nameLabel().setFont(ui::Font::boldSystemFont(15));
    ui::Label& description = screen.descriptionLabel();
    description.setFrame({118, screen.nameLabel().frame().maxY(), width - 128, 0});
    description.setFont(ui::Font("HelveticaNeue", 14));
    description.setTextColor(ui::Color::whiteColor());
    description.setShadowColor(ui::Color::black());
    description.setShadowOffset({0, 1});
    fitDescription(screen);

    // A look without a background and a picture that can't be found end alike: the button's
    // background stays as it was.
    if (look.publishBackground) {
        if (auto picture = ui::Image::named(*look.publishBackground))
            screen.publishButton().setBackgroundImage(picture->stretchable(look.publishCap, 0));
    }
    screen.publishButton().titleLabel().setFont(ui::Font::boldSystemFont(15));
    placePublishButton(screen, phonePublishY);
}

void placePhoneForm(KRComposeScreen& screen) {
    double width = screen.view().bounds().width();
    screen.titleLabel().setFrame({10, 8, width - 20, 30});
    // The title ends at 8 + 30 = 38, so the panel runs from 44 to 194, just above the name label
    // at 200.
    ui::Rect panel{10, screen.titleLabel().frame().maxY() + 6, width - 20, 150};
    screen.panelImageView().setFrame(panel);
    screen.textView().setFrame(panel.insetBy(4, 4));
    // Measured again here because the description's text may have changed since the form was laid
    // out.
    fitDescription(screen);
}

} // namespace social::compose_forms
