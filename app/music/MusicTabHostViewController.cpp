/*
 * Hosts the sound list as its single child, filling the whole view, and passes its own appearance
 * events on to it. The list reaches back through the owner interface: it stores an edit button
 * here and then asks for the right bar item to be laid out again. The list exists from
 * construction, but its view is attached only when this screen's view loads.
 */
#include "app/music/MusicTabHostViewController.h"

#include "app/music/MusicTracksViewController.h"
#include "core/localization/Localization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"

namespace orvelle {

MusicTabHostViewController::MusicTabHostViewController()
    : NWViewController("MusicShopViewController"), m_tracks(std::make_shared<MusicTracksViewController>()) {}

// The list is shared and may outlive this screen, so its plain pointer back is cleared.
MusicTabHostViewController::~MusicTabHostViewController() {
    m_tracks->setParentController(nullptr);
}

void MusicTabHostViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    // The parent is set before the list's view is asked for, because the list's updateEditButton()
    // does nothing while it has no parent.
    m_tracks->setParentController(this);
    addChildViewController(m_tracks);
    ui::View& list = m_tracks->view();
    list.setFrame(view().bounds());
    list.setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().addSubview(m_tracks->viewShared());
    setTitle(m_tracks->title());
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        Localization::Instance().localizationForKey("_Loc_SelectMode"), ui::BarButtonItem::Style::Bordered,
        [this] { m_tracks->toggleSelectModeView(); }));
    updateRightButtonItem();
}

// The four appearance methods forward by hand and must stay in pairs: the begin call goes out in
// the "will" method and the end call in the matching "did" method, both with true for appearing
// and false for disappearing.
void MusicTabHostViewController::viewWillAppear(bool animated) {
    NWViewController::viewWillAppear(animated);
    m_tracks->beginAppearance(true, animated);
}

void MusicTabHostViewController::viewDidAppear(bool animated) {
    NWViewController::viewDidAppear(animated);
    m_tracks->endAppearance(true, animated);
}

void MusicTabHostViewController::viewWillDisappear(bool animated) {
    NWViewController::viewWillDisappear(animated);
    m_tracks->beginAppearance(false, animated);
}

void MusicTabHostViewController::viewDidDisappear(bool animated) {
    NWViewController::viewDidDisappear(animated);
    m_tracks->endAppearance(false, animated);
}

void MusicTabHostViewController::showMusicTabAnimated(bool) {
    // The sound list is the only thing this screen shows.
}

ui::InterfaceOrientation MusicTabHostViewController::interfaceOrientation() const {
    return NWViewController::interfaceOrientation();
}

void MusicTabHostViewController::updateRightButtonItem() {
    // Without an edit button the bar item is cleared, which is how the list removes "Edit" when it
    // has no songs.
    navigationItem().setRightBarButtonItem(m_editButton ? std::make_shared<ui::BarButtonItem>(m_editButton)
                                                        : nullptr);
}

} // namespace orvelle
