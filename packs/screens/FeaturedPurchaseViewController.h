#pragma once

#include "app/tabs/NWViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace ui {
class Button;
class Label;
class TableView;
} // namespace ui

namespace orvelle {
class ModalViewControllerDelegate;
}

namespace packs {

class InappItem;

// A full screen presenting one alarm-mode item: its features ("features-list", a title and a
// description each) as rows, and a download button beside its state. Portrait only. It
// follows its item while it exists. Loaded from "FeaturedPurchaseViewController". Main thread
// only.
class FeaturedPurchaseViewController : public orvelle::NWViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    static constexpr const char* featureCellIdentifier = "FeatureCell";

    FeaturedPurchaseViewController();
    ~FeaturedPurchaseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<InappItem>& inappItem() const { return m_inappItem; }
    void setInappItem(std::shared_ptr<InappItem> item);
    // Told when the screen closes itself; not owned.
    void setDelegate(orvelle::ModalViewControllerDelegate* delegate) { m_delegate = delegate; }

    void updateDisplayData();
    void buyInappItem();
    void rightNavigationButtonTapped();
    void close();
    // The busy fade; the text beside the button hides at once while the item is busy.
    void showBusyView();
    void hideBusyView();

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;

    ui::View* busyView() const { return m_busyView.get(); }
    ui::Label* buyLabel() const { return m_buyLabel.get(); }
    ui::Button* buyButton() const { return m_buyButton.get(); }
    ui::TableView* featuresTableView() const { return m_featuresTableView.get(); }

private:
    std::shared_ptr<InappItem> m_inappItem;
    orvelle::ModalViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_busyView;
    std::shared_ptr<ui::Label> m_buyLabel;
    std::shared_ptr<ui::Button> m_buyButton;
    std::shared_ptr<ui::TableView> m_featuresTableView;
    foundation::Observation m_itemChanged;
};

} // namespace packs
