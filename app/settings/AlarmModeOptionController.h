#pragma once

#include "app/settings/SettingsListController.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orvelle {

// The alarm mode of the next night: one row per valid mode of the application (the four
// built-in modes, then installed mode items), the stored "AlarmMode" checked. Main thread only.
class AlarmModeOptionController : public SettingsListController {
public:
    static constexpr double rowHeight = 95;

    using ModesSource = std::function<std::vector<std::int64_t>()>;
    // modes: where the valid modes come from (none: the application delegate's).
    explicit AlarmModeOptionController(ModesSource modes = {});

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Sizes the list and its frame for the current number of valid modes and reloads it.
    void resolvePurchasedModes();

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    // The valid modes listed: the source's, else the application delegate's (0 to 3 when
    // there is no delegate).
    std::vector<std::int64_t> validModes() const;

private:
    ModesSource m_modes;
};

} // namespace orvelle
