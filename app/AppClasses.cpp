/*
 * Ties class names to factories, so that the delegate, the screens and the views of the interface
 * files can be made from a name alone. The delegate and the screens go to one registry and the
 * views to another. What is handed over for a screen is a lambda, so registering it builds no
 * screen. The delegate's factory also gathers the services the delegate works with and passes them
 * on in one AppServices value. The lambdas here capture nothing, so they depend on no state of
 * this function and can outlive the call.
 */
#include "app/AppClasses.h"

#include "advert/service/KRAdvertService.h"
#include "app/ads/AdsViewControllerHD.h"
#include "app/alarm/AlarmClockViewController.h"
#include "app/alarm/SetAlarmViewController.h"
#include "app/alarm/skins/Arrow.h"
#include "app/alarm/skins/SkinTableCell.h"
#include "app/controls/UICustomSwitch.h"
#include "app/launch/AppDelegate_iPad.h"
#include "app/launch/PackCatalogue.h"
#include "app/music/MusicTabHostViewController.h"
#include "app/seams/AdvertServiceAdapter.h"
#include "app/seams/AlertsAdapter.h"
#include "app/seams/FacebookAdapter.h"
#include "app/seams/RegisterPrompt.h"
#include "app/seams/RequestsManagerAdapter.h"
#include "app/seams/StandInScreens.h"
#include "app/seams/TwitterAdapter.h"
#include "app/settings/AlarmModeOptionController.h"
#include "app/settings/CalibrateViewController.h"
#include "app/settings/HelpViewController.h"
#include "app/settings/OptionsViewController.h"
#include "app/settings/SensivityOptionController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SpecialOfferSettingsViewController_iPad.h"
#include "app/settings/WeatherSettingsController.h"
#include "app/statistics/StatisticsViewController.h"
#include "app/tabs/TabBarViewController.h"
#include "app/utils/EmptyNewsViewController.h"
#include "app/utils/SpyView.h"
#include "app/utils/TransparentView.h"
#include "history/chart/ChartViewController.h"
#include "history/graph/GLGraphView.h"
#include "migration/MigrationManager.h"
#include "migration/WindowMigrationScreen.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/web/WebView.h"

namespace orvelle {

// A new screen that is to be made by name needs its entry here. The string is the key and must
// match the name used by whoever asks for it; the compiler checks the class in the lambda but not
// the string.
void registerApplicationClasses() {
    using ui::ControllerRegistry;
    // The program's delegate works with the pack catalogue, the advert service and its
    // requests manager, the migration, the rate alert, Facebook and Twitter; the subsystems
    // still to come are stand-ins.
    ControllerRegistry::registerDelegateClass("AppDelegate_iPad", [] {
        // The services are put together inside the factory, so the advert service, the purchases
        // manager and the migration are first touched from here when the delegate is made, not
        // while names are being registered.
        AppServices services;
        services.advertService =
            std::make_shared<AdvertServiceAdapter>(advert::KRAdvertService::advertService());
        services.purchases = std::make_shared<PackCatalogue>();
        // This is a function and not a finished object: each call builds a new adapter over the
        // purchases manager, and the unique_ptr makes the caller its owner.
        services.makeRequestsManager = [] {
            return std::make_unique<RequestsManagerAdapter>(packs::NWPurchasesManager::manager());
        };
        services.migration = std::make_shared<MigrationManager>(std::make_shared<WindowMigrationScreen>());
        // The alerts adapter gets its check as a callback that looks up the advert service at the
        // moment it is called, so it holds no reference to the service itself.
        services.makeAlerts = [] {
            return std::make_unique<AlertsAdapter>(
                [] { advert::KRAdvertService::advertService().checkAlerts(); });
        };
        services.facebook = std::make_shared<FacebookAdapter>();
        services.twitter = std::make_shared<TwitterAdapter>();
        // The set of services is moved into the delegate, so anything added to it must be filled
        // in above this line.
        return std::make_unique<AppDelegate_iPad>(std::move(services));
    });

    ControllerRegistry::registerControllerClass("TabBarViewController",
                                                [] { return std::make_shared<TabBarViewController>(); });
    ControllerRegistry::registerControllerClass("EmptyNewsViewController",
                                                [] { return std::make_shared<EmptyNewsViewController>(); });
    ControllerRegistry::registerControllerClass("AlarmClockViewController",
                                                [] { return std::make_shared<AlarmClockViewController>(); });
    ControllerRegistry::registerControllerClass("SetAlarmViewController",
                                                [] { return std::make_shared<SetAlarmViewController>(); });
    // The name and the class differ here: asking for "MusicShopViewController" gives a
    // MusicTabHostViewController. Renaming the key to match the class would break lookups by the
    // old name.
    ControllerRegistry::registerControllerClass(
        "MusicShopViewController", [] { return std::make_shared<MusicTabHostViewController>(); });
    ControllerRegistry::registerControllerClass("SettingsViewController",
                                                [] { return std::make_shared<SettingsViewController>(); });
    ControllerRegistry::registerControllerClass("OptionsViewController",
                                                [] { return std::make_shared<OptionsViewController>(); });
    ControllerRegistry::registerControllerClass("AlarmModeOptionController",
                                                [] { return std::make_shared<AlarmModeOptionController>(); });
    ControllerRegistry::registerControllerClass("SensivityOptionController",
                                                [] { return std::make_shared<SensivityOptionController>(); });
    ControllerRegistry::registerControllerClass("CalibrateViewController",
                                                [] { return std::make_shared<CalibrateViewController>(); });
    ControllerRegistry::registerControllerClass("HelpViewController",
                                                [] { return std::make_shared<HelpViewController>(); });
    ControllerRegistry::registerControllerClass("SpecialOfferSettingsViewController_iPad", [] {
        return std::make_shared<SpecialOfferSettingsViewController_iPad>();
    });
    ControllerRegistry::registerControllerClass("WeatherSettingsController",
                                                [] { return std::make_shared<WeatherSettingsController>(); });
    ControllerRegistry::registerControllerClass("StatisticsViewController",
                                                [] { return std::make_shared<StatisticsViewController>(); });
    ControllerRegistry::registerControllerClass("ChartViewController",
                                                [] { return std::make_shared<ChartViewController>(); });
    // A StandInScreen answers to this name; it is given the name it stands for and the text "Sound
    // packs".
    ControllerRegistry::registerControllerClass("PurchasesViewController", [] {
        return std::make_shared<StandInScreen>("PurchasesViewController", "Sound packs");
    });
    // This screen can't be made without arguments, because its constructor needs a source of
    // screens. The static maker supplies one over the advert service.
    ControllerRegistry::registerControllerClass("AdsViewControllerHD",
                                                [] { return AdsViewControllerHD::adsViewController(); });
    // The register screen's name leads to a RegisterPrompt, so code that asks for it by name needs
    // no knowledge of that class.
    ControllerRegistry::registerControllerClass("RegisterViewController",
                                                [] { return std::make_shared<RegisterPrompt>(); });

    // From here on the entries are for views. Classes with a registerInterfaceClass() of their own
    // enter themselves, so the name they go by is kept in the class and not here.
    ui::WebView::registerInterfaceClass();
    // TransparentView and SpyView are entered directly with a name and a factory, in the same way
    // as the screens above.
    ui::InterfaceLoader::registerClass("TransparentView", [] { return std::make_shared<TransparentView>(); });
    ui::InterfaceLoader::registerClass("SpyView", [] { return std::make_shared<SpyView>(); });
    UICustomSwitch::registerInterfaceClass();
    Arrow::registerInterfaceClass();
    SkinTableCell::registerInterfaceClass();
    GLGraphView::registerInterfaceClass();
}

} // namespace orvelle
