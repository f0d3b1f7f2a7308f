/*
 * Lists four sensitivity levels and keeps the chosen one as a sample count in the shared settings
 * data. A tap logs the level, stores the square of the one-based row number and reloads the table;
 * the reload finds the row to tick from the square root of the stored count. No copy is held here,
 * so the stored value alone decides the tick.
 */
#include "app/settings/SensivityOptionController.h"

#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <cmath>

namespace orvelle {

namespace {

struct Level {
    const char* textKey;
    const char* label; // analytics
    int value;         // analytics
};
// The position in this table is the row number, and the stored count is worked out from the row,
// so moving an entry changes what a saved setting means.
constexpr std::array<Level, 4> levels = {{
    {"_Loc_Maximum", "Maximum", 4},
    {"_Loc_High", "High", 3},
    {"_Loc_Medium", "Medium", 2},
    {"_Loc_Low", "Low", 1},
}};
constexpr const char* averageKey = "AccelerometerAvgLenght";

} // namespace

SensivityOptionController::SensivityOptionController()
    : SettingsListController("SensivityOptionController", "optionsTableView") {}

int SensivityOptionController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(levels.size());
}

std::shared_ptr<ui::TableViewCell> SensivityOptionController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
    auto cell = table.dequeueReusableCell("SensivityCell");
    if (!cell)
        cell = newCell(table, "SensivityCell", ui::TableViewCellStyle::Default, 16, false);
    const Level& level = levels.at(static_cast<std::size_t>(path.row));
    cell->textLabel().setText("   " + Localization::Instance().localizationForKey(level.textKey));
    // The roots of 1, 4, 9 and 16 are exact in a double, so == works: a stored 9 gives 3 and ticks
    // row 2. Another count, such as 5, ticks no row.
    bool chosen = std::sqrt(DataSource::data().doubleForKey(averageKey)) == static_cast<double>(path.row + 1);
    cell->setAccessoryType(chosen ? ui::TableViewCellAccessory::Checkmark : ui::TableViewCellAccessory::None);
    return cell;
}

void SensivityOptionController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    const Level& level = levels.at(static_cast<std::size_t>(path.row));
    KREventsLogger::logger().logEvent(className(), "SENSITIVITY_SETTING_CHANGED", level.label, level.value);
    double samples = static_cast<double>((path.row + 1) * (path.row + 1));
    DataSource::data().setObject(averageKey, foundation::Value(samples));
    table.deselectRow(path, true);
    table.reloadData();
}

} // namespace orvelle
