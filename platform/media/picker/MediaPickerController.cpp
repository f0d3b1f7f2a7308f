/*
 * Shows the music library as a table with a check mark per song and reports the choice to a
 * delegate. Loading the view reads the library, sorts the songs and builds the bar and the table,
 * with this object as the table's data source and delegate. The songs and their check flags sit in
 * two vectors that share the row as index, so they must change size together. Taps flip a flag,
 * and finishing gathers the flagged songs.
 */
#include "platform/media/picker/MediaPickerController.h"

#include "platform/foundation/CaseFolding.h"
#include "platform/foundation/Utf8.h"
#include "platform/media/MusicLibrary.h"
#include "platform/media/picker/MediaPickerControllerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace media {

namespace {

constexpr double kBarHeight = 44;
// Used both to ask the table for a spare cell and to create one; the two must agree or no cell is
// ever reused.
constexpr const char* kCellIdentifier = "MediaPickerSongCell";

std::shared_ptr<ui::Button> barButton(const ui::Rect& frame, std::string title) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(std::move(title));
    button->setTitleColor(ui::Color::white(1));
    button->setTitleColor(ui::Color::white(0.7), ui::StateHighlighted);
    button->titleLabel().setFont(ui::Font("Helvetica-Bold", 15));
    return button;
}

// The songs with their texts made safe to show, by title, then artist, then place.
std::vector<MediaItem> listed(std::vector<MediaItem> items) {
    // Cleaned before sorting, so that the order follows the text the user sees.
    for (MediaItem& item : items) {
        item.title = foundation::replacingInvalidUtf8(item.title);
        item.artist = foundation::replacingInvalidUtf8(item.artist);
    }
    // The first difference decides: titles "abba" and "ABBA" compare equal when case is folded, so
    // their artists are compared next, and the path settles what is still equal.
    std::stable_sort(items.begin(), items.end(), [](const MediaItem& a, const MediaItem& b) {
        if (int order = foundation::compareCaseFolded(a.title, b.title))
            return order < 0;
        if (int order = foundation::compareCaseFolded(a.artist, b.artist))
            return order < 0;
        return a.path < b.path;
    });
    return items;
}

} // namespace

MediaPickerController::MediaPickerController(MusicLibrary& library)
    : ui::ViewController("MediaPickerController"), m_library(library) {}

MediaPickerController::~MediaPickerController() {
    // The table may outlive this object, since the root view holds it too, so its pointers back
    // here are cleared. It is null if the view was never loaded.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void MediaPickerController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, height}});
    root->setBackgroundColor(ui::Color::white(1));
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);

    auto bar = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kBarHeight}});
    bar->setBackgroundColor(ui::Color::rgba(0.20, 0.27, 0.36, 1));
    bar->setAutoresizingMask(ui::FlexibleWidth);
    m_cancelButton = barButton({{6, 4}, {80, 36}}, "Cancel");
    m_cancelButton->addAction(
        ui::TouchUpInside, [this](ui::Control&) { cancel(); }, "cancel");
    // Mirrors the Cancel button: x is 320 - 86 = 234, and 234 + 80 = 314 leaves the same margin of
    // 6 at the right. The flexible left margin keeps it at that edge when the bar widens.
    m_doneButton = barButton({{width - 86, 4}, {80, 36}}, "Done");
    m_doneButton->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_doneButton->addAction(
        ui::TouchUpInside, [this](ui::Control&) { done(); }, "done");
    bar->addSubview(m_cancelButton);
    bar->addSubview(m_doneButton);

    m_tableView = std::make_shared<ui::TableView>(ui::Rect{{0, kBarHeight}, {width, height - kBarHeight}},
                                                  ui::TableView::Style::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setRowHeight(56);
    // Read again: songs may have come or gone since the library was last read.
    m_library.refresh();
    // Both vectors are filled before the table gets its data source, so a row it asks for finds
    // its song and its flag. Loading the view again starts with nothing checked.
    m_items = listed(m_library.items());
    m_checked.assign(m_items.size(), false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    root->addSubview(bar);
    root->addSubview(m_tableView);
    setView(root);
}

// A row outside the list counts as unchecked, so callers need not test the range first.
bool MediaPickerController::isChecked(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_checked.size() &&
           m_checked[static_cast<std::size_t>(row)];
}

// Walks the rows in listed order, so the picked songs come out sorted however they were tapped.
// With nothing checked the delegate still gets the call, with an empty list.
void MediaPickerController::done() {
    std::vector<MediaItem> picked;
    for (std::size_t row = 0; row < m_items.size(); ++row)
        if (m_checked[row])
            picked.push_back(m_items[row]);
    if (m_delegate)
        m_delegate->mediaPickerDidPickMediaItems(*this, picked);
}

void MediaPickerController::cancel() {
    if (m_delegate)
        m_delegate->mediaPickerDidCancel(*this);
}

// The section is ignored: the list is meant for a table with one section.
int MediaPickerController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(m_items.size());
}

std::shared_ptr<ui::TableViewCell> MediaPickerController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath path) {
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    // Only what is the same for every row is set here; a reused cell already has it.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->textLabel().setFont(ui::Font("Helvetica-Bold", 16));
        cell->textLabel().setLineBreakMode(ui::LineBreakMode::TruncateTail);
        cell->detailTextLabel().setLineBreakMode(ui::LineBreakMode::TruncateTail);
    }
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= m_items.size())
        return cell;
    const MediaItem& item = m_items[static_cast<std::size_t>(path.row)];
    // Texts and check mark are set on each call, since a reused cell still carries those of its
    // former row.
    cell->textLabel().setText(item.title);
    cell->detailTextLabel().setText(item.artist);
    cell->setAccessoryType(isChecked(path.row) ? ui::TableViewCellAccessory::Checkmark
                                               : ui::TableViewCellAccessory::None);
    return cell;
}

void MediaPickerController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= m_items.size())
        return;
    // The flag is the lasting record and changes first; the cell below only mirrors it.
    m_checked[static_cast<std::size_t>(path.row)] = !m_checked[static_cast<std::size_t>(path.row)];
    table.deselectRow(path, true);
    // The table may have no cell for the row at the moment; cellForRow then sets the mark from the
    // flag when one is needed.
    if (ui::TableViewCell* cell = table.cellForRow(path))
        cell->setAccessoryType(isChecked(path.row) ? ui::TableViewCellAccessory::Checkmark
                                                   : ui::TableViewCellAccessory::None);
}

} // namespace media
