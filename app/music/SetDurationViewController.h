#pragma once

#include "app/tabs/NWViewController.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <memory>

namespace ui {
class PickerView;
}

namespace orvelle {

class MusicTracksViewController;
class SettingsData;

// The lull-duration picker: one wheel of the minutes 0 to 60, showing "MusicDuration" and
// storing it on every move, then having the sound list redraw its duration text. Main thread
// only.
class SetDurationViewController : public NWViewController,
                                  public ui::PickerViewDataSource,
                                  public ui::PickerViewDelegate {
public:
    static constexpr int maximumMinutes = 60;

    SetDurationViewController();
    ~SetDurationViewController() override;

    // The list told of each change (not owned).
    void setMusicTracksViewController(MusicTracksViewController* list) { m_musicTracksViewController = list; }
    // The settings it stores in (DataSource::data() unless set).
    void setSettings(SettingsData& settings) { m_settings = &settings; }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    ui::PickerView* durationPickerView() const { return m_durationPickerView.get(); }

    int numberOfComponents(ui::PickerView& picker) override;
    int numberOfRows(ui::PickerView& picker, int component) override;
    double widthForComponent(ui::PickerView& picker, int component) override;
    bool answersWidthForComponent() const override { return true; }
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

private:
    SettingsData& settings() const;

    std::shared_ptr<ui::PickerView> m_durationPickerView;
    MusicTracksViewController* m_musicTracksViewController = nullptr;
    SettingsData* m_settings = nullptr;
};

} // namespace orvelle
