#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <string>

namespace ui {
class BarButtonItem;
class Button;
class Image;
class Label;
class View;
} // namespace ui

namespace orvelle {

class ChartSnapshotSource;

// Helpers shared by the screens: bar buttons and stretchable buttons in the program's style,
// the time of day as the user set the clock, font fitting for labels, the chart's share image
// and the pictures of grouped-table rows. Main thread only.
class NWUtils {
public:
    // The share image's size in points.
    static constexpr double chartImageWidth = 748;
    static constexpr double chartImageHeight = 383;

    // A bar item whose custom view is a button titled text over "btn_menu.png" (stretched,
    // caps 15 and 5; "btn_menu_pressed.png" while pressed), as wide as the text + 30 but at
    // least the picture. Callers add their action to the button.
    static std::shared_ptr<ui::BarButtonItem> createCustomBarButtonWithText(const std::string& text);
    static std::shared_ptr<ui::BarButtonItem>
    createCustomBarButtonWithText(const std::string& text, const std::string& normalImage,
                                  const std::string& highlightedImage);
    // The same kind of button on its own: caps 5 and 5, the text + 20 wide.
    static std::shared_ptr<ui::Button> createStrechableButtonWithText(const std::string& text);
    static std::shared_ptr<ui::Button> createStrechableButtonWithText(const std::string& text,
                                                                      const std::string& normalImage,
                                                                      const std::string& highlightedImage);

    // The moment's local time of day by the setting "Clocks24hMode" ("7:05" or "7:05 am").
    static std::string timeFormattedStringFromDate(foundation::Date date);

    // The largest size from maxSize down to minSize at which the label's text, wrapped at
    // words to the label's width, is no taller than the label; minSize when none fits.
    static int getAdjustedFontSizeForLabel(const ui::Label& label, int maxSize, int minSize);
    // The same search, then the label's font takes that size.
    static void resizeFontForLabel(ui::Label& label, int maxSize, int minSize);

    // The share image of a night's chart: "graph_background.jpg" and the chart's picture
    // over the whole 748 x 383 points, the bottom view's picture along the bottom edge and
    // the left view's in the top-left corner (either may be absent).
    static std::shared_ptr<ui::Image> generateChartImage(ChartSnapshotSource& chart, ui::View* bottomView,
                                                         ui::View* leftView);
    static std::shared_ptr<ui::Image> generateChartImage(ChartSnapshotSource& chart, ui::View* bottomView);
    static std::shared_ptr<ui::Image> generateChartImage(ChartSnapshotSource& chart);

    // The picture behind row index of a grouped-table section of rowCount rows: a single row,
    // the top, the bottom or a middle one, and its pressed form.
    static std::shared_ptr<ui::Image> backgroungDefaultForCellAtIndex(int index, int rowCount);
    static std::shared_ptr<ui::Image> backgroungSelectedForCellAtIndex(int index, int rowCount);
    // The bundle name of that picture ("tabl_top.png", "tabl_top_pressed.png").
    static std::string cellBackgroundName(int index, int rowCount, bool selected);

    // A 1-point grey line across a 320-point row at y 39.
    static std::shared_ptr<ui::View> lineSeparatorView();
    // The view drawn into 480 x 320 points, moved up by 45 and cut to 480 x 275.
    static std::shared_ptr<ui::Image> imageFromView(ui::View& view);
};

} // namespace orvelle
