#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCellTypes.h"

#include <string>
#include <vector>

namespace ui {

class AlertView;
class ActionSheet;
class ButtonPanel;
class HeadlessDriver;
class PickerView;
class PopoverController;
class View;
class TableView;

// What tests and tools read of the toolkit's lists, pickers, alerts and popovers without a
// screen, and the touches that work them (through the window, as a finger would). Main
// thread only.
class HeadlessControls {
public:
    struct Row {
        std::string text;
        std::string detailText;
        // Every text the cell shows (its labels, buttons and those of its own views).
        std::vector<std::string> texts;
        TableViewCellAccessory accessory = TableViewCellAccessory::None;
        bool selected = false;
    };
    struct Section {
        std::string header;
        std::string footer;
        std::vector<Row> rows;
    };
    // Every section and row of a table, on screen or not (rows off screen are asked of the
    // data source as the table would ask, and their cells go back for reuse).
    static std::vector<Section> tableContents(TableView& table);
    // Scrolls the row into view and taps it, or swipes across it from right to left.
    static void tapRow(HeadlessDriver& driver, TableView& table, IndexPath path);
    static void swipeRow(HeadlessDriver& driver, TableView& table, IndexPath path);

    // The rows of a picker's wheel as they read (titles, or the texts of the row views), and
    // every wheel's selected row.
    static std::vector<std::string> pickerRows(PickerView& picker, int component);
    static std::vector<int> pickerSelection(PickerView& picker);
    // Drags the wheel until the row shows, then taps it; the wheel comes to rest on it.
    static void turnPicker(HeadlessDriver& driver, PickerView& picker, int component, int row);

    // The alert on screen, and an action sheet shown anywhere under root; nullptr when none.
    static AlertView* visibleAlert();
    static ActionSheet* visibleActionSheet(View& root);
    // The titles of an alert's or sheet's buttons by index, and a tap on button index.
    static std::vector<std::string> buttonTitles(const ButtonPanel& panel);
    static void pressButton(HeadlessDriver& driver, const ButtonPanel& panel, int index);

    // A tap on the window outside a popover that shows (in a corner the popover leaves free).
    static void tapOutsidePopover(HeadlessDriver& driver, const PopoverController& popover);
};

} // namespace ui
