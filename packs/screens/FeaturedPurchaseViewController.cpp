/*
 * Shows one item with its features as table rows and starts its purchase. Setting the item and
 * loading the view may come in either order for the item's data: both end in updateDisplayData(),
 * which does nothing until both are there. The title is taken from the item only in viewDidLoad(),
 * so the item has to be set before that to name the screen. Afterwards each change notification of
 * the item repaints the data and switches the busy look.
 */
#include "packs/screens/FeaturedPurchaseViewController.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/utils/ModalViewControllerDelegate.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace packs {

namespace {

constexpr const char* pageName = "BuyFullModeView";
const ui::Color featureDetailColor = ui::Color::rgba(0.953, 0.898, 0.788, 1);

} // namespace

FeaturedPurchaseViewController::FeaturedPurchaseViewController()
    : orvelle::NWViewController("FeaturedPurchaseViewController") {
    // Bound by name at construction, ahead of viewDidLoad(), which uses the outlets.
    bindOutlet("busyView", m_busyView);
    bindOutlet("buyLabel", m_buyLabel);
    bindOutlet("buyButton", m_buyButton);
    bindOutlet("featuresTableView", m_featuresTableView);
    bindAction("buyInappItem", [this](ui::Control&) { buyInappItem(); });
    bindAction("close", [this](ui::Control&) { close(); });
}

FeaturedPurchaseViewController::~FeaturedPurchaseViewController() {
    // The table is shared and may outlive this controller, which it was given as data source and
    // delegate.
    if (m_featuresTableView) {
        m_featuresTableView->setDataSource(nullptr);
        m_featuresTableView->setDelegate(nullptr);
    }
}

void FeaturedPurchaseViewController::viewDidLoad() {
    orvelle::NWViewController::viewDidLoad();
    orvelle::ViewLocalization::localizeView(view());
    if (m_inappItem) {
        const foundation::Value& mode =
            m_inappItem
                ->additionalInfoDictionary()[NWPurchasesManager::NWPurchasesManagerProductInfoModeIdKey];
        // The key's number is one above the mode: mode 0 takes "_Loc_ModeName1". A mode that is
        // not a number leaves the title alone.
        if (mode.isNumber())
            setTitle(orvelle::Localization::Instance().localizationForKey(
                "_Loc_ModeName" + std::to_string(mode.intValue() + 1)));
    }
    if (m_featuresTableView) {
        m_featuresTableView->setBackgroundColor(ui::Color::clear());
        m_featuresTableView->setDataSource(this);
        m_featuresTableView->setDelegate(this);
        m_featuresTableView->reloadData();
    }
    // An item set before the view was loaded has not been shown yet, as updateDisplayData()
    // returned early then.
    updateDisplayData();
}

void FeaturedPurchaseViewController::viewWillAppear(bool animated) {
    orvelle::NWViewController::viewWillAppear(animated);
    orvelle::KREventsLogger::logger().logPageview(pageName);
}

void FeaturedPurchaseViewController::setInappItem(std::shared_ptr<InappItem> item) {
    // The same item again keeps its observation. A null item ends the observation and leaves the
    // last data on the screen.
    if (item == m_inappItem)
        return;
    m_inappItem = std::move(item);
    m_itemChanged.remove();
    if (!m_inappItem)
        return;
    // Tied to this item as the sender, so changes of other items do not repaint the screen.
    m_itemChanged = foundation::NotificationCenter::defaultCenter().addObserver(
        InappItem::kInappItemChangedNotification, m_inappItem.get(),
        [this](const foundation::Notification&) { updateDisplayData(); });
    updateDisplayData();
}

void FeaturedPurchaseViewController::updateDisplayData() {
    if (!m_inappItem || !isViewLoaded())
        return;
    // False asks for the layout in which the action text goes to a label rather than the button's
    // title. The result tells whether the item has requests under way.
    if (InappItemDataShown::updateDataItem(*m_inappItem, view(), false))
        showBusyView();
    else
        hideBusyView();
}

void FeaturedPurchaseViewController::buyInappItem() {
    // When the network check stops the tap, the click is not logged and the purchase does not
    // begin.
    if (!m_inappItem || orvelle::AppDelegateCommon::showNoNetworkAlertIfNeed())
        return;
    orvelle::KREventsLogger::logger().logEvent(pageName, "BUY_FULL_MODE_BUTTON_CLICKED",
                                               m_inappItem->productId(), 0);
    m_inappItem->buy();
}

// Leaves without telling the delegate, unlike close().
void FeaturedPurchaseViewController::rightNavigationButtonTapped() {
    dismissViewController(true);
}

void FeaturedPurchaseViewController::close() {
    if (m_delegate)
        m_delegate->modalControllerDismissed(*this);
    dismissViewController(true);
}

void FeaturedPurchaseViewController::showBusyView() {
    if (m_buyLabel)
        m_buyLabel->setAlpha(0);
    InappItemDataShown::showBusyView(m_busyView.get());
}

void FeaturedPurchaseViewController::hideBusyView() {
    if (m_buyLabel)
        m_buyLabel->setAlpha(1);
    InappItemDataShown::hideBusyView(m_busyView.get());
}

int FeaturedPurchaseViewController::numberOfRows(ui::TableView&, int) {
    return m_inappItem ? int(m_inappItem->features().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> FeaturedPurchaseViewController::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath path) {
    // A reused cell keeps the look given below, so only a new one is styled; its texts are another
    // row's and are set on every call.
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(featureCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, featureCellIdentifier);
        ui::Label& title = cell->textLabel();
        title.setFont(ui::Font::boldSystemFont(22));
        title.setAdjustsFontSizeToFitWidth(true);
        title.setTextColor(ui::Color::whiteColor());
        title.setShadowColor(ui::Color::black());
        title.setShadowOffset({0, 1});
        ui::Label& detail = cell->detailTextLabel();
        detail.setFont(ui::Font::systemFont(14));
        detail.setNumberOfLines(6);
        detail.setLineBreakMode(ui::LineBreakMode::WordWrap);
        detail.setTextColor(featureDetailColor);
        detail.setShadowColor(ui::Color::black());
        detail.setShadowOffset({0, 1});
        cell->setBackgroundColor(ui::Color::clear());
        cell->setBackgroundView(std::make_shared<ui::View>());
    }
    foundation::Array features = m_inappItem ? m_inappItem->features() : foundation::Array();
    auto text = [&](const char* key) {
        // The row is checked against the list read just now, which may differ from the one the
        // rows were counted from. A missing row or a value that is not a string gives empty text,
        // which also clears what a reused cell showed.
        if (path.row < 0 || std::size_t(path.row) >= features.size())
            return std::string();
        const std::string* value = features[std::size_t(path.row)][key].string();
        return value ? *value : std::string();
    };
    cell->textLabel().setText(text(NWPurchasesManager::NWPurchasesManagerProductInfoFeatureTitleKey));
    cell->detailTextLabel().setText(
        text(NWPurchasesManager::NWPurchasesManagerProductInfoFeatureDescriptionKey));
    return cell;
}

} // namespace packs
