#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
} // namespace ui

namespace packs {

class InappItem;

// A row of the pack list: the pack's picture, name, short description with its size, state
// or action text and progress (the tags of InappItemDataShown), with a busy indicator while
// the pack downloads. It follows its pack's changes while it shows it. Loaded from its
// interface file "PurchaseItemCell". Main thread only.
class PurchaseItemCell : public ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifierName = "PurchaseItemCell";

    PurchaseItemCell();
    static void registerInterfaceClass();
    // A new cell from the interface file named after the class, or nullptr when the file has
    // none.
    static std::shared_ptr<PurchaseItemCell> cell();

    const std::shared_ptr<InappItem>& data() const { return m_data; }
    // Shows item and follows its changes; nothing for the item already shown.
    void setInappItem(std::shared_ptr<InappItem> item);
    void updateDisplayData();
    void showBusyView();
    void hideBusyView();

    ui::Label* inappNameLabel() const { return m_inappNameLabel.get(); }
    ui::ImageView* inappImageView() const { return m_inappImageView.get(); }
    ui::View* busyView() const { return m_busyView.get(); }

private:
    std::shared_ptr<InappItem> m_data;
    std::shared_ptr<ui::Label> m_inappNameLabel;
    std::shared_ptr<ui::ImageView> m_inappImageView;
    std::shared_ptr<ui::View> m_busyView;
    foundation::Observation m_itemChanged;
};

} // namespace packs
