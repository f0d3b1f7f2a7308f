#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/InterfaceOwner.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

namespace packs {

class InappItem;
class MusicTabViewDelegate;

// One pack's tab in the music shop's strip: its picture, name, state or action text and
// progress (the tags of InappItemDataShown), a busy indicator while it downloads, a new flag
// until the pack has been seen in the shop, and a button over it all that tells the delegate.
// It follows its pack's changes until it goes. Loaded from "MusicTabView_iPad". Main thread
// only.
class MusicTabView : public ui::View, public ui::InterfaceOwner {
public:
    MusicTabView();
    static void registerInterfaceClass();
    // The first object of "MusicTabView_iPad", or nullptr when the bundle has none.
    static std::shared_ptr<MusicTabView> createView();

    const std::shared_ptr<InappItem>& inappItem() const { return m_inappItem; }
    // Shows item and follows its changes (nothing new for the item already shown); with a
    // delegate, a tap on the details button calls itemPressed.
    void setInappItem(std::shared_ptr<InappItem> item);
    // Not owned; set before the item.
    void setDelegate(MusicTabViewDelegate* delegate) { m_delegate = delegate; }
    MusicTabViewDelegate* delegate() const { return m_delegate; }

    void updateDisplayData();
    // Marks the pack seen, hides the new flag and tells the delegate.
    void itemPressed();
    void hideNewFlagView();
    void showBusyView();
    void hideBusyView();
    void layoutSubviews() override;

    ui::Label* inappNameLabel() const { return m_inappNameLabel.get(); }
    ui::Button* showDetailsButton() const { return m_showDetailsButton.get(); }
    ui::ImageView* selectedImageView() const { return m_selectedImageView.get(); }
    ui::View* busyView() const { return m_busyView.get(); }
    ui::ImageView* newFlagImageView() const { return m_newFlagImageView.get(); }

    bool setOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override {
        return m_outlets.setOutlet(name, view);
    }
    Action action(std::string_view name) const override { return m_outlets.action(name); }

private:
    std::shared_ptr<InappItem> m_inappItem;
    MusicTabViewDelegate* m_delegate = nullptr;
    bool m_pressConnected = false;
    std::shared_ptr<ui::Label> m_inappNameLabel;
    std::shared_ptr<ui::Button> m_showDetailsButton;
    std::shared_ptr<ui::ImageView> m_selectedImageView;
    std::shared_ptr<ui::View> m_busyView;
    std::shared_ptr<ui::ImageView> m_newFlagImageView;
    std::shared_ptr<ui::Label> m_newTextLabel;
    foundation::Observation m_itemChanged;
    ui::OutletTable m_outlets;
};

} // namespace packs
