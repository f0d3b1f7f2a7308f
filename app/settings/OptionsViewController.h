#pragma once

#include "app/seams/KRFacebookDelegate.h"
#include "app/tabs/NWViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class TableView;
} // namespace ui

namespace orvelle {

class NorvaneFacebook;
class UICustomSwitch;
class WeatherManager;

// The options of the settings tab: the alarm mode and sensitivity sub-screens, clearing the
// recorded nights, the 24-hour clock, tap sounds, the weather and its units, automatic posts
// and the offers screen. Each row names the operation a tap runs; the rows are rebuilt on
// every appearance and every return to the foreground. Main thread only.
class OptionsViewController : public NWViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::ActionSheetDelegate,
                              public KRFacebookDelegate {
public:
    // What a row does on tap: opens a sub-screen (disclosure), flips its switch, or acts.
    enum class OptionType { SubScreen = 0, Switch = 1, Action = 2 };
    struct Option {
        std::string name; // shown text, localised
        std::string icon;
        OptionType type;
        std::string target; // the operation run on tap
        std::string switchName;
    };
    static constexpr double rowHeight = 56;
    static constexpr const char* facebookSwitchName = "swcFacebookAutopost";

    OptionsViewController();
    ~OptionsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void rebuildOptionsList();
    void checkWeatherAndUpdateTable();
    // Runs the operation of that name (a row's target); false when there is none.
    bool runTarget(const std::string& target);
    // The weather manager started and stopped by the weather switch (nullptr: the program's).
    void setWeatherManager(WeatherManager* manager) { m_weather = manager; }
    // The Facebook session of the automatic posts (nullptr: the application delegate's).
    void setFacebook(NorvaneFacebook* facebook) { m_facebook = facebook; }

    const std::vector<Option>& optionsList() const { return m_optionsList; }
    ui::TableView* optionsTableView() const { return m_optionsTableView.get(); }
    ui::ImageView* shadowImageView() const { return m_shadowImageView.get(); }
    UICustomSwitch* switchNamed(const std::string& name) const;
    ui::ViewController* currentViewController() const { return m_currentViewController.get(); }
    // The clear sheet last shown (nullptr: none yet).
    ui::ActionSheet* clearSheet() const { return m_sheet.get(); }

    // Table.
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    void accessoryButtonTapped(ui::TableView& table, ui::IndexPath path) override;
    bool answersAccessoryButtonTapped() const override { return true; }
    // The clear sheet: 0 clears, anything else keeps the nights.
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    // Signed in: the profile is kept in the user defaults and automatic posts go on.
    void aboutMeDidLoad(const foundation::Value& profile) override;

private:
    void alarmModeSelected();
    void sensvitySelected();
    void clearStatistics();
    void clocksModeChanged();
    void soundValueChanged();
    void weatherAvailabilityChanged();
    void weatherSettingsSelected();
    void facebookAutopostChanged();
    void specialOfferSettingsSelected();
    std::shared_ptr<UICustomSwitch> switchShared(const std::string& name) const;
    void pushSubScreen(const char* action, const char* className, bool logPageView);
    void startOrStopWeather();
    bool weatherState() const;
    NorvaneFacebook* facebook() const;
    bool facebookAuthorized() const;
    bool facebookState() const;
    WeatherManager& weather() const;

    std::vector<Option> m_optionsList;
    std::shared_ptr<ui::TableView> m_optionsTableView;
    std::shared_ptr<ui::ImageView> m_shadowImageView;
    std::shared_ptr<UICustomSwitch> m_swcClock24Mode;
    std::shared_ptr<UICustomSwitch> m_swcTapSounds;
    std::shared_ptr<UICustomSwitch> m_swcWeather;
    std::shared_ptr<UICustomSwitch> m_swcFacebookAutopost;
    std::shared_ptr<ui::ViewController> m_currentViewController;
    std::shared_ptr<ui::ActionSheet> m_sheet;
    foundation::Observation m_becameActive;
    WeatherManager* m_weather = nullptr;
    NorvaneFacebook* m_facebook = nullptr;
};

} // namespace orvelle
