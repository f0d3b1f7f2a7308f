/*
 * Sets up the table screen that the small settings lists build on. The constructor registers the
 * outlets and the back action; viewDidLoad makes the views that the outlets left empty, styles
 * them and becomes the table's data source and delegate. Subclasses supply the rows and call
 * newCell when the table has no cell to reuse. The destructor undoes the link from the table to
 * this object.
 */
#include "app/settings/SettingsListController.h"

#include "core/analytics/KREventsLogger.h"
#include "core/localization/ViewLocalization.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace orvelle {

SettingsListController::SettingsListController(std::string className, std::string tableOutlet)
    : NWViewController(std::move(className)) {
    bindOutlet(std::move(tableOutlet), m_tableView);
    bindOutlet("shadowImageView", m_shadowImageView);
    bindAction("back", [this](ui::Control&) { back(); });
}

SettingsListController::~SettingsListController() {
    // The table is held by a shared pointer and can outlive this controller, yet it was given a
    // plain this pointer. Clearing both links keeps it from calling a destroyed object. The
    // pointer is null when the view never loaded.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void SettingsListController::viewDidLoad() {
    NWViewController::viewDidLoad();
    ViewLocalization::localizeView(view());
    ui::Rect bounds = view().bounds();
    // When both views are made here, the frame image goes in first so that the table lies over it.
    // In a view 320 points wide the image spans x 17 to 303 and the table 20 to 300, which leaves
    // a 3-point rim on each side.
    if (!m_shadowImageView) {
        m_shadowImageView = std::make_shared<ui::ImageView>(ui::Rect(17, 17, bounds.width() - 34, 0));
        m_shadowImageView->setAutoresizingMask(ui::FlexibleWidth);
        view().addSubview(m_shadowImageView);
    }
    if (!m_tableView) {
        m_tableView = std::make_shared<ui::TableView>(
            ui::Rect(20, 20, bounds.width() - 40, bounds.height() - 40), ui::TableView::Style::Plain);
        m_tableView->setAutoresizingMask(ui::FlexibleWidth);
        view().addSubview(m_tableView);
    }
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setBackgroundColor(ui::Color::rgba(1, 1, 1));
    m_tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    if (auto frame = ui::Image::named("tabl.png"))
        m_shadowImageView->setImage(frame->withCapInsets({10, 10, 10, 10}));
}

void SettingsListController::back() {
    if (ui::NavigationController* navigation = navigationController())
        navigation->popViewController(true);
    KREventsLogger::logger().logPageview(std::string_view("OptionsViewController"));
}

std::shared_ptr<ui::TableViewCell> SettingsListController::newCell(ui::TableView& table,
                                                                   const std::string& identifier,
                                                                   ui::TableViewCellStyle style,
                                                                   double fontSize, bool line) {
    // The identifier must be the one the caller passes to dequeueReusableCell, or the cell is not
    // found for reuse. Text and accessory are left to the caller, since they change with each
    // reuse.
    auto cell = std::make_shared<ui::TableViewCell>(style, identifier);
    cell->textLabel().setTextColor(ui::Color::rgba(0.35, 0.45, 0.55, 1));
    cell->textLabel().setFont(ui::Font("Helvetica-Bold", fontSize));
    cell->setBackgroundColor(ui::Color::rgba(1, 1, 1));
    auto selected = std::make_shared<ui::View>(table.bounds());
    selected->setBackgroundColor(ui::Color::rgba(0.29, 0.49, 0.67, 1));
    cell->setSelectedBackgroundView(selected);
    if (line) {
        auto separator = std::make_shared<ui::View>(ui::Rect(0, 55, table.bounds().width(), 1));
        separator->setBackgroundColor(ui::Color::rgba(0.82, 0.86, 0.89, 1));
        separator->setAutoresizingMask(ui::FlexibleWidth);
        cell->contentView().addSubview(separator);
    }
    return cell;
}

} // namespace orvelle
