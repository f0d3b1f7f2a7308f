/*
 * Puts a table, a picker, a text field and buttons for an alert, a sheet, a popover and a pushed
 * screen on one page, and prints a line for what the user does. ListsScreen is data source and
 * delegate of its controls and keeps the lists and choices itself; its table callbacks change that
 * state first, then the views. The details and units screens get a callback into its report
 * method, so their lines also reach standard output and the status label. The controls are given
 * plain pointers to the screens, so the destructors clear them.
 */
#include "tools/ui-demo/ListsGallery.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace ui;

const Color rowTextColor = Color::rgba(0.35, 0.45, 0.55);
const Color selectedRowColor = Color::rgba(0.29, 0.49, 0.67);

std::shared_ptr<Button> menuButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    if (auto image = Image::named("btn_menu.png"))
        button->setBackgroundImage(image->stretchable(15, 5));
    if (auto image = Image::named("btn_menu_pressed.png"))
        button->setBackgroundImage(image->stretchable(15, 5), StateHighlighted);
    button->setTitleColor(Color::rgba(0.09, 0.18, 0.29));
    button->titleLabel().setFont(Font("Helvetica-Bold", 14));
    return button;
}

// The screen pushed on the stack: a text, and the bar's back button to return.
class DetailsScreen : public ViewController {
public:
    explicit DetailsScreen(std::function<void(const std::string&)> report)
        : ViewController("ListsGalleryDetails"), m_report(std::move(report)) {
        setTitle("Details");
    }
    void loadView() override {
        auto view = std::make_shared<View>(Rect(0, 0, 1024, 724));
        view->setBackgroundColor(Color::rgba(0.93, 0.95, 0.97));
        auto text = std::make_shared<Label>(Rect(40, 40, 600, 40));
        text->setText("A screen pushed on the stack: the back button returns.");
        text->setFont(Font("Helvetica-Bold", 18));
        text->setTextColor(rowTextColor);
        view->addSubview(text);
        setView(view);
    }
    void viewDidAppear(bool) override { m_report("appeared Details"); }

private:
    std::function<void(const std::string&)> m_report;
};

// The popover's content: the units of a weather value, one of them checked.
class UnitsScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit UnitsScreen(std::function<void(const std::string&)> report)
        : ViewController("ListsGalleryUnits"), m_report(std::move(report)) {}
    // The table may be held elsewhere and outlive this screen, so its plain pointers here are
    // cleared first. m_table is null if loadView never ran.
    ~UnitsScreen() override {
        if (m_table) {
            m_table->setDataSource(nullptr);
            m_table->setDelegate(nullptr);
        }
    }
    void loadView() override {
        m_table = std::make_shared<TableView>(Rect(0, 0, 300, 200), TableView::Style::Plain);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        setView(m_table);
    }
    int numberOfRows(TableView&, int) override { return 3; }
    std::string titleForHeader(TableView&, int) override { return "Temperature"; }
    // A reused cell still carries the text and mark of its former row, so both are set each time,
    // the mark also when it is None.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCell("Unit");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Unit");
        // Must have as many names as numberOfRows returns, since the row indexes it directly.
        static const char* units[] = {"Celsius", "Fahrenheit", "Kelvin"};
        cell->textLabel().setText(units[path.row]);
        cell->textLabel().setFont(Font("Helvetica-Bold", 16));
        cell->setAccessoryType(path.row == m_chosen ? TableViewCellAccessory::Checkmark
                                                    : TableViewCellAccessory::None);
        return cell;
    }
    // The choice is stored before the reload because cellForRow reads it to place the mark.
    // Tapping Kelvin sets m_chosen to 2, moves the mark there and reports "unit 2".
    void didSelectRow(TableView& table, IndexPath path) override {
        m_chosen = path.row;
        table.deselectRow(path, true);
        table.reloadData();
        m_report(fmt::format("unit {}", path.row));
    }

private:
    std::function<void(const std::string&)> m_report;
    std::shared_ptr<TableView> m_table;
    // Starts at Celsius whenever the popover is opened, as showPopover builds a new UnitsScreen.
    int m_chosen = 0;
};

// The first screen of the stack.
class ListsScreen : public ViewController,
                    public TableViewDataSource,
                    public TableViewDelegate,
                    public PickerViewDataSource,
                    public PickerViewDelegate,
                    public AlertViewDelegate,
                    public ActionSheetDelegate,
                    public PopoverControllerDelegate,
                    public TextFieldDelegate {
public:
    // Section 0 holds the alarm sounds and section 1 the lull sounds, "Sea waves 1" to "Sea waves
    // 20". Together they make 23 rows of 56 pixels, more than the 724 high table can show at once,
    // so the table has to scroll.
    ListsScreen() : ViewController("ListsGallery") {
        setTitle("Lists and choices");
        m_sections = {{"Birds at dawn", "Bells", "Morning radio"}, {}};
        for (int track = 1; track <= 20; ++track)
            m_sections[1].push_back(fmt::format("Sea waves {}", track));
    }

    ~ListsScreen() override {
        // m_table stands for the whole of loadView, which also creates the picker and the name
        // field; the popover is checked apart because it exists only after its button was used.
        if (m_table) {
            m_table->setDataSource(nullptr);
            m_table->setDelegate(nullptr);
            m_picker->setDataSource(nullptr);
            m_picker->setDelegate(nullptr);
            m_name->setDelegate(nullptr);
        }
        if (m_popover)
            m_popover->setDelegate(nullptr);
    }

    void loadView() override {
        auto view = std::make_shared<View>(Rect(0, 0, 1024, 724));
        view->setBackgroundColor(Color::rgba(0.93, 0.95, 0.97));
        m_table = std::make_shared<TableView>(Rect(0, 0, 440, 724), TableView::Style::Plain);
        m_table->setRowHeight(56);
        m_table->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_table->setAutoresizingMask(FlexibleHeight);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        view->addSubview(m_table);

        m_picker = std::make_shared<PickerView>(Rect(480, 20, 320, 216));
        m_picker->setDataSource(this);
        m_picker->setDelegate(this);
        view->addSubview(m_picker);
        m_wakeLabel = std::make_shared<Label>(Rect(480, 244, 320, 30));
        m_wakeLabel->setFont(Font("Helvetica-Bold", 18));
        m_wakeLabel->setTextColor(rowTextColor);
        m_wakeLabel->setTextAlignment(TextAlignment::Center);
        view->addSubview(m_wakeLabel);

        struct MenuEntry {
            const char* title;
            void (ListsScreen::*run)(Button&);
        };
        double y = 300;
        for (const MenuEntry& entry : {MenuEntry{"Show alert", &ListsScreen::showAlert},
                                       MenuEntry{"Show sheet", &ListsScreen::showSheet},
                                       MenuEntry{"Show popover", &ListsScreen::showPopover},
                                       MenuEntry{"Push a screen", &ListsScreen::pushScreen}}) {
            auto button = menuButton(entry.title, {480, y, 200, 40});
            // entry refers into a list that is gone after the loop, so the action keeps its own
            // copy of the method pointer.
            auto run = entry.run;
            button->addAction(TouchUpInside,
                              [this, run](Control& sender) { (this->*run)(static_cast<Button&>(sender)); });
            view->addSubview(button);
            y += 56;
        }
        m_name = std::make_shared<TextField>(Rect(480, 540, 320, 31));
        m_name->setBorderStyle(TextField::BorderStyle::RoundedRect);
        m_name->setPlaceholder("Your name");
        m_name->setDelegate(this);
        view->addSubview(m_name);
        m_status = std::make_shared<Label>(Rect(480, 600, 520, 30));
        m_status->setFont(Font("Helvetica", 16));
        m_status->setTextColor(rowTextColor);
        view->addSubview(m_status);
        setView(view);
    }

    void viewDidLoad() override {
        // Row numbers equal values in both columns, so this sets 7:30. The label is filled after
        // both selections because showWakeTime reads them back from the picker.
        m_picker->selectRow(7, 0, false);
        m_picker->selectRow(30, 1, false);
        showWakeTime();
        // The button's action holds the screen weakly: it does not keep the screen alive, and a
        // tap after its end does nothing. weak_from_this needs an owning shared_ptr, which a
        // constructor does not have yet.
        std::weak_ptr<ViewController> weak = weak_from_this();
        navigationItem().setRightBarButtonItem(
            std::make_shared<BarButtonItem>("Edit", BarButtonItem::Style::Bordered, [weak] {
                if (auto self = std::static_pointer_cast<ListsScreen>(weak.lock()))
                    self->toggleEditing();
            }));
    }
    // The first appearance passes silently; later ones, such as coming back from Details, are
    // reported.
    void viewDidAppear(bool) override {
        if (m_appeared)
            report("appeared Lists");
        m_appeared = true;
    }

    // The table: two sections of sounds; a tap chooses the section's sound.
    int numberOfSections(TableView&) override { return static_cast<int>(m_sections.size()); }
    int numberOfRows(TableView&, int section) override {
        return static_cast<int>(m_sections[std::size_t(section)].size());
    }
    std::string titleForHeader(TableView&, int section) override {
        return section == 0 ? "Alarm sounds" : "Lull sounds";
    }
    // Font, colours, selection background and separator are made once for a new cell and stay with
    // it through reuse; text and mark depend on the row and are set below on each call.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCell("Sound");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Sound");
            cell->textLabel().setFont(Font("Helvetica-Bold", 16));
            cell->textLabel().setTextColor(rowTextColor);
            auto selected = std::make_shared<View>();
            selected->setBackgroundColor(selectedRowColor);
            cell->setSelectedBackgroundView(selected);
            // Takes the last of the row's 56 pixels, as the table's own separators are turned off;
            // a change of the row height must move it.
            auto line = std::make_shared<View>(Rect(0, 55, 440, 1));
            line->setBackgroundColor(Color::rgba(0.82, 0.86, 0.89));
            line->setAutoresizingMask(FlexibleWidth);
            cell->contentView().addSubview(line);
        }
        cell->textLabel().setText("   " + m_sections[std::size_t(path.section)][std::size_t(path.row)]);
        cell->setAccessoryType(m_chosen[std::size_t(path.section)] == path.row
                                   ? TableViewCellAccessory::Checkmark
                                   : TableViewCellAccessory::None);
        return cell;
    }
    void didSelectRow(TableView&, IndexPath path) override {
        m_chosen[std::size_t(path.section)] = path.row;
        report(fmt::format("selected {}.{}", path.section, path.row));
        m_table->deselectRow(path, true);
        // Only cells on screen need their mark changed here, and only in the tapped section; other
        // rows get theirs from cellForRow when they scroll in. A cell without an index path is
        // passed over.
        for (auto* cell : m_table->visibleCells())
            if (auto shown = m_table->indexPathForCell(*cell); shown && shown->section == path.section)
                cell->setAccessoryType(shown->row == path.row ? TableViewCellAccessory::Checkmark
                                                              : TableViewCellAccessory::None);
    }
    bool answersCommitEditingStyle() const override { return true; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, IndexPath path) override {
        auto& rows = m_sections[std::size_t(path.section)];
        report(fmt::format("deleted {}.{} {}", path.section, path.row, rows[std::size_t(path.row)]));
        rows.erase(rows.begin() + path.row);
        // Keeps the choice on the same sound while rows move up. With row 5 chosen, deleting row 2
        // makes it 4, deleting row 9 leaves 5, and deleting row 5 itself falls back to row 0,
        // which is also the value for an emptied section.
        int& chosen = m_chosen[std::size_t(path.section)];
        if (chosen == path.row)
            chosen = 0;
        else if (chosen > path.row)
            --chosen;
        // Comes after the erase, so that numberOfRows already gives the smaller count when the
        // table removes the row.
        table.deleteRows({path}, TableView::RowAnimation::Fade);
    }
    void willBeginEditingRow(TableView&, IndexPath path) override {
        report(fmt::format("swiped {}.{}", path.section, path.row));
    }

    // The picker: a wake time of hours and minutes.
    int numberOfComponents(PickerView&) override { return 2; }
    int numberOfRows(PickerView&, int component) override { return component == 0 ? 24 : 60; }
    double widthForComponent(PickerView&, int) override { return 120; }
    bool answersWidthForComponent() const override { return true; }
    // Minutes are padded to two digits, hours are not: 7 and 5 read as 7:05.
    std::string titleForRow(PickerView&, int row, int component) override {
        return component == 0 ? fmt::format("{}", row) : fmt::format("{:02}", row);
    }
    // The row and column passed in are ignored; the full time is read back from both columns.
    void didSelectRow(PickerView&, int, int) override {
        showWakeTime();
        report(fmt::format("picked {}:{:02}", m_picker->selectedRow(0), m_picker->selectedRow(1)));
    }

    void clickedButtonAtIndex(AlertView&, int index) override { report(fmt::format("alert {}", index)); }
    void clickedButtonAtIndex(ActionSheet&, int index) override { report(fmt::format("sheet {}", index)); }
    // Once the panel has faded out, the next click reaches what lies under it.
    void didDismissWithButtonIndex(AlertView&, int) override { report("alert closed"); }
    void didDismissWithButtonIndex(ActionSheet&, int) override { report("sheet closed"); }
    // m_popover is not reset here, so the closed controller is kept until the next one replaces it
    // or the screen ends.
    void popoverControllerDidDismissPopover(PopoverController&) override { report("popover closed"); }
    void didEndEditing(TextField& field) override { report("name " + field.text()); }

private:
    // Flushed at once so that a program reading the output through a pipe sees the line without
    // delay. Needs loadView to have run, since m_status is made there.
    void report(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        m_status->setText(line);
    }
    void showWakeTime() {
        m_wakeLabel->setText(
            fmt::format("Wake up at {}:{:02}", m_picker->selectedRow(0), m_picker->selectedRow(1)));
    }
    // The table holds the editing state, so there is no second flag to fall out of step; the
    // button's title names what the next tap does.
    void toggleEditing() {
        bool editing = !m_table->isEditing();
        m_table->setEditing(editing, true);
        navigationItem().rightBarButtonItem()->setTitle(editing ? "Done" : "Edit");
        report(editing ? "editing" : "done editing");
    }
    void showAlert(Button&) {
        auto alert = std::make_shared<AlertView>("Alarm", "Time to wake up.", this, "Snooze",
                                                 std::vector<std::string>{"Stop"});
        alert->show();
    }
    void showSheet(Button&) {
        auto sheet = std::make_shared<ActionSheet>("Clear every night?", this, "", "Clear",
                                                   std::vector<std::string>{"Keep them"});
        sheet->showInView(view());
    }
    void showPopover(Button& sender) {
        // Kept in a member so that the destructor can detach it; opening again replaces the former
        // controller.
        m_popover = std::make_shared<PopoverController>(
            std::make_shared<UnitsScreen>([this](const std::string& line) { report(line); }));
        m_popover->setPopoverContentSize({300, 200});
        m_popover->setDelegate(this);
        m_popover->presentFromRect(sender.bounds(), sender, PopoverArrowAny, true);
    }
    // Needs the navigation stack that makeListsGallery puts round this screen. The callback holds
    // a plain this, which stays valid while this screen lies under the pushed one.
    void pushScreen(Button&) {
        navigationController()->pushViewController(
            std::make_shared<DetailsScreen>([this](const std::string& line) { report(line); }), true);
    }

    // Must keep two entries, as m_chosen has two and is indexed by the same section number.
    std::vector<std::vector<std::string>> m_sections;
    int m_chosen[2] = {0, 0};
    bool m_appeared = false;
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<PickerView> m_picker;
    std::shared_ptr<Label> m_wakeLabel;
    std::shared_ptr<TextField> m_name;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<PopoverController> m_popover;
};

} // namespace

// The lists screen is the root of the stack, which gives it the controller that pushScreen uses.
std::shared_ptr<ui::ViewController> makeListsGallery() {
    auto navigation =
        std::make_shared<NavigationController>(std::make_shared<ListsScreen>(), "ListsGalleryStack");
    return navigation;
}
