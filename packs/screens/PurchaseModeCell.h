#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

namespace packs {

class InappItem;

// Told by a mode row that it has made its mode usable, so that the list lays its tables out
// again. Main thread only.
class PurchaseModeCellDelegate {
public:
    virtual ~PurchaseModeCellDelegate() = default;
    virtual void resolvePurchasedModes() = 0;
};

// A row offering one alarm-mode item: the mode's name, description and picture (filled by
// the list that hosts it), a download button and a busy indicator. Once its item is installed
// it makes the mode usable (and the chosen alarm mode) when it is not yet, tells its delegate
// and lets the item go. Loaded from its interface file "PurchaseModeCell". Main thread only.
class PurchaseModeCell : public ui::TableViewCell {
public:
    PurchaseModeCell();
    static void registerInterfaceClass();
    // A new row from its interface file, its button over "btn_set_buy.png"; nullptr when the
    // bundle has no such file.
    static std::shared_ptr<PurchaseModeCell> cell();

    const std::shared_ptr<InappItem>& modePurchaseItem() const { return m_modePurchaseItem; }
    void setInappItem(std::shared_ptr<InappItem> item);
    // Not owned.
    void setDelegate(PurchaseModeCellDelegate* delegate) { m_delegate = delegate; }
    void updateDisplayData();
    // The download button: downloads the item when the network can be reached.
    void buyMode();
    void showBusyView();
    void hideBusyView();

    ui::Label* modeNameLabel() const { return m_modeNameLabel.get(); }
    ui::Label* modeDescriptionLabel() const { return m_modeDescriptionLabel.get(); }
    ui::ImageView* modeImageView() const { return m_modeImageView.get(); }
    ui::View* busyView() const { return m_busyView.get(); }
    ui::Button* buyButton() const { return m_buyButton.get(); }

private:
    std::shared_ptr<InappItem> m_modePurchaseItem;
    PurchaseModeCellDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::Label> m_modeNameLabel;
    std::shared_ptr<ui::Label> m_modeDescriptionLabel;
    std::shared_ptr<ui::ImageView> m_modeImageView;
    std::shared_ptr<ui::View> m_busyView;
    std::shared_ptr<ui::Button> m_buyButton;
    foundation::Observation m_itemChanged;
};

} // namespace packs
