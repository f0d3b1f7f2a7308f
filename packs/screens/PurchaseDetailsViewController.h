#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

namespace orvelle {
class ModalViewControllerDelegate;
}

namespace packs {

class InappItem;

// The details of one sound pack with its download button, pushed from the pack list. It
// follows the pack's changes while it is on screen. Loaded from its interface file
// "PurchaseDetailsViewController". Main thread only.
class PurchaseDetailsViewController : public ui::ViewController {
public:
    PurchaseDetailsViewController();
    ~PurchaseDetailsViewController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    const std::shared_ptr<InappItem>& data() const { return m_data; }
    void setData(std::shared_ptr<InappItem> item) { m_data = std::move(item); }
    // Told when the screen closes itself; not owned.
    void setDelegate(orvelle::ModalViewControllerDelegate* delegate) { m_delegate = delegate; }

    void updateDisplayData();
    // The download button: downloads the pack when the network can be reached.
    void buyInappItem();
    void back();
    void close();
    void showBusyView();
    void hideBusyView();

    ui::View* busyView() const { return m_busyView.get(); }
    ui::Button* inappBuyButton() const { return m_inappBuyButton.get(); }

private:
    std::shared_ptr<InappItem> m_data;
    orvelle::ModalViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_busyView;
    std::shared_ptr<ui::ImageView> m_inappImageView;
    std::shared_ptr<ui::Label> m_inappNameLabel;
    std::shared_ptr<ui::Label> m_inappDetailsLabel;
    std::shared_ptr<ui::Label> m_inappTracksInfoLabel;
    std::shared_ptr<ui::Button> m_inappBuyButton;
    foundation::Observation m_itemChanged;
};

} // namespace packs
