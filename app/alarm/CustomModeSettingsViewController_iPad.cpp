/*
 * Serves two tables from one controller, telling them apart by address: one holds the recording
 * switches, the other the wake rules. viewDidLoad prepares titles and switches before attaching
 * the tables, and viewWillAppear then sizes the rule table from the current settings. A flipped
 * switch and a tap on its row end in the same value-changed method, which stores the state and
 * refreshes the rule table. A chosen rule is stored before the delegate hears of it.
 */
#include "app/alarm/CustomModeSettingsViewController_iPad.h"

#include "app/alarm/CustomModeSettings.h"
#include "app/alarm/CustomModeSettingsViewController_iPadDelegate.h"
#include "app/controls/UICustomSwitch.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace orvelle {
namespace {

const ui::Color highlightedTextColor = ui::Color::rgba(0.13, 0.36, 0.61, 1);
const ui::Color selectedRowColor = ui::Color::rgba(0.29, 0.49, 0.67, 1);

void frameImage(ui::ImageView* frame) {
    if (!frame)
        return;
    // The insets keep a 10-point border unstretched, so the frame's edges hold their shape when
    // refreshAlarmSettingsTable changes its height. If the picture can't be found, the view keeps
    // what it had.
    if (auto picture = ui::Image::named("tabl.png"))
        frame->setImage(picture->withCapInsets({10, 10, 10, 10}));
}

} // namespace

CustomModeSettingsViewController_iPad::CustomModeSettingsViewController_iPad()
    : ui::ViewController(pageName) {
    bindOutlet("settingsTable", m_settingsTable);
    bindOutlet("alarmTable", m_alarmTable);
    bindOutlet("settingsShadowImage", m_settingsShadowImage);
    bindOutlet("alarmShadowImage", m_alarmShadowImage);
    bindAction("close", [this](ui::Control&) { close(); });
}

CustomModeSettingsViewController_iPad::~CustomModeSettingsViewController_iPad() {
    // Either outlet may be unbound, so each table is checked by itself before its plain pointers
    // to this controller are cleared.
    for (auto* table : {m_settingsTable.get(), m_alarmTable.get()})
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    m_delegate = nullptr;
}

void CustomModeSettingsViewController_iPad::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(Localization::Instance().localizationForKey("_Loc_ModeName4"));
    ViewLocalization::localizeView(view(), true);
    m_settingsList = CustomModeSettings::settingTitles();
    m_alarmSettingsList = CustomModeSettings::ruleTitles();

    m_sleepPhasesSwitch = CustomModeSettings::makeSwitch(CustomModeSettings::phasesRecordingOn(),
                                                         [this] { phasesValueChanged(); });
    m_noiseDisturbancesSwitch = CustomModeSettings::makeSwitch(CustomModeSettings::noisesRecordingOn(),
                                                               [this] { noisesValueChanged(); });

    // Attached last, because a table may ask for cells from here on and these need the switches
    // and titles made above.
    for (auto* table : {m_settingsTable.get(), m_alarmTable.get()})
        if (table) {
            CustomModeSettings::styleTable(*table);
            table->setDataSource(this);
            table->setDelegate(this);
        }
    frameImage(m_settingsShadowImage.get());
    frameImage(m_alarmShadowImage.get());
}

void CustomModeSettingsViewController_iPad::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    KREventsLogger::logger().logPageview(pageName);
    // Sizing on each appearance, not just at loading, picks up settings that changed while the
    // sheet was away.
    refreshAlarmSettingsTable();
}

void CustomModeSettingsViewController_iPad::close() {
    // The delegate hears of the closing before the dismissal starts, while this controller is
    // still presented.
    if (m_delegate)
        m_delegate->modalControllerDismissed(*this);
    dismissViewController(true);
}

void CustomModeSettingsViewController_iPad::phasesValueChanged() {
    // Rule 2 needs phases: it becomes 1 as they go off. The main screen rings in both.
    CustomModeSettings::setPhasesRecordingOn(m_sleepPhasesSwitch->isOn());
    refreshAlarmSettingsTable();
}

void CustomModeSettingsViewController_iPad::noisesValueChanged() {
    CustomModeSettings::setNoisesRecordingOn(m_noiseDisturbancesSwitch->isOn());
    refreshAlarmSettingsTable();
}

// A reload alone would not do, since the number of rules changes the table's height as well as its
// content.
void CustomModeSettingsViewController_iPad::refreshAlarmSettingsTable() {
    if (!m_alarmTable)
        return;
    m_alarmTable->reloadData();
    ui::Rect frame = m_alarmTable->frame();
    // Three rules give 56 * 3 = 168 and two give 112. The constant sizes the table but does not
    // set the height of its rows, so the two have to agree.
    frame.size.height = ruleRowHeight * CustomModeSettings::ruleCount();
    m_alarmTable->setFrame(frame);
    // The picture takes the very same frame, which lines up as long as both views share one
    // parent's coordinates.
    if (m_alarmShadowImage)
        m_alarmShadowImage->setFrame(frame);
}

// The section is ignored because each table has a single group of rows; a table that is neither of
// the two gets no rows.
int CustomModeSettingsViewController_iPad::numberOfRows(ui::TableView& table, int) {
    if (&table == m_settingsTable.get())
        return 2;
    if (&table == m_alarmTable.get())
        return CustomModeSettings::ruleCount();
    return 0;
}

std::shared_ptr<ui::TableViewCell> CustomModeSettingsViewController_iPad::cellForRow(ui::TableView& table,
                                                                                     ui::IndexPath path) {
    // The reuse name is the same for both tables, but each table gives its cells one role. A
    // reused cell therefore needs no clearing of the other kind of accessory.
    auto cell = table.dequeueReusableCell("WeatherOptionCell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "WeatherOptionCell");
        cell->textLabel().setFont(ui::Font("Helvetica-Neue", 16));
        cell->textLabel().setHighlightedTextColor(highlightedTextColor);
    }
    auto row = std::size_t(path.row);
    if (&table == m_settingsTable.get()) {
        cell->setAccessoryView(row == 0 ? m_sleepPhasesSwitch : m_noiseDisturbancesSwitch);
        cell->textLabel().setText(row < m_settingsList.size() ? m_settingsList[row] : "");
    } else {
        // The row number is the rule's stored value, so the check follows the store and not the
        // last tap.
        bool chosen = CustomModeSettings::customAwakeMode() == path.row;
        cell->setAccessoryType(chosen ? ui::TableViewCellAccessory::Checkmark
                                      : ui::TableViewCellAccessory::None);
        cell->textLabel().setText(row < m_alarmSettingsList.size() ? m_alarmSettingsList[row] : "");
    }
    auto selected = std::make_shared<ui::View>(table.bounds());
    selected->setBackgroundColor(selectedRowColor);
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void CustomModeSettingsViewController_iPad::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    if (&table == m_settingsTable.get()) {
        UICustomSwitch& toggle = path.row == 0 ? *m_sleepPhasesSwitch : *m_noiseDisturbancesSwitch;
        // The new state must be set before the method below runs, because that method stores what
        // isOn() reports; in the other order the old state would be stored again.
        toggle.setOn(!toggle.isOn(), true);
        if (path.row == 0)
            phasesValueChanged();
        else
            noisesValueChanged();
    } else if (&table == m_alarmTable.get()) {
        // Stored first because alarmSettingChanged carries no value: a delegate that wants the new
        // rule has to read it from the settings.
        CustomModeSettings::setCustomAwakeMode(path.row);
        if (m_delegate)
            m_delegate->alarmSettingChanged();
        m_alarmTable->reloadData();
    }
    table.deselectRow(path, true);
    // Runs after taps in either table, so the rule table's height and checkmark match the store
    // whichever row was touched.
    refreshAlarmSettingsTable();
}

} // namespace orvelle
