/*
 * Gives two titled screens just enough behaviour for the shell to drive them, with their calls
 * noted in the log held by the running application delegate's services.
 */
#include "app/seams/StandInScreens.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/seams/KRModalControllerDelegate.h"

namespace orvelle {
namespace {

void note(const std::string& call) {
    // Without a delegate the note is dropped, so these screens also work outside a running
    // application.
    if (auto* delegate = AppDelegateCommon::delegate())
        delegate->services().log->record(call);
}

} // namespace

StandInMusicShopViewController::StandInMusicShopViewController()
    : StandInScreen("MusicShopViewController", "Music shop") {}

void StandInMusicShopViewController::showMusicTabAnimated(bool animated) {
    musicTabRequests.push_back(animated);
    note(animated ? "MusicShopViewController.showMusicTabAnimated YES"
                  : "MusicShopViewController.showMusicTabAnimated NO");
}

StandInRegisterViewController::StandInRegisterViewController()
    : StandInScreen("RegisterViewController", "Facebook login") {}

void StandInRegisterViewController::viewDidAppear(bool animated) {
    StandInScreen::viewDidAppear(animated);
    note("RegisterViewController.shown");
    // Scheduling with no delay keeps the delegate from being called inside viewDidAppear.
    // m_delegate is read when the timer fires, so one set after the screen appeared is still told.
    m_close = foundation::RunLoop::main().schedule(0, [this] {
        if (m_delegate)
            m_delegate->willDismissModalController(*this);
    });
}

} // namespace orvelle
