/*
 * Lists the alarm modes that can be chosen and stores a tapped one at once as "AlarmMode". The
 * list of modes is not cached: sizing, counting, filling and selecting each ask validModes()
 * again, so these answers have to agree between a reload and the next one. Whenever the set of
 * modes may have changed, resolvePurchasedModes() must run to bring the table and its shadow back
 * in step.
 */
#include "app/settings/AlarmModeOptionController.h"

#include "app/launch/AppDelegateCommon.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

namespace orvelle {

AlarmModeOptionController::AlarmModeOptionController(ModesSource modes)
    : SettingsListController("AlarmModeOptionController", "modesTableView"), m_modes(std::move(modes)) {}

std::vector<std::int64_t> AlarmModeOptionController::validModes() const {
    // A given source wins outright: even an empty list from it is used as it is, without falling
    // back to the delegate.
    if (m_modes)
        return m_modes();
    if (AppDelegateCommon* delegate = AppDelegateCommon::delegate())
        return delegate->validModes();
    return {0, 1, 2, 3};
}

void AlarmModeOptionController::viewDidLoad() {
    SettingsListController::viewDidLoad();
    tableView()->setRowHeight(rowHeight);
    resolvePurchasedModes();
}

void AlarmModeOptionController::viewWillAppear(bool animated) {
    SettingsListController::viewWillAppear(animated);
    // Repeated on every appearance because viewDidLoad runs only when the view is loaded, while
    // the valid modes can change between visits.
    resolvePurchasedModes();
}

void AlarmModeOptionController::resolvePurchasedModes() {
    // The table is made exactly as tall as its rows: four modes at 95 give 380, and the shadow
    // image below gets 386. With no modes the table shrinks to zero height.
    double height = rowHeight * static_cast<double>(validModes().size());
    ui::Rect list = tableView()->frame();
    tableView()->setFrame(ui::Rect(list.x(), list.y(), list.width(), height));
    tableView()->reloadData();
    ui::Rect frame = shadowImageView()->frame();
    shadowImageView()->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height + 6));
}

int AlarmModeOptionController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(validModes().size());
}

std::shared_ptr<ui::TableViewCell> AlarmModeOptionController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
    auto cell = table.dequeueReusableCell("ModeCell");
    // Colours and fonts are set once, when a cell is made. Everything that depends on the mode is
    // set below for reused cells too.
    if (!cell) {
        cell = newCell(table, "ModeCell", ui::TableViewCellStyle::Subtitle, 17, false);
        cell->detailTextLabel().setTextColor(ui::Color::rgba(0.5, 0.61, 0.7, 1));
        cell->detailTextLabel().setFont(ui::Font("Helvetica", 17));
    }
    std::vector<std::int64_t> modes = validModes();
    // at() throws when the row is past the end, which happens if the modes shrank without a
    // reload.
    std::int64_t mode = modes.at(static_cast<std::size_t>(path.row));
    const Localization& localization = Localization::Instance();
    // Modes count from 0 but texts and images from 1: mode 0 uses "_Loc_ModeName1",
    // "_Loc_ModeDescr1", "m_1.png" and "m_1h.png".
    cell->textLabel().setText(localization.localizationForKey(fmt::format("_Loc_ModeName{}", mode + 1)));
    cell->detailTextLabel().setText(
        localization.localizationForKey(fmt::format("_Loc_ModeDescr{}", mode + 1)));
    cell->detailTextLabel().setNumberOfLines(0);
    cell->imageView().setImage(ui::Image::named(fmt::format("m_{}.png", mode + 1)));
    cell->imageView().setHighlightedImage(ui::Image::named(fmt::format("m_{}h.png", mode + 1)));
    // None has to be set explicitly, or a reused cell would keep the checkmark of the mode it
    // showed before.
    cell->setAccessoryType(mode == DataSource::data().integerForKey("AlarmMode")
                               ? ui::TableViewCellAccessory::Checkmark
                               : ui::TableViewCellAccessory::None);
    return cell;
}

void AlarmModeOptionController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    std::vector<std::int64_t> modes = validModes();
    // The mode's value is stored, not its row: with modes 0, 1, 2, 3 and 7, tapping row 4 stores
    // 7.
    DataSource::data().setObject("AlarmMode",
                                 foundation::Value(modes.at(static_cast<std::size_t>(path.row))));
    table.deselectRow(path, true);
    // Reloading moves the checkmark, since cellForRow compares each mode with the value just
    // stored.
    table.reloadData();
}

} // namespace orvelle
