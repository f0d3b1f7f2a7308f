#include "app/seams/AppServices.h"

#include "app/seams/RecordingStandIns.h"

namespace orvelle {

AppServices AppServices::standIns() {
    AppServices services;
    services.fillMissingWithStandIns();
    return services;
}

void AppServices::fillMissingWithStandIns() {
    if (!log)
        log = std::make_shared<CallLog>();
    // The factories below capture this pointer by value, so they keep the log alive and go on
    // using it even if the struct is copied or its log field replaced.
    auto calls = log;
    if (!purchases)
        purchases = std::make_shared<StandInPurchasesManager>(calls);
    if (!advertService)
        advertService = std::make_shared<StandInAdvertService>(calls);
    if (!makeRequestsManager)
        makeRequestsManager = [calls] { return std::make_unique<StandInRequestsManager>(*calls); };
    if (!makeAlerts)
        makeAlerts = [calls] { return std::make_unique<StandInAlerts>(calls); };
    if (!migration)
        migration = std::make_shared<StandInMigrationManager>(calls);
    if (!facebook)
        facebook = std::make_shared<StandInFacebook>(calls);
    if (!twitter)
        twitter = std::make_shared<StandInTwitter>(calls);
    if (!crashReports)
        crashReports = std::make_shared<StandInCrashReportClient>(calls);
    if (!installAttribution)
        installAttribution = std::make_shared<StandInInstallAttributionClient>(calls);
}

} // namespace orvelle
