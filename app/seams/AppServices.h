#pragma once

#include "app/seams/AdvertServiceRequestsManager.h"
#include "app/seams/CallLog.h"
#include "app/seams/CrashReportClient.h"
#include "app/seams/InstallAttributionClient.h"
#include "app/seams/KRAdvertService.h"
#include "app/seams/KRAlerts.h"
#include "app/seams/NWPurchasesManager.h"
#include "app/seams/NorvaneFacebook.h"
#include "app/seams/NorvaneTwitter.h"
#include "migration/MigrationManager.h"

#include <functional>
#include <memory>

namespace orvelle {

class EventRecorderObjective;
class WeatherManager;

// The services the application delegate reaches beyond the core stores: the subsystems
// still to come (until then the recording stand-ins), the weather and the engine object.
struct AppServices {
    std::shared_ptr<CallLog> log;
    std::shared_ptr<NWPurchasesManager> purchases;
    std::shared_ptr<KRAdvertService> advertService;
    std::function<std::unique_ptr<AdvertServiceRequestsManager>()> makeRequestsManager;
    // A new rate-alert object for each use.
    std::function<std::unique_ptr<KRAlerts>()> makeAlerts;
    std::shared_ptr<MigrationManager> migration;
    std::shared_ptr<NorvaneFacebook> facebook;
    std::shared_ptr<NorvaneTwitter> twitter;
    std::shared_ptr<CrashReportClient> crashReports;
    std::shared_ptr<InstallAttributionClient> installAttribution;
    // nullptr: WeatherManager::instance().
    WeatherManager* weather = nullptr;
    // The engine object; none: one on the engine's standard services.
    std::function<std::unique_ptr<EventRecorderObjective>()> makeEngine;

    // The recording stand-ins, all noting their calls in one log, the program's weather and
    // engine.
    static AppServices standIns();
    // Gives every subsystem left empty its stand-in (noting into log, made when absent), so
    // that a subsystem that is built replaces only its own field.
    void fillMissingWithStandIns();
};

} // namespace orvelle
