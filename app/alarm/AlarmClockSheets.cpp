/*
 * Builds the screens that the alarm screen puts over itself and keeps the news badge in step with
 * the advert service. News and custom-mode settings are wrapped by formSheet() before being
 * presented, while an advert popup is handed to the service, which shows it. Advert notifications
 * reach manageBadges() through onNextTurn(), so the badge is worked out from the popup's state on
 * a later main-loop turn.
 */
#include "app/alarm/AlarmClockViewController.h"
#include "app/alarm/CustomModeSettingsViewController_iPad.h"
#include "app/launch/AppDelegateCommon.h"
#include "app/utils/EmptyNewsViewController.h"
#include "app/utils/NWUtils.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

// The sheets the alarm screen presents over itself: the news (the advert service's last
// popup, else the empty-news screen) with the button's badge, and the custom mode's settings.
namespace orvelle {
namespace {

// Null when there is no application delegate or no service, so callers test the result before
// using it.
KRAdvertService* advertService() {
    auto* delegate = AppDelegateCommon::delegate();
    return delegate ? delegate->services().advertService.get() : nullptr;
}

// A navigation controller with the program's black bar around root, as a form sheet.
std::shared_ptr<ui::NavigationController> formSheet(std::shared_ptr<ui::ViewController> root) {
    auto navigation = std::make_shared<ui::NavigationController>(std::move(root));
    navigation->navigationBar().setBarStyle(ui::NavigationBar::Style::Black);
    navigation->setModalPresentationStyle(ui::ViewController::PresentationStyle::FormSheet);
    return navigation;
}

} // namespace

// Holds the screen weakly, so a queued call neither prolongs its life nor runs after its end. The
// cast is sound because the pointer was taken from this very object.
void AlarmClockViewController::onNextTurn(void (AlarmClockViewController::*call)()) {
    std::weak_ptr<ui::ViewController> screen = weak_from_this();
    foundation::RunLoop::main().post([screen, call] {
        if (auto alive = screen.lock())
            (static_cast<AlarmClockViewController&>(*alive).*call)();
    });
}

void AlarmClockViewController::showNews() {
    KRAdvertService* service = advertService();
    // A non-null popup implies a non-null service, which is why showPopup() below needs no test of
    // its own.
    auto popup = service ? service->lastPopup() : nullptr;
    if (popup && popup->canPresent())
        service->showPopup(popup);
    else
        showEmptyNewsViewController();
}

void AlarmClockViewController::showEmptyNewsViewController() {
    auto news = std::make_shared<EmptyNewsViewController>("EmptyNewsViewController_iPad");
    auto close = NWUtils::createCustomBarButtonWithText(Localization::Instance().localizationForKey("Close"));
    if (auto* button = dynamic_cast<ui::Control*>(close->customView().get())) {
        // Weak because the button belongs to the news screen's own navigation item; a shared
        // pointer here could keep the screen alive through itself.
        std::weak_ptr<EmptyNewsViewController> screen = news;
        button->addAction(ui::TouchUpInside, [screen](ui::Control&) {
            if (auto shown = screen.lock())
                shown->close();
        });
    }
    news->navigationItem().setLeftBarButtonItem(close);
    presentViewController(formSheet(news), true);
}

void AlarmClockViewController::manageBadges() {
    KRAdvertService* service = advertService();
    auto popup = service ? service->lastPopup() : nullptr;
    // An unpresented popup gives "1"; a presented one, or none, gives an empty text, which also
    // hides the badge's view.
    std::string badge = popup && !popup->isPresented() ? "1" : "";
    if (m_bangeLabel)
        m_bangeLabel->setText(badge);
    if (m_bangeView)
        m_bangeView->setHidden(badge.empty());
}

void AlarmClockViewController::pushReceived() {
    onNextTurn(&AlarmClockViewController::manageBadges);
}

void AlarmClockViewController::krAdvertPopupWillShow() {
    onNextTurn(&AlarmClockViewController::manageBadges);
}

void AlarmClockViewController::showCustomModeSettings() {
    auto settings = std::make_shared<CustomModeSettingsViewController_iPad>();
    settings->setDelegate(this);
    presentViewController(formSheet(settings), true);
}

// Logged under the same name as in viewDidAppear(), so returning from a sheet counts as a page
// view too.
void AlarmClockViewController::modalControllerDismissed(ui::ViewController&) {
    KREventsLogger::logger().logPageview(pageName);
}

} // namespace orvelle
