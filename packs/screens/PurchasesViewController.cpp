/*
 * Lists the packs that were not installed when the view loaded and leads to their details.
 * viewDidLoad takes the list and the bundle item from the catalogue, and then connects the table,
 * whose callbacks read those two members. The rows follow their own packs, while this screen
 * subscribes to the bundle item alone and redraws the header from it. A pack installed while the
 * list is open keeps its row, since the list isn't fetched again.
 */
#include "packs/screens/PurchasesViewController.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/utils/NWUtils.h"
#include "core/localization/Localization.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "packs/screens/PurchaseDetailsViewController.h"
#include "packs/screens/PurchaseItemCell.h"
#include "platform/foundation/Check.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace packs {

namespace {

// A bar button in the list screens' look whose button runs action.
std::shared_ptr<ui::BarButtonItem> barButton(const char* textKey, const char* image, const char* pressed,
                                             std::function<void()> action) {
    auto item = orvelle::NWUtils::createCustomBarButtonWithText(
        orvelle::Localization::Instance().localizationForKey(textKey), image, pressed);
    // A custom view that isn't a button is left without an action, and the bar item is returned
    // just the same.
    if (auto* button = dynamic_cast<ui::Button*>(item->customView().get()))
        button->addAction(ui::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
    return item;
}

} // namespace

PurchasesViewController::PurchasesViewController() : PurchasesViewController(NWPurchasesManager::manager()) {}

// The catalogue is kept by reference and has to outlive the screen.
PurchasesViewController::PurchasesViewController(NWPurchasesManager& catalogue)
    : ui::ViewController("PurchasesViewController"), m_catalogue(catalogue) {
    bindOutlet("inappItemsTableView", m_inappItemsTableView);
    bindOutlet("headerView", m_headerView);
    bindOutlet("busyView", m_busyView);
    bindAction("buyAll", [this](ui::Control&) { buyAll(); });
    bindAction("close", [this](ui::Control&) { close(); });
}

PurchasesViewController::~PurchasesViewController() {
    // The table holds this screen as data source and delegate, and it may outlive the screen if
    // something else still shares it; clearing both keeps it from calling a destroyed object.
    if (m_inappItemsTableView) {
        m_inappItemsTableView->setDataSource(nullptr);
        m_inappItemsTableView->setDelegate(nullptr);
    }
}

void PurchasesViewController::viewDidLoad() {
    ORVELLE_CHECK(m_inappItemsTableView,
                  "the interface file PurchasesViewController needs inappItemsTableView");
    setTitle(orvelle::Localization::Instance().localizationForKey("_Loc_MusicPackages"));
    // Weak, because the button belongs to this screen's own navigation item, and a shared pointer
    // in its action could keep the screen alive through itself. It can't be taken in the
    // constructor, where no shared pointer owns the screen yet.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(
        barButton("Close", "btn_close.png", "btn_close_pressed.png", [weak] {
            if (auto self = weak.lock())
                static_cast<PurchasesViewController&>(*self).close();
        }));
    m_inappItemsTableView->setBackgroundView(nullptr);
    m_inappItemsTableView->setBackgroundColor(ui::Color::clear());
    m_inAppItems = m_catalogue.bankMusicInappItemsNotInstalled();
    // With no packs left to install, the bundle item stays null, and that alone turns off the
    // header, its updates and buyAll.
    if (!m_inAppItems.empty()) {
        m_buyAllDataItem =
            m_catalogue.inappItemWithProductId(NWPurchasesManager::NWPurchasesManagerProductAllMusic());
        updateFullDisplayData();
        if (m_buyAllDataItem)
            m_allMusicChanged = foundation::NotificationCenter::defaultCenter().addObserver(
                InappItem::kInappItemChangedNotification, m_buyAllDataItem.get(),
                [this](const foundation::Notification&) { updateFullDisplayData(); });
    }
    // Connected after the list and the bundle item are set, so the table's first questions about
    // rows and header get their final answers.
    m_inappItemsTableView->setDataSource(this);
    m_inappItemsTableView->setDelegate(this);
    m_inappItemsTableView->reloadData();
}

void PurchasesViewController::close() {
    dismissViewController(true);
}

void PurchasesViewController::buyAll() {
    // The bundle item may be missing, either because the list is empty or because the catalogue
    // returned none for its id.
    if (!m_buyAllDataItem || orvelle::AppDelegateCommon::showNoNetworkAlertIfNeed())
        return;
    m_buyAllDataItem->buy();
}

void PurchasesViewController::updateFullDisplayData() {
    if (!m_buyAllDataItem || !m_headerView)
        return;
    // The header serves as the view to fill, so the bundle is drawn by the same code as a single
    // pack.
    InappItemDataShown::fadeBusyView(
        m_busyView.get(), InappItemDataShown::updateDataItem(*m_buyAllDataItem, *m_headerView, false));
}

void PurchasesViewController::showBusyView() {
    InappItemDataShown::showBusyView(m_busyView.get());
}

void PurchasesViewController::hideBusyView() {
    InappItemDataShown::hideBusyView(m_busyView.get());
}

int PurchasesViewController::numberOfRows(ui::TableView&, int) {
    return int(m_inAppItems.size());
}

std::shared_ptr<ui::TableViewCell> PurchasesViewController::cellForRow(ui::TableView& table,
                                                                       ui::IndexPath path) {
    std::shared_ptr<ui::TableViewCell> reused =
        table.dequeueReusableCell(PurchaseItemCell::reuseIdentifierName);
    // The cast gives null both when nothing could be reused and when the cell is of another class;
    // a new cell is loaded in either case.
    auto cell = std::dynamic_pointer_cast<PurchaseItemCell>(reused);
    if (!cell)
        cell = PurchaseItemCell::cell();
    ORVELLE_CHECK(cell, "the bundle needs the interface file PurchaseItemCell");
    // Row and list must agree: with 3 packs, rows 0 to 2 get one, and another index returns the
    // cell with whatever it held. For a recycled cell, setInappItem also ends its link to the
    // former pack.
    if (path.row >= 0 && std::size_t(path.row) < m_inAppItems.size())
        cell->setInappItem(m_inAppItems[std::size_t(path.row)]);
    return cell;
}

void PurchasesViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || std::size_t(path.row) >= m_inAppItems.size())
        return;
    auto details = std::make_shared<PurchaseDetailsViewController>();
    // Weak for the same reason as the close button: the action is stored in a button that the
    // details screen itself holds.
    std::weak_ptr<ui::ViewController> weak = details;
    details->navigationItem().setLeftBarButtonItem(
        barButton("_Loc_Back", "btn_back.png", "btn_back_pressed.png", [weak] {
            if (auto screen = weak.lock())
                static_cast<PurchaseDetailsViewController&>(*screen).back();
        }));
    // Set before the push, because the details screen reads its pack when it is about to appear
    // and returns early without one.
    details->setData(m_inAppItems[std::size_t(path.row)]);
    // Outside a navigation controller the new screen is simply released again.
    if (auto* navigation = navigationController())
        navigation->pushViewController(details, true);
}

std::shared_ptr<ui::View> PurchasesViewController::viewForHeader(ui::TableView&, int section) {
    return section == 0 && m_buyAllDataItem ? m_headerView : nullptr;
}

// Uses the same condition as viewForHeader so that height and view agree: a section without a
// header view gets height 0 and leaves no gap. The header's height is the one its frame has at the
// time of the call.
double PurchasesViewController::heightForHeader(ui::TableView&, int section) {
    return section == 0 && m_buyAllDataItem && m_headerView ? m_headerView->frame().height() : 0;
}

} // namespace packs
