#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {
class TableView;
}

namespace packs {

class InappItem;
class NWPurchasesManager;

// The list of the sound packs not installed yet, fixed when the view loads, under a header
// for the bundle of all music packs with its download button; a tap on a row pushes the
// pack's details. Shown as the root of a navigation controller in a form sheet; its left bar
// button closes it. Loaded from its interface file "PurchasesViewController". Main thread only.
class PurchasesViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    // On the program's catalogue.
    PurchasesViewController();
    explicit PurchasesViewController(NWPurchasesManager& catalogue);
    ~PurchasesViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    void close();
    void buyAll();
    void updateFullDisplayData();
    void showBusyView();
    void hideBusyView();

    // Table.
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    // The header of all music, above the rows while there are any.
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView& table, int section) override;
    bool answersHeightForHeader() const override { return true; }

    const std::vector<std::shared_ptr<InappItem>>& inAppItems() const { return m_inAppItems; }
    const std::shared_ptr<InappItem>& buyAllDataItem() const { return m_buyAllDataItem; }
    ui::TableView* inappItemsTableView() const { return m_inappItemsTableView.get(); }
    ui::View* headerView() const { return m_headerView.get(); }
    ui::View* busyView() const { return m_busyView.get(); }

private:
    NWPurchasesManager& m_catalogue;
    std::vector<std::shared_ptr<InappItem>> m_inAppItems;
    std::shared_ptr<InappItem> m_buyAllDataItem;
    std::shared_ptr<ui::TableView> m_inappItemsTableView;
    std::shared_ptr<ui::View> m_headerView;
    std::shared_ptr<ui::View> m_busyView;
    foundation::Observation m_allMusicChanged;
};

} // namespace packs
