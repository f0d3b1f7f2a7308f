/*
 * Feeds a picker in which the row index is the number of minutes itself, so no table maps rows to
 * values. viewDidLoad attaches the controller to the picker and selects the stored row; after that
 * didSelectRow writes each choice back through settings().
 */
#include "app/music/SetDurationViewController.h"

#include "app/music/MusicTracksViewController.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <fmt/format.h>

namespace orvelle {

namespace {
constexpr const char* kMusicDuration = "MusicDuration";
}

SetDurationViewController::SetDurationViewController() : NWViewController("SetDurationViewController") {
    bindOutlet("durationPickerView", m_durationPickerView);
}

SetDurationViewController::~SetDurationViewController() {
    // The picker is shared and may outlive this controller, so its two pointers back are cleared
    // here.
    if (m_durationPickerView) {
        m_durationPickerView->setDataSource(nullptr);
        m_durationPickerView->setDelegate(nullptr);
    }
}

SettingsData& SetDurationViewController::settings() const {
    return m_settings ? *m_settings : DataSource::data();
}

void SetDurationViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    if (!m_durationPickerView)
        return;
    m_durationPickerView->setDataSource(this);
    m_durationPickerView->setDelegate(this);
    // A stored value outside the wheel (from an older or edited archive) shows at its nearest end.
    const auto minutes =
        std::clamp<std::int64_t>(settings().integerForKey(kMusicDuration), 0, maximumMinutes);
    // With the clamp, a stored 75 selects row 60 and a stored -5 selects row 0.
    m_durationPickerView->selectRow(static_cast<int>(minutes), 0, false);
}

int SetDurationViewController::numberOfComponents(ui::PickerView&) {
    return 1;
}

int SetDurationViewController::numberOfRows(ui::PickerView&, int) {
    // Both ends count: 0 to 60 makes 61 rows.
    return maximumMinutes + 1;
}

double SetDurationViewController::widthForComponent(ui::PickerView&, int) {
    return 240;
}

std::string SetDurationViewController::titleForRow(ui::PickerView&, int row, int) {
    return fmt::format("{:02d}", row);
}

void SetDurationViewController::didSelectRow(ui::PickerView&, int row, int) {
    // Stored first, so that the list finds the new value if it reads the setting while redrawing.
    settings().setObject(kMusicDuration, foundation::Value(row));
    if (m_musicTracksViewController)
        m_musicTracksViewController->updateDurationField();
}

} // namespace orvelle
