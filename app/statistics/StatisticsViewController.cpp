/*
 * Runs the statistics screen: a list of nights grouped by month beside the details and chart of
 * one selected night. The selection is m_currentContentIndex (the group), m_currentContent (its
 * nights) and m_currentItemIndex (the row), which have to agree; without nights they are -1, null
 * and -1. List taps, day and month arrows, deletions and appearances all end in
 * loadStatisticsDetailsForIndexPath, which fills the labels and the chart. It also stores the
 * night's start in m_currentMonthYear, from which rebuildContentsOnEditing finds the nearest night
 * again after the data has been reloaded. Layout is separate and depends on the orientation alone,
 * apart from whether Twitter is available.
 */
#include "app/statistics/StatisticsViewController.h"

#include "app/seams/KRTwitter.h"
#include "app/seams/NorvaneTwitter.h"
#include "app/sharing/SharingManager.h"
#include "app/utils/NWUtils.h"
#include "app/utils/SpyView.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/utils/LocalDateFormatting.h"
#include "engine/DataFile.h"
#include "history/chart/ChartViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace orvelle {

namespace {

constexpr const char* screenName = "StatisticsViewController";

foundation::Date now() {
    return foundation::Date{foundation::Clock::shared().now()};
}

std::string localized(std::string_view key) {
    return Localization::Instance().localizationForKey(key);
}

// Like the other small setters here, it accepts a null view, so callers can pass outlets without
// checking them first.
void setY(ui::View* view, double y) {
    if (!view)
        return;
    ui::Rect frame = view->frame();
    view->setFrame(ui::Rect(frame.x(), y, frame.width(), frame.height()));
}

void setX(ui::View* view, double x) {
    if (!view)
        return;
    ui::Rect frame = view->frame();
    view->setFrame(ui::Rect(x, frame.y(), frame.width(), frame.height()));
}

void setHeight(ui::View* view, double height) {
    if (!view)
        return;
    ui::Rect frame = view->frame();
    view->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height));
}

void setText(ui::Label* label, std::string text) {
    if (label)
        label->setText(std::move(text));
}

void setImage(ui::ImageView* view, const char* name) {
    if (view)
        view->setImage(ui::Image::named(name));
}

} // namespace

// Outlets and actions are bound by name, so each string has to match the name used in the layout.
// The actions capture this and pass on the control's tag or the control itself, which is how one
// handler serves several buttons.
StatisticsViewController::StatisticsViewController(StatisticsManager* nights)
    : ui::ViewController(screenName), m_nights(nights) {
    bindOutlet("calendarView", m_calendarView);
    bindOutlet("calendarTableView", m_calendarTableView);
    bindOutlet("statisticsDetailView", m_statisticsDetailView);
    bindOutlet("greyBackgroundImageView", m_greyBackgroundImageView);
    bindOutlet("chartBackgroundImageView", m_chartBackgroundImageView);
    bindOutlet("topNavigationView", m_topNavigationView);
    bindOutlet("monthYearLabel", m_monthYearLabel);
    bindOutlet("monthYearHeaderLabel", m_monthYearHeaderLabel);
    bindOutlet("dayLabel", m_dayLabel);
    bindOutlet("sleepLengthLabel", m_sleepLengthLabel);
    bindOutlet("wentToBedLabel", m_wentToBedLabel);
    bindOutlet("wokeUpLabel", m_wokeUpLabel);
    bindOutlet("lightSleepPhasesLabel", m_lightSleepPhasesLabel);
    bindOutlet("deepSleepPhasesLabel", m_deepSleepPhasesLabel);
    bindOutlet("totalTimeOfSleepLabel", m_totalTimeOfSleepLabel);
    bindOutlet("noiseDisturbancesLabel", m_noiseDisturbancesLabel);
    bindOutlet("shareView", m_shareView);
    bindOutlet("shareOnFacebookButton", m_shareOnFacebookButton);
    bindOutlet("shareOnTwitterButton", m_shareOnTwitterButton);
    bindOutlet("shareOnMailButton", m_shareOnMailButton);
    bindOutlet("shareOnLabel", m_shareOnLabel);
    bindOutlet("adsBannerView", m_adsBannerView);
    bindOutlet("entireStatisticsView", m_entireStatisticsView);
    bindOutlet("wentToBedView", m_wentToBedView);
    bindOutlet("wakeUpView", m_wakeUpView);
    bindOutlet("lightPhasesView", m_lightPhasesView);
    bindOutlet("deepPhasesView", m_deepPhasesView);
    bindOutlet("totalSleepView", m_totalSleepView);
    bindOutlet("noiseDisturbancesView", m_noiseDisturbancesView);
    bindAction("buttonChangeMonthPressed:",
               [this](ui::Control& sender) { buttonChangeMonthPressed(sender.tag()); });
    bindAction("buttonChangeDayPressed:",
               [this](ui::Control& sender) { buttonChangeDayPressed(sender.tag()); });
    bindAction("onShareButton:", [this](ui::Control& sender) { onShareButton(sender); });
}

// viewDidLoad gave the table a plain pointer to this screen. It is taken back here so that a table
// still held elsewhere does not call into a destroyed object.
StatisticsViewController::~StatisticsViewController() {
    if (m_calendarTableView) {
        m_calendarTableView->setDataSource(nullptr);
        m_calendarTableView->setDelegate(nullptr);
    }
}

// A null manager from the constructor means the process's shared one, looked up at each call.
StatisticsManager& StatisticsViewController::nights() const {
    return m_nights ? *m_nights : StatisticsManager::instance();
}

void StatisticsViewController::setTwitter(std::shared_ptr<KRTwitter> twitter) {
    m_twitter = std::move(twitter);
}

bool StatisticsViewController::isPortrait() const {
    return !ui::isLandscape(interfaceOrientation());
}

void StatisticsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(localized("_Loc_STATISTICS"));
    ViewLocalization::localizeView(view());
    m_chartViewController = std::make_shared<ChartViewController>();
    addChildViewController(m_chartViewController);
    if (m_statisticsDetailView) {
        ui::View& chart = m_chartViewController->view();
        ui::Rect frame = chart.frame();
        chart.setFrame(ui::Rect(10, 7, frame.width(), frame.height()));
        chart.setAutoresizingMask(ui::AutoresizingNone);
        // Above the chart's background, below the day's arrows and labels.
        m_statisticsDetailView->insertSubview(m_chartViewController->viewShared(),
                                              m_chartBackgroundImageView ? 1 : 0);
    }
    if (m_calendarTableView) {
        m_calendarTableView->setDataSource(this);
        m_calendarTableView->setDelegate(this);
    }
    // Starting from the present moment makes the first rebuild select the night nearest to today.
    m_isEditing = false;
    m_currentMonthYear = now();
}

// The data is reloaded at each appearance, so nights added or removed while the screen was away
// show up, and the night nearest to the last one shown is selected again. The chart's controller
// gets its appearance calls passed on by hand, here and in the two disappear methods.
void StatisticsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    KREventsLogger::logger().logPageview(std::string_view(screenName));
    m_chartViewController->viewWillAppear(animated);
    rebuildContentsOnEditing(false);
    // The observer captures this and is removed in viewWillDisappear, so hits are followed only
    // while the screen is showing.
    m_spyHits = foundation::NotificationCenter::defaultCenter().addObserver(
        SpyView::hitDetectedNotification, nullptr,
        [this](const foundation::Notification&) { hideMenuView(); });
    // Frames are set here too, not only on rotation, because the screen may appear in an
    // orientation for which no rotation was reported to it.
    relocateSubviewsforOrientation(interfaceOrientation());
    hideTwitterButtonIfNeeded();
}

void StatisticsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    m_chartViewController->viewWillDisappear(animated);
    m_spyHits.remove();
}

void StatisticsViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    m_chartViewController->viewDidDisappear(animated);
}

// The coming orientation is passed on as given, because the rotation has not happened yet when
// this is called.
void StatisticsViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                double /*duration*/) {
    relocateSubviewsforOrientation(orientation);
}

// Puts a localised text button on the right that calls the given method of this screen; a null key
// removes the button, and pressed is then not used. The action is attached to the bar button's
// custom view, provided that view is a control.
void StatisticsViewController::setRightButton(const char* key, void (StatisticsViewController::*pressed)()) {
    if (!key) {
        navigationItem().setRightBarButtonItem(nullptr);
        return;
    }
    auto button = NWUtils::createCustomBarButtonWithText(localized(key));
    if (auto* control = dynamic_cast<ui::Control*>(button->customView().get()))
        control->addAction(ui::TouchUpInside, [this, pressed](ui::Control&) { (this->*pressed)(); });
    navigationItem().setRightBarButtonItem(button);
}

void StatisticsViewController::setMonthLabels(const std::string& text) {
    setText(m_monthYearLabel.get(), text);
    setText(m_monthYearHeaderLabel.get(), text);
}

void StatisticsViewController::showDetails(bool shown) {
    for (ui::View* view : {m_statisticsDetailView.get(), static_cast<ui::View*>(m_dayLabel.get()),
                           static_cast<ui::View*>(m_sleepLengthLabel.get())})
        if (view)
            view->setHidden(!shown);
}

void StatisticsViewController::selectRow(int row) {
    if (m_calendarTableView)
        m_calendarTableView->selectRow(ui::IndexPath{0, row}, false, ui::TableView::ScrollPosition::Bottom);
}

// Reloads the nights and restores the selection by date rather than by index, since indices shift
// when nights come or go. The argument is ignored; m_isEditing decides about the button, so a
// deletion during editing leaves "Done" in place. The same true flag goes to the count, the search
// and the fetch, so that all three refer to the same numbering of groups.
void StatisticsViewController::rebuildContentsOnEditing(bool /*editing*/) {
    StatisticsManager& list = nights();
    list.reloadData();
    if (list.contentsNumberIfItemsWithNoSoundsNeeded(true) > 0) {
        if (!m_isEditing)
            setRightButton("Edit", &StatisticsViewController::editTable);
        // The order matters: the date gives the group, and the group is then searched for the row.
        // A count above zero is what this branch relies on when it uses the group and its first
        // night without a check.
        m_currentContentIndex = list.contentIndexNearestToMonthYear(m_currentMonthYear, true);
        m_currentContent = list.contentForIndex(m_currentContentIndex, true);
        setText(m_monthYearLabel.get(), m_currentContent->front()->month());
        m_currentItemIndex = StatisticsManager::nearestIndexInContent(*m_currentContent, m_currentMonthYear);
        if (m_calendarTableView)
            m_calendarTableView->reloadData();
        selectRow(m_currentItemIndex);
        loadStatisticsDetailsForIndexPath(m_currentItemIndex);
        showDetails(true);
    } else {
        // With no nights left the whole selection is reset together and the date returns to now,
        // so a night that turns up later is searched for from today. The list is reloaded last,
        // when numberOfRows already answers 0.
        navigationItem().setRightBarButtonItem(nullptr);
        m_currentContent = nullptr;
        m_currentContentIndex = -1;
        m_currentItemIndex = -1;
        m_currentMonthYear = now();
        setText(m_monthYearLabel.get(), LocalDateFormatting().format(m_currentMonthYear, "LLLL yyyy"));
        showDetails(false);
        if (m_calendarTableView)
            m_calendarTableView->reloadData();
    }
    // Both branches set only the list's month label; the header copies it here.
    if (m_monthYearLabel)
        setText(m_monthYearHeaderLabel.get(), m_monthYearLabel->text());
}

// Makes the row the current night and shows it. A row outside the group changes nothing, so
// callers may pass -1.
void StatisticsViewController::loadStatisticsDetailsForIndexPath(int row) {
    if (!m_currentContent || row < 0 || std::size_t(row) >= m_currentContent->size())
        return;
    // The reference points into m_currentContent, so that group must not be replaced before this
    // method ends.
    const std::shared_ptr<const StatisticsItem>& night = (*m_currentContent)[std::size_t(row)];
    m_currentMonthYear = night->itemStartDateTime();
    m_currentItemIndex = row;
    setText(m_dayLabel.get(), night->date());
    setText(m_sleepLengthLabel.get(), "- " + night->length());
    setText(m_wentToBedLabel.get(), night->time());
    setText(m_wokeUpLabel.get(), night->timeEnd());
    setText(m_totalTimeOfSleepLabel.get(), night->length());
    setText(m_noiseDisturbancesLabel.get(), fmt::format("{}", night->noiseDisturbances()));

    // Both phase counts come from one number in the night's data file. The light phases are one
    // more than the cycles, as they lie around the deep ones: 4 cycles show 4 deep and 5 light,
    // while 0 cycles show 0 for both.
    DataFile file(night->folderPath(), 0);
    std::int32_t cycles = file.getStats().cycles;
    setText(m_deepSleepPhasesLabel.get(), fmt::format("{}", cycles));
    setText(m_lightSleepPhasesLabel.get(), cycles > 0 ? fmt::format("{}", cycles + 1) : "0");

    // The chart needs the new night before it is asked to redraw, or it would draw the earlier one
    // again.
    m_chartViewController->setData(night);
    m_chartViewController->redrawChart();
    if (m_calendarTableView) {
        // cellForRow draws the separators and the selected state from m_currentItemIndex, so the
        // cells are rebuilt after it has changed and the row is then selected again.
        m_calendarTableView->reloadData();
        selectRow(row);
    }
}

int StatisticsViewController::numberOfRows(ui::TableView&, int) {
    return m_currentContent ? int(m_currentContent->size()) : 0;
}

// Builds or reuses a cell. Fonts, colours and the selected background are set once, at creation;
// texts and separator depend on the row and are set each time. A row outside the group yields the
// bare cell.
std::shared_ptr<ui::TableViewCell> StatisticsViewController::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath path) {
    auto cell = table.dequeueReusableCell(cellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, cellIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
        ui::Color title{0.77, 0.82, 0.85, 1};
        ui::Color detail{0.56, 0.72, 0.84, 1};
        cell->textLabel().setFont(ui::Font("Helvetica-Bold", 16));
        cell->textLabel().setTextColor(title);
        cell->textLabel().setHighlightedTextColor(title);
        cell->detailTextLabel().setFont(ui::Font("Helvetica", 16));
        cell->detailTextLabel().setTextColor(detail);
        cell->detailTextLabel().setHighlightedTextColor(detail);
        cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
        cell->setSelectedBackgroundView(
            std::make_shared<ui::ImageView>(ui::Image::named("table_selected.jpg")));
    }
    if (!m_currentContent || path.row < 0 || std::size_t(path.row) >= m_currentContent->size())
        return cell;
    const StatisticsItem& night = *(*m_currentContent)[std::size_t(path.row)];
    cell->textLabel().setText(night.date());
    cell->detailTextLabel().setText(night.length());

    // A reused cell still carries the separator of its former row. It is found by its tag and
    // removed, otherwise lines would pile up with each reuse.
    if (ui::View* old = cell->viewWithTag(separatorTag))
        old->removeFromSuperview();
    std::shared_ptr<ui::View> separator;
    // The row just above the selected one gets a plain dark line instead of the picture: with row
    // 3 selected that is row 2, and with row 0 selected no row matches, as the comparison is with
    // -1.
    if (path.row == m_currentItemIndex - 1) {
        separator = std::make_shared<ui::View>(ui::Rect(0, separatorY, 256, 2));
        separator->setBackgroundColor(ui::Color{0.19, 0.22, 0.29, 1});
    } else {
        auto line = std::make_shared<ui::ImageView>(ui::Image::named("sell_line.jpg"));
        ui::Rect frame = line->frame();
        line->setFrame(ui::Rect(0, separatorY, frame.width(), frame.height()));
        separator = line;
    }
    separator->setTag(separatorTag);
    // Touches on the line go through to the cell beneath it.
    separator->setUserInteractionEnabled(false);
    cell->addSubview(separator);
    if (path.row == m_currentItemIndex)
        cell->setSelected(true, false);
    return cell;
}

void StatisticsViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (!m_currentContent || path.row < 0 || std::size_t(path.row) >= m_currentContent->size())
        return;
    loadStatisticsDetailsForIndexPath(path.row);
    KREventsLogger::logger().logEvent(screenName, "SELECTED_DATE_CHANGED", "", 0);
}

// Deletes the night's folder from disk and rebuilds the list from what remains. If the delete
// fails, the reason is logged and both list and selection stay as they were.
void StatisticsViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                  ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete || !m_currentContent || path.row < 0 ||
        std::size_t(path.row) >= m_currentContent->size())
        return;
    KREventsLogger::logger().logEvent(screenName, "DATE_STATISTIC_DELETED", "", 0);
    const StatisticsItem& night = *(*m_currentContent)[std::size_t(path.row)];
    // remove_all answers the number of things removed, or the largest value of its type on
    // failure. Zero therefore covers only a folder that vanished in between, and error has to be
    // tested as well.
    std::error_code error;
    // A folder that is gone already (removed by another program) is a failed delete too.
    if (!std::filesystem::is_directory(night.folderPath(), error) ||
        std::filesystem::remove_all(night.folderPath(), error) == 0 || error) {
        foundation::logf("Statistics: cannot delete the night {}: {}", night.folderPath().string(),
                         error ? error.message() : "no such folder");
        return;
    }
    // The date is read before the rebuild because the rebuild replaces the group that night refers
    // into. It also steers the new selection to the night nearest to the deleted one.
    m_currentMonthYear = night.itemStartDateTime();
    rebuildContentsOnEditing(true);
    // Nothing is left to edit after the last night, so editing ends by itself and the right button
    // goes.
    if (nights().contentsNumberIfItemsWithNoSoundsNeeded(true) == 0)
        doneEditingTable();
}

// Tag 1 moves to the next group and -1 to the one before, stopping at both ends: with 3 groups and
// index 2, tag 1 leaves the index at 2 and the method returns. The new index stays in a local
// until its group has proved to hold nights, so a failed fetch leaves the selection whole.
void StatisticsViewController::buttonChangeMonthPressed(int tag) {
    if (!m_currentContent)
        return;
    std::int32_t count = nights().contentsNumberIfItemsWithNoSoundsNeeded(true);
    std::int32_t index = m_currentContentIndex;
    if (tag == 1 && index + 1 < count)
        ++index;
    else if (tag == -1 && index > 0)
        --index;
    if (index == m_currentContentIndex)
        return;
    auto group = nights().contentForIndex(index, true);
    if (!group || group->empty())
        return;
    m_currentContentIndex = index;
    m_currentContent = std::move(group);
    const std::string& month = m_currentContent->front()->month();
    setMonthLabels(month);
    KREventsLogger::logger().logEvent(screenName, "SELECTED_MONTH_CHANGED", month, 0);
    if (m_calendarTableView)
        m_calendarTableView->reloadData();
    // A change of month starts at the group's first night, in whichever direction it went.
    m_currentItemIndex = 0;
    selectRow(0);
    loadStatisticsDetailsForIndexPath(0);
}

// Steps one night forward (tag 1) or back (tag -1) and crosses into the neighbouring group at
// either end. In the last row of the last group, or the first row of the first, the selection
// stays and the same night is loaded again.
void StatisticsViewController::buttonChangeDayPressed(int tag) {
    if (!m_currentContent || m_currentItemIndex < 0)
        return;
    std::int32_t count = nights().contentsNumberIfItemsWithNoSoundsNeeded(true);
    std::int32_t last = std::int32_t(m_currentContent->size()) - 1;
    if (tag == 1) {
        if (m_currentItemIndex >= last) {
            if (m_currentContentIndex + 1 < count) {
                // Both indices are set before the reload: reloadContentData fetches by the group
                // index, and the cells it rebuilds compare themselves with the row index.
                ++m_currentContentIndex;
                m_currentItemIndex = 0;
                reloadContentData();
            }
        } else {
            ++m_currentItemIndex;
        }
    } else if (tag == -1) {
        if (m_currentItemIndex > 0) {
            --m_currentItemIndex;
        } else if (m_currentContentIndex > 0) {
            // Going back, the row can be set only after the fetch, as it depends on the size of
            // the new group: 12 nights give row 11. A group that could not be fetched gives -1,
            // and the block below is then skipped.
            --m_currentContentIndex;
            reloadContentData();
            m_currentItemIndex = m_currentContent ? std::int32_t(m_currentContent->size()) - 1 : -1;
        }
    }
    if (m_currentItemIndex >= 0) {
        selectRow(m_currentItemIndex);
        loadStatisticsDetailsForIndexPath(m_currentItemIndex);
    }
}

// Expects m_currentContentIndex to be set already and leaves the choice of row to the caller. The
// month labels keep their text if the group is null or empty.
void StatisticsViewController::reloadContentData() {
    m_currentContent = nights().contentForIndex(m_currentContentIndex, true);
    if (m_calendarTableView)
        m_calendarTableView->reloadData();
    if (m_currentContent && !m_currentContent->empty())
        setMonthLabels(m_currentContent->front()->month());
}

void StatisticsViewController::slideCalendar(double x, double duration) {
    if (!m_calendarView)
        return;
    ui::View::animate(duration, [this, x] { setX(m_calendarView.get(), x); });
}

// An x of 0 means the calendar is out; at any other position it counts as hidden. A calendar 320
// wide thus goes from -320 to 0 and back to -320.
void StatisticsViewController::toggleCalendarView() {
    if (!m_calendarView)
        return;
    slideCalendar(m_calendarView->frame().x() != 0 ? 0 : -m_calendarView->frame().width(), listSlideDuration);
}

// Slides the calendar away only in portrait, since in landscape it has its fixed place at x 0. One
// that is already fully out at the left is not animated again.
void StatisticsViewController::hideMenuView() {
    if (!m_calendarView)
        return;
    ui::Rect frame = m_calendarView->frame();
    if (frame.x() > -frame.width() && isPortrait())
        slideCalendar(-frame.width(), listSlideDuration);
}

// The rows to delete are in the calendar, so in portrait it is slid in first if it is hidden; in
// landscape it is already there.
void StatisticsViewController::editTable() {
    setRightButton("Done", &StatisticsViewController::doneEditingTable);
    if (m_calendarView && isPortrait() && m_calendarView->frame().x() != 0)
        slideCalendar(0, editingSlideDuration);
    if (m_calendarTableView)
        m_calendarTableView->setEditing(true, true);
    m_isEditing = true;
}

// Reached from the "Done" button and from commitEditingStyle after the last night was deleted,
// which is why the number of groups decides between "Edit" and no button.
void StatisticsViewController::doneEditingTable() {
    if (nights().contentsNumberIfItemsWithNoSoundsNeeded(true) > 0)
        setRightButton("Edit", &StatisticsViewController::editTable);
    else
        setRightButton(nullptr, nullptr);
    if (m_calendarTableView) {
        m_calendarTableView->setEditing(false, true);
        // The row is selected again once the table has left editing, so the list keeps showing
        // which night the details belong to.
        if (m_currentItemIndex >= 0)
            selectRow(m_currentItemIndex);
    }
    if (m_calendarView && isPortrait())
        slideCalendar(-m_calendarView->frame().width(), editingSlideDuration);
    m_isEditing = false;
}

// The service set on this screen comes first, then the sharing manager's, then a stand-by object
// without Twitter. That last one is static because a reference to it is returned, and callers need
// no null check.
const KRTwitter& StatisticsViewController::twitter() const {
    static const NoTwitter none;
    if (m_twitter)
        return *m_twitter;
    if (const auto& shared = SharingManager::instance().twitter())
        return *shared;
    return none;
}

// Without Twitter its button is hidden and the other two items close up: the label then ends at 84
// + 153 = 237, just left of the Facebook button at 248.
void StatisticsViewController::hideTwitterButtonIfNeeded() {
    if (twitter().twitterIsAvailable())
        return;
    if (m_shareOnTwitterButton)
        m_shareOnTwitterButton->setHidden(true);
    if (m_shareOnFacebookButton)
        m_shareOnFacebookButton->setFrame(ui::Rect(248, 50, 56, 56));
    if (m_shareOnLabel)
        m_shareOnLabel->setFrame(ui::Rect(84, 67, 153, 21));
}

// Lays the screen out for the given orientation, with fixed frames in points. It can be run any
// number of times, as the positions do not build on earlier ones.
void StatisticsViewController::relocateSubviewsforOrientation(ui::InterfaceOrientation orientation) {
    // The label's normal frame has to come before hideTwitterButtonIfNeeded, which moves the label
    // when Twitter is missing; the other way round that move would be undone.
    if (m_shareOnLabel)
        m_shareOnLabel->setFrame(ui::Rect(12, 67, 153, 21));
    hideTwitterButtonIfNeeded();
    bool landscape = ui::isLandscape(orientation);
    struct Placed {
        ui::View* view;
        ui::Rect portrait;
        ui::Rect landscape;
    };
    // Six fields in three columns at x 15, 260 and 505. Only the y values differ: the two rows
    // stand at 470 and 550 in portrait and move up to 450 and 495 in landscape. Unbound views are
    // skipped.
    for (const Placed& placed :
         {Placed{m_wentToBedView.get(), {15, 470, 250, 40}, {15, 450, 250, 40}},
          Placed{m_wakeUpView.get(), {15, 550, 250, 40}, {15, 495, 250, 40}},
          Placed{m_lightPhasesView.get(), {260, 470, 245, 40}, {260, 450, 245, 40}},
          Placed{m_deepPhasesView.get(), {260, 550, 245, 40}, {260, 495, 245, 40}},
          Placed{m_totalSleepView.get(), {505, 470, 250, 40}, {505, 450, 250, 40}},
          Placed{m_noiseDisturbancesView.get(), {505, 550, 250, 40}, {505, 495, 250, 40}}})
        if (placed.view)
            placed.view->setFrame(landscape ? placed.landscape : placed.portrait);
    // In landscape the calendar is fixed at the left edge and needs no button. In portrait it
    // starts hidden, one width to the left of the edge, and the "Calendar" button slides it in and
    // out.
    if (landscape) {
        navigationItem().setLeftBarButtonItem(nullptr);
        setX(m_calendarView.get(), 0);
    } else {
        auto button = NWUtils::createCustomBarButtonWithText(localized("Calendar"));
        if (auto* control = dynamic_cast<ui::Control*>(button->customView().get()))
            control->addAction(ui::TouchUpInside, [this](ui::Control&) { toggleCalendarView(); });
        navigationItem().setLeftBarButtonItem(button);
        if (m_calendarView)
            setX(m_calendarView.get(), -m_calendarView->frame().width());
    }
    // In portrait the details start lower, at 100 instead of 9, because the top navigation view is
    // shown there; in landscape that view is hidden.
    setY(m_statisticsDetailView.get(), landscape ? 9 : 100);
    if (m_topNavigationView)
        m_topNavigationView->setHidden(landscape);
    setHeight(m_calendarTableView.get(), landscape ? 576 : 832);
    setImage(m_greyBackgroundImageView.get(), landscape ? "grey_bg_land.jpg" : "grey_bg.jpg");
    setHeight(m_chartBackgroundImageView.get(), landscape ? 613 : 779);
    setImage(m_chartBackgroundImageView.get(), landscape ? "graph_bg_land.png" : "graph_bg.png");
    setHeight(m_statisticsDetailView.get(), landscape ? 613 : 779);
}

// Called by the sharing manager, to which onShareButton passed this screen as delegate.
void StatisticsViewController::presentModalController(std::shared_ptr<ui::ViewController> controller) {
    presentViewController(std::move(controller), true);
}

void StatisticsViewController::dismissModalController() {
    dismissViewController(true);
}

} // namespace orvelle
