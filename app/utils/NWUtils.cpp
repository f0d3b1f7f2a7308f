/*
 * Builds small pieces of interface from bundle pictures, user settings and measured text. The
 * button creators all end in styledButton and differ in stretch caps, title inset and extra width.
 * The two row picture methods share cellBackgroundName, and the shorter generateChartImage forms
 * pass null views to the full one. No state is kept between calls, so a setting or a label is read
 * afresh each time.
 */
#include "app/utils/NWUtils.h"

#include "app/utils/ChartSnapshotSource.h"
#include "core/settings/DataSource.h"
#include "core/utils/TimeOfDayText.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace orvelle {
namespace {

constexpr const char* menuImage = "btn_menu.png";
constexpr const char* menuPressedImage = "btn_menu_pressed.png";

// The shared look: a stretched picture, its pressed form, the title in Helvetica-Bold 14
// in dark blue shrinking to fit, as wide as the text + extraWidth but at least the picture.
std::shared_ptr<ui::Button> styledButton(const std::string& text, const std::string& normalImage,
                                         const std::string& highlightedImage, double cap, double topCap,
                                         double leftInset, double extraWidth) {
    auto button = std::make_shared<ui::Button>();
    auto normal = ui::Image::named(normalImage);
    // The picture may be missing: the background is then not set, and the size taken further down
    // falls back to an empty one.
    if (normal)
        button->setBackgroundImage(normal->stretchable(cap, topCap), ui::StateNormal);
    button->setBackgroundImage(ui::Image::named(highlightedImage), ui::StateHighlighted);
    ui::Font font("Helvetica-Bold", 14);
    button->titleLabel().setFont(font);
    button->titleLabel().setAdjustsFontSizeToFitWidth(true);
    button->setTitle(text, ui::StateNormal);
    button->setTitleColor(ui::Color::rgba(0.09, 0.18, 0.29, 1.0), ui::StateNormal);
    button->setTitleEdgeInsets({0, leftInset, 2, 0});
    ui::Size picture = normal ? normal->size() : ui::Size{};
    // The wider of text and picture wins. With extraWidth 30, a 50-point text over a 60-point
    // picture gives 80, while a 20-point text gives 50 and so the picture's 60. The text is
    // measured with the same font the title gets, so the two must change together.
    double width = std::max(font.sizeOfText(text).width + extraWidth, picture.width);
    button->setFrame({0, 0, width, picture.height});
    return button;
}

} // namespace

std::shared_ptr<ui::BarButtonItem> NWUtils::createCustomBarButtonWithText(const std::string& text) {
    return createCustomBarButtonWithText(text, menuImage, menuPressedImage);
}

std::shared_ptr<ui::BarButtonItem>
NWUtils::createCustomBarButtonWithText(const std::string& text, const std::string& normalImage,
                                       const std::string& highlightedImage) {
    // The last four numbers are the caps 15 and 5, a left inset of 4 and 30 points added to the
    // text's width.
    return std::make_shared<ui::BarButtonItem>(
        styledButton(text, normalImage, highlightedImage, 15, 5, 4, 30));
}

std::shared_ptr<ui::Button> NWUtils::createStrechableButtonWithText(const std::string& text) {
    return createStrechableButtonWithText(text, menuImage, menuPressedImage);
}

std::shared_ptr<ui::Button> NWUtils::createStrechableButtonWithText(const std::string& text,
                                                                    const std::string& normalImage,
                                                                    const std::string& highlightedImage) {
    return styledButton(text, normalImage, highlightedImage, 5, 5, 2, 20);
}

// The clock setting is read on each call, so a change shows the next time the text is made.
std::string NWUtils::timeFormattedStringFromDate(foundation::Date date) {
    return timeOfDayText(date, DataSource::data().boolForKey("Clocks24hMode"));
}

int NWUtils::getAdjustedFontSizeForLabel(const ui::Label& label, int maxSize, int minSize) {
    ui::Size bounds = label.bounds().size;
    // Sizes are tried from the top down, so the first that fits is the largest. From 20 to 12 that
    // means 20, 19, 18 and so on. The width only sets where the text wraps; the height decides. If
    // maxSize is below minSize the loop does not run and minSize is the answer.
    for (int size = maxSize; size >= minSize; --size)
        if (label.font().withSize(size).sizeOfText(label.text(), bounds.width).height <= bounds.height)
            return size;
    return minSize;
}

void NWUtils::resizeFontForLabel(ui::Label& label, int maxSize, int minSize) {
    label.setFont(label.font().withSize(getAdjustedFontSizeForLabel(label, maxSize, minSize)));
}

std::shared_ptr<ui::Image> NWUtils::generateChartImage(ChartSnapshotSource& chart, ui::View* bottomView,
                                                       ui::View* leftView) {
    auto snapshot = chart.glToUIImage();
    auto background = ui::Image::named("graph_background.jpg");
    ui::Rect whole{0, 0, chartImageWidth, chartImageHeight};
    // Later pictures cover earlier ones, so the order must stay background, chart, bottom view,
    // left view. A missing background or chart picture is skipped and the rest is still drawn.
    return ui::drawImage(whole.size, 0, [&](ui::GraphicsContext& context) {
        if (background)
            context.drawImage(*background, whole);
        if (snapshot)
            context.drawImage(*snapshot, whole);
        if (bottomView) {
            ui::Size size = bottomView->bounds().size;
            // The view keeps its own size and its lower edge meets the image's: one 40 points high
            // starts at y 343, since 383 - 40 = 343.
            context.drawImage(*bottomView->renderToImage(),
                              {0, chartImageHeight - size.height, size.width, size.height});
        }
        if (leftView) {
            ui::Size size = leftView->bounds().size;
            context.drawImage(*leftView->renderToImage(), {0, 0, size.width, size.height});
        }
    });
}

std::shared_ptr<ui::Image> NWUtils::generateChartImage(ChartSnapshotSource& chart, ui::View* bottomView) {
    return generateChartImage(chart, bottomView, nullptr);
}

std::shared_ptr<ui::Image> NWUtils::generateChartImage(ChartSnapshotSource& chart) {
    return generateChartImage(chart, nullptr, nullptr);
}

std::string NWUtils::cellBackgroundName(int index, int rowCount, bool selected) {
    std::string name;
    // The single row must be tested first, because index 0 also matches the top row. With three
    // rows, index 0 gives the top, 1 the centre and 2 the bottom.
    if (index == 0 && rowCount == 1)
        name = "tabl_1";
    else if (index == 0)
        name = "tabl_top";
    else if (index == rowCount - 1)
        name = "tabl_bottom";
    else
        name = "tabl_centre";
    return name + (selected ? "_pressed.png" : ".png");
}

std::shared_ptr<ui::Image> NWUtils::backgroungDefaultForCellAtIndex(int index, int rowCount) {
    return ui::Image::named(cellBackgroundName(index, rowCount, false));
}

std::shared_ptr<ui::Image> NWUtils::backgroungSelectedForCellAtIndex(int index, int rowCount) {
    return ui::Image::named(cellBackgroundName(index, rowCount, true));
}

std::shared_ptr<ui::View> NWUtils::lineSeparatorView() {
    // With height 1 at y 39 the line is the last point of a 40-point row, and the flexible width
    // lets it follow a row wider than 320.
    auto line = std::make_shared<ui::View>(ui::Rect{0, 39, 320, 1});
    line->setBackgroundColor(ui::Color::rgba(0.64, 0.67, 0.71, 1.0));
    line->setAutoresizingMask(ui::FlexibleWidth);
    return line;
}

std::shared_ptr<ui::Image> NWUtils::imageFromView(ui::View& view) {
    auto picture = view.renderToImage();
    return ui::drawImage({480, 275}, 0, [&](ui::GraphicsContext& context) {
        context.clipToRect({0, 0, 480, 275});
        // The picture keeps its own size and moves up by 45, so the image shows its rows from y 45
        // to 320 (45 + 275). What lies outside is clipped.
        context.drawImage(*picture, {0, -45, picture->size().width, picture->size().height});
    });
}

} // namespace orvelle
