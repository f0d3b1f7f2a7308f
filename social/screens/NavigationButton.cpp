/*
 * Measures titles and builds the buttons that show them. The measuring and the button's label take
 * their font from the same function, so a width computed from the text fits the title drawn later.
 * A caller adds its insets to the measured width and passes both to navigationButton();
 * backNavigationButton() does that sum itself and then changes the alignment.
 */
#include "social/screens/NavigationButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace social {
namespace {

constexpr double maximumTextWidth = 120;

ui::Font navigationButtonFont() {
    return ui::Font::boldSystemFont(12);
}

} // namespace

double navigationButtonTextWidth(const std::string& text) {
    if (text.empty())
        return 0;
    ui::TextStyle style;
    style.font = navigationButtonFont();
    style.lineBreak = ui::LineBreakMode::WordWrap;
    style.lines = 0;
    return ui::TextEngine::measure(text, style, maximumTextWidth).width;
}

std::shared_ptr<ui::Button> navigationButton(const std::string& text,
                                             const std::shared_ptr<ui::Image>& normal,
                                             const std::shared_ptr<ui::Image>& highlighted,
                                             const ui::EdgeInsets& insets, double width) {
    auto button = std::make_shared<ui::Button>();
    button->titleLabel().setFont(navigationButtonFont());
    button->setTitle(text);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundImage(normal);
    button->setBackgroundImage(highlighted, ui::StateHighlighted);
    button->setTitleEdgeInsets(insets);
    // The picture gives the height, so a button without a normal picture is 0 high and keeps the
    // width asked for. With a picture 44 wide, a requested width of 30 becomes 44.
    double height = normal ? normal->size().height : 0;
    if (normal)
        width = std::max(width, normal->size().width);
    button->setFrame(ui::Rect(0, 0, width, height));
    return button;
}

std::shared_ptr<ui::Button> backNavigationButton(const std::string& text,
                                                 const std::shared_ptr<ui::Image>& normal,
                                                 const std::shared_ptr<ui::Image>& highlighted,
                                                 double leftOffset, double rightOffset) {
    // Offsets of 15 and 10 around a text 43.7 wide give floor(25 + 43) = 68, before the picture's
    // width is applied as the minimum.
    double width = std::floor(leftOffset + rightOffset + std::floor(navigationButtonTextWidth(text)));
    auto button = navigationButton(text, normal, highlighted, {0, leftOffset, 0, rightOffset}, width);
    button->titleLabel().setTextAlignment(ui::TextAlignment::Right);
    return button;
}

} // namespace social
