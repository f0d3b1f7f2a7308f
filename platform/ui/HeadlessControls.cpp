/*
 * Reads the contents of tables, pickers and button panels as plain data, and works them by sending
 * taps, drags and swipes through the driver. Reading prefers the views a control already has and
 * asks its data source or delegate for the rest, so rows out of sight are covered too. Touching
 * needs a view that is really there, so rows are first brought into sight and a touch with no
 * target is dropped. One recursive text walk serves table cells, headers and picker rows alike.
 */
#include "platform/ui/HeadlessControls.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// Walks the tree depth first, a view before its subviews, and skips a hidden view with all that is
// below it.
void collectTexts(View& view, std::vector<std::string>& texts) {
    if (view.isHidden())
        return;
    // Any view with text of its own, other than a label, ends the walk there, so a button titled
    // OK yields OK once.
    if (auto text = view.displayedText(); !text.empty())
        texts.push_back(text);
    // A button's title label repeats its title.
    if (!view.displayedText().empty() && !dynamic_cast<Label*>(&view))
        return;
    for (auto& subview : view.subviews())
        collectTexts(*subview, texts);
}

// Gives an empty string for a null view as well as for one that shows no text.
std::string firstText(View* view) {
    std::vector<std::string> texts;
    if (view)
        collectTexts(*view, texts);
    return texts.empty() ? std::string() : texts.front();
}

} // namespace

std::vector<HeadlessControls::Section> HeadlessControls::tableContents(TableView& table) {
    std::vector<Section> sections;
    int count = table.numberOfSections();
    for (int section = 0; section < count; ++section) {
        Section content;
        if (auto* source = table.dataSource()) {
            content.header = source->titleForHeader(table, section);
            content.footer = source->titleForFooter(table, section);
        }
        // A header or footer view takes the place of the data source's title, even when no text is
        // found in it.
        if (auto* delegate = table.delegate()) {
            if (auto view = delegate->viewForHeader(table, section))
                content.header = firstText(view.get());
            if (auto view = delegate->viewForFooter(table, section))
                content.footer = firstText(view.get());
        }
        for (int row = 0; row < table.numberOfRows(section); ++row) {
            IndexPath path{section, row};
            std::shared_ptr<TableViewCell> made;
            TableViewCell* cell = table.cellForRow(path);
            // A row without a cell gets one made just for reading; made owns it, and cell only
            // points to it until the row has been read.
            if (!cell) {
                made = table.makeCell(path);
                cell = made.get();
            }
            Row read;
            read.text = cell->textLabel().text();
            read.detailText = cell->detailTextLabel().text();
            collectTexts(cell->contentView(), read.texts);
            if (cell->accessoryView())
                collectTexts(*cell->accessoryView(), read.texts);
            read.accessory = cell->accessoryType();
            // Selection is read from the table and not from the cell, so it holds for a cell made
            // only for reading as well.
            read.selected = table.indexPathForSelectedRow() == path;
            content.rows.push_back(std::move(read));
            // Only cells made here are handed back; the others are still in use by the table.
            if (made)
                table.recycle(std::move(made));
        }
        sections.push_back(std::move(content));
    }
    return sections;
}

void HeadlessControls::tapRow(HeadlessDriver& driver, TableView& table, IndexPath path) {
    // Scrolling comes first because a row out of sight may have no cell to tap. If there is still
    // none, no touch is sent.
    table.scrollToRow(path, TableView::ScrollPosition::None, false);
    if (auto* cell = table.cellForRow(path))
        driver.tap(*cell);
}

void HeadlessControls::swipeRow(HeadlessDriver& driver, TableView& table, IndexPath path) {
    table.scrollToRow(path, TableView::ScrollPosition::None, false);
    auto* cell = table.cellForRow(path);
    if (!cell)
        return;
    Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
    // The finger travels 160 points to the left at mid-height: on a cell spanning 0 to 320 it goes
    // from 280 to 120.
    driver.swipe({frame.maxX() - 40, frame.midY()}, {frame.maxX() - 200, frame.midY()});
}

std::vector<std::string> HeadlessControls::pickerRows(PickerView& picker, int component) {
    std::vector<std::string> rows;
    PickerViewDelegate* delegate = picker.delegate();
    for (int row = 0; row < picker.numberOfRows(component); ++row) {
        // Without a delegate each row reads as an empty string, so indexes in the result still
        // match row numbers.
        if (!delegate) {
            rows.emplace_back();
        } else if (delegate->answersViewForRow()) {
            View* shown = picker.viewForRow(row, component);
            // A view obtained from the delegate lives until the end of this statement, which is
            // long enough to copy its text out.
            rows.push_back(shown ? firstText(shown)
                                 : firstText(delegate->viewForRow(picker, row, component, nullptr).get()));
        } else {
            rows.push_back(delegate->titleForRow(picker, row, component));
        }
    }
    return rows;
}

std::vector<int> HeadlessControls::pickerSelection(PickerView& picker) {
    std::vector<int> selection;
    for (int component = 0; component < picker.numberOfComponents(); ++component)
        selection.push_back(picker.selectedRow(component));
    return selection;
}

// Repeats a look and a drag until the row's centre is well inside the wheel, then taps it. After
// 100 tries it gives up without a tap, and a row out of range is ignored from the start.
void HeadlessControls::turnPicker(HeadlessDriver& driver, PickerView& picker, int component, int row) {
    if (row < 0 || row >= picker.numberOfRows(component))
        return;
    Rect wheel = picker.convertRectToView(picker.wheelFrame(component), nullptr);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (View* shown = picker.viewForRow(row, component)) {
            Point center = shown->convertPointToView(shown->bounds().center(), nullptr);
            // A row view may exist while it lies beyond the wheel's edge. Its centre must be at
            // least 4 points inside the top and bottom, so that the tap lands on the wheel.
            if (wheel.insetBy(0, 4).contains(center)) {
                driver.tap(center);
                driver.runFor(1);
                return;
            }
        }
        // Slow drags, so that the wheel hardly glides on: up for later rows, down for earlier.
        bool later = row > picker.selectedRow(component);
        // Each drag covers 120 points across the middle of the wheel. With row 2 selected and row
        // 9 wanted, it goes from 60 below to 60 above; the direction is chosen anew each time, so
        // overshooting is corrected by dragging back.
        Point from{wheel.midX(), wheel.midY() + (later ? 60 : -60)};
        Point to{wheel.midX(), wheel.midY() + (later ? -60 : 60)};
        driver.drag(from, to, 1, 20);
        driver.runFor(1);
    }
}

AlertView* HeadlessControls::visibleAlert() {
    return AlertView::visibleAlert();
}

// Checks root itself before its subviews and returns the first visible sheet; a sheet that is not
// visible is still searched for others below it.
ActionSheet* HeadlessControls::visibleActionSheet(View& root) {
    if (auto* sheet = dynamic_cast<ActionSheet*>(&root); sheet && sheet->isVisible())
        return sheet;
    for (auto& subview : root.subviews())
        if (auto* sheet = visibleActionSheet(*subview))
            return sheet;
    return nullptr;
}

std::vector<std::string> HeadlessControls::buttonTitles(const ButtonPanel& panel) {
    std::vector<std::string> titles;
    for (int index = 0; index < panel.numberOfButtons(); ++index)
        titles.push_back(panel.buttonTitle(index));
    return titles;
}

void HeadlessControls::pressButton(HeadlessDriver& driver, const ButtonPanel& panel, int index) {
    if (Button* button = panel.button(index))
        driver.tap(*button);
}

void HeadlessControls::tapOutsidePopover(HeadlessDriver& driver, const PopoverController& popover) {
    View* frame = popover.popoverView();
    Window* window = frame ? frame->window() : nullptr;
    if (!window)
        return;
    Rect shown = frame->frame();
    // The corners are moved in by 5 points so that the taps fall inside the window: one of 320 by
    // 480 at the origin gives 5 and 315 across, 5 and 475 down.
    Rect area = window->bounds().insetBy(5, 5);
    for (Point corner : {area.origin, Point{area.maxX(), area.minY()}, Point{area.minX(), area.maxY()},
                         Point{area.maxX(), area.maxY()}}) {
        // The first free corner is tapped, the top ones being tried before the bottom ones. A
        // popover that covers all four gets no tap.
        if (!shown.contains(corner)) {
            driver.tap(corner);
            return;
        }
    }
}

} // namespace ui
