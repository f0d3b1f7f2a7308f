#include "app/seams/StandInScreens.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/seams/KRModalControllerDelegate.h"
#include "app/tabs/TabBarViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace orvelle {
namespace {

void note(const std::string& call) {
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
    m_close = foundation::RunLoop::main().schedule(0, [this] {
        if (m_delegate)
            m_delegate->willDismissModalController(*this);
    });
}

StandInAdsViewController::StandInAdsViewController() : StandInScreen("AdsViewControllerHD", "More apps") {}

void StandInAdsViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    auto close = std::make_shared<ui::Button>(ui::Rect{20, 64, 120, 36});
    close->setTitle("Close");
    close->setTitleColor(ui::Color::rgba(0.09, 0.18, 0.29));
    if (auto picture = ui::Image::named("btn_menu.png"))
        close->setBackgroundImage(picture->stretchable(15, 5));
    close->setOutletName("closeButton");
    close->addAction(ui::TouchUpInside, [](ui::Control&) {
        if (auto* delegate = AppDelegateCommon::delegate())
            if (auto* tabs = delegate->mainController())
                tabs->dissmissAdsViewController();
    });
    view().addSubview(close);
}

} // namespace orvelle
