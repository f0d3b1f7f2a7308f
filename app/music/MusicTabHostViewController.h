#pragma once

#include "app/music/MusicTracksOwner.h"
#include "app/seams/MusicShopScreen.h"
#include "app/tabs/NWViewController.h"

#include <memory>

namespace orvelle {

class MusicTracksViewController;

// The music tab's screen where the shop's screens are not registered (the application's own
// tests): the sound list below a navigation bar whose left button opens the list's mode
// chooser and whose right one is the list's edit button. Made by the name
// "MusicShopViewController", its view built in code; the program registers the music shop
// (packs::MusicShopViewController) under that name instead.
class MusicTabHostViewController : public NWViewController, public MusicShopScreen, public MusicTracksOwner {
public:
    MusicTabHostViewController();
    ~MusicTabHostViewController() override;
    void viewDidLoad() override;
    // The list appears and disappears with this screen.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    MusicTracksViewController& tracks() const { return *m_tracks; }

    void showMusicTabAnimated(bool animated) override;
    ui::InterfaceOrientation interfaceOrientation() const override;
    std::shared_ptr<ui::Button> editButton() const override { return m_editButton; }
    void setEditButton(std::shared_ptr<ui::Button> button) override { m_editButton = std::move(button); }
    void updateRightButtonItem() override;
    ui::View* inappContent() const override { return nullptr; }

private:
    std::shared_ptr<MusicTracksViewController> m_tracks;
    std::shared_ptr<ui::Button> m_editButton;
};

} // namespace orvelle
