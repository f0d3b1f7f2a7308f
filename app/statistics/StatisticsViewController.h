#pragma once

#include "app/sharing/SharingManagerDelegate.h"
#include "history/StatisticsManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

namespace orvelle {

class ChartViewController;
class KRTwitter;

// The statistics tab: one month of recorded nights as a list (the calendar), the figures of
// the selected night, its chart and the share buttons. Arrows move between months (tag 1
// next, -1 previous) and nights (the same tags, across month ends); editing the list deletes
// nights with their folders. In portrait the month list slides in from the "Calendar" bar
// button; in landscape it stays shown. Every appearance reads the nights from disk again.
// Main thread only.
class StatisticsViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SharingManagerDelegate {
public:
    static constexpr const char* cellIdentifier = "StatisticsCell";
    static constexpr double listSlideDuration = 0.5;
    static constexpr double editingSlideDuration = 0.2;
    static constexpr double separatorY = 56;
    static constexpr int separatorTag = 560;

    // nights: the list of nights shown (StatisticsManager::instance() when nullptr).
    explicit StatisticsViewController(StatisticsManager* nights = nullptr);
    ~StatisticsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    // Reads the nights again and selects the one nearest currentMonthYear (the flag is kept
    // for the callers' sake and not consulted).
    void rebuildContentsOnEditing(bool editing);
    // Shows the figures of the night at row of the shown month and gives it to the chart; a
    // row outside the month is ignored.
    void loadStatisticsDetailsForIndexPath(int row);
    void buttonChangeMonthPressed(int tag);
    void buttonChangeDayPressed(int tag);
    void reloadContentData();
    void toggleCalendarView();
    void hideMenuView();
    void editTable();
    void doneEditingTable();
    void hideTwitterButtonIfNeeded();
    void relocateSubviewsforOrientation(ui::InterfaceOrientation orientation);
    void presentModalController(std::shared_ptr<ui::ViewController> controller) override;
    void dismissModalController() override;
    // A share button (tag 1 Facebook, 2 Twitter, 3 mail): the chart's picture is written to
    // Library/Caches/chart.jpg and the selected night shared through SharingManager::instance()
    // (uploaded first for Facebook and Twitter).
    void onShareButton(const ui::Control& sender);

    // What answers whether Twitter is offered (none: the sharing manager's Twitter, or a system
    // without it when it has none).
    void setTwitter(std::shared_ptr<KRTwitter> twitter);

    const std::shared_ptr<const MonthGroup>& currentContent() const { return m_currentContent; }
    std::int32_t currentContentIndex() const { return m_currentContentIndex; }
    std::int32_t currentItemIndex() const { return m_currentItemIndex; }
    foundation::Date currentMonthYear() const { return m_currentMonthYear; }
    void setCurrentMonthYear(foundation::Date date) { m_currentMonthYear = date; }
    bool isEditing() const { return m_isEditing; }
    ChartViewController* chartViewController() const { return m_chartViewController.get(); }

    // The outlets, for the screen's users and checks.
    ui::View* calendarView() const { return m_calendarView.get(); }
    ui::TableView* calendarTableView() const { return m_calendarTableView.get(); }
    ui::View* statisticsDetailView() const { return m_statisticsDetailView.get(); }
    ui::ImageView* greyBackgroundImageView() const { return m_greyBackgroundImageView.get(); }
    ui::ImageView* chartBackgroundImageView() const { return m_chartBackgroundImageView.get(); }
    ui::View* topNavigationView() const { return m_topNavigationView.get(); }
    ui::Label* monthYearLabel() const { return m_monthYearLabel.get(); }
    ui::Label* monthYearHeaderLabel() const { return m_monthYearHeaderLabel.get(); }
    ui::Label* dayLabel() const { return m_dayLabel.get(); }
    ui::Label* sleepLengthLabel() const { return m_sleepLengthLabel.get(); }
    ui::Label* wentToBedLabel() const { return m_wentToBedLabel.get(); }
    ui::Label* wokeUpLabel() const { return m_wokeUpLabel.get(); }
    ui::Label* lightSleepPhasesLabel() const { return m_lightSleepPhasesLabel.get(); }
    ui::Label* deepSleepPhasesLabel() const { return m_deepSleepPhasesLabel.get(); }
    ui::Label* totalTimeOfSleepLabel() const { return m_totalTimeOfSleepLabel.get(); }
    ui::Label* noiseDisturbancesLabel() const { return m_noiseDisturbancesLabel.get(); }
    ui::View* shareView() const { return m_shareView.get(); }
    ui::Button* shareOnFacebookButton() const { return m_shareOnFacebookButton.get(); }
    ui::Button* shareOnTwitterButton() const { return m_shareOnTwitterButton.get(); }
    ui::Button* shareOnMailButton() const { return m_shareOnMailButton.get(); }
    ui::Label* shareOnLabel() const { return m_shareOnLabel.get(); }
    ui::View* adsBannerView() const { return m_adsBannerView.get(); }
    ui::View* entireStatisticsView() const { return m_entireStatisticsView.get(); }
    ui::View* wentToBedView() const { return m_wentToBedView.get(); }
    ui::View* wakeUpView() const { return m_wakeUpView.get(); }
    ui::View* lightPhasesView() const { return m_lightPhasesView.get(); }
    ui::View* deepPhasesView() const { return m_deepPhasesView.get(); }
    ui::View* totalSleepView() const { return m_totalSleepView.get(); }
    ui::View* noiseDisturbancesView() const { return m_noiseDisturbancesView.get(); }

    // Table data source and delegate.
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            ui::IndexPath path) override;
    bool answersCommitEditingStyle() const override { return true; }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    StatisticsManager& nights() const;
    const KRTwitter& twitter() const;
    bool isPortrait() const;
    void slideCalendar(double x, double duration);
    void setRightButton(const char* key, void (StatisticsViewController::*action)());
    void setMonthLabels(const std::string& text);
    void selectRow(int row);
    void showDetails(bool shown);

    StatisticsManager* m_nights;
    std::shared_ptr<KRTwitter> m_twitter;
    std::shared_ptr<const MonthGroup> m_currentContent;
    std::int32_t m_currentContentIndex = -1;
    std::int32_t m_currentItemIndex = -1;
    foundation::Date m_currentMonthYear;
    bool m_isEditing = false;
    std::shared_ptr<ChartViewController> m_chartViewController;
    foundation::Observation m_spyHits;

    std::shared_ptr<ui::View> m_calendarView;
    std::shared_ptr<ui::TableView> m_calendarTableView;
    std::shared_ptr<ui::View> m_statisticsDetailView;
    std::shared_ptr<ui::ImageView> m_greyBackgroundImageView;
    std::shared_ptr<ui::ImageView> m_chartBackgroundImageView;
    std::shared_ptr<ui::View> m_topNavigationView;
    std::shared_ptr<ui::Label> m_monthYearLabel;
    std::shared_ptr<ui::Label> m_monthYearHeaderLabel;
    std::shared_ptr<ui::Label> m_dayLabel;
    std::shared_ptr<ui::Label> m_sleepLengthLabel;
    std::shared_ptr<ui::Label> m_wentToBedLabel;
    std::shared_ptr<ui::Label> m_wokeUpLabel;
    std::shared_ptr<ui::Label> m_lightSleepPhasesLabel;
    std::shared_ptr<ui::Label> m_deepSleepPhasesLabel;
    std::shared_ptr<ui::Label> m_totalTimeOfSleepLabel;
    std::shared_ptr<ui::Label> m_noiseDisturbancesLabel;
    std::shared_ptr<ui::View> m_shareView;
    std::shared_ptr<ui::Button> m_shareOnFacebookButton;
    std::shared_ptr<ui::Button> m_shareOnTwitterButton;
    std::shared_ptr<ui::Button> m_shareOnMailButton;
    std::shared_ptr<ui::Label> m_shareOnLabel;
    std::shared_ptr<ui::View> m_adsBannerView;
    std::shared_ptr<ui::View> m_entireStatisticsView;
    std::shared_ptr<ui::View> m_wentToBedView;
    std::shared_ptr<ui::View> m_wakeUpView;
    std::shared_ptr<ui::View> m_lightPhasesView;
    std::shared_ptr<ui::View> m_deepPhasesView;
    std::shared_ptr<ui::View> m_totalSleepView;
    std::shared_ptr<ui::View> m_noiseDisturbancesView;
};

} // namespace orvelle
