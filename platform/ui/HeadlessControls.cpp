#include "platform/ui/HeadlessControls.h"

#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace ui {
namespace {

void collectTexts(View& view, std::vector<std::string>& texts) {
    if (view.isHidden())
        return;
    if (auto text = view.displayedText(); !text.empty())
        texts.push_back(text);
    // A button's title label repeats its title.
    if (!view.displayedText().empty() && !dynamic_cast<Label*>(&view))
        return;
    for (auto& subview : view.subviews())
        collectTexts(*subview, texts);
}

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
            read.selected = table.indexPathForSelectedRow() == path;
            content.rows.push_back(std::move(read));
            if (made)
                table.recycle(std::move(made));
        }
        sections.push_back(std::move(content));
    }
    return sections;
}

void HeadlessControls::tapRow(HeadlessDriver& driver, TableView& table, IndexPath path) {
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
    driver.swipe({frame.maxX() - 40, frame.midY()}, {frame.maxX() - 200, frame.midY()});
}

} // namespace ui
