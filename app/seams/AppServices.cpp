#include "app/seams/AppServices.h"

#include "app/seams/RecordingStandIns.h"

namespace orvelle {

AppServices AppServices::standIns() {
    AppServices services;
    auto log = std::make_shared<CallLog>();
    services.log = log;
    services.purchases = std::make_shared<StandInPurchasesManager>(log);
    services.advertService = std::make_shared<StandInAdvertService>(log);
    services.makeRequestsManager = [log] { return std::make_unique<StandInRequestsManager>(*log); };
    services.makeAlerts = [log] { return std::make_unique<StandInAlerts>(log); };
    services.migration = std::make_shared<StandInMigrationManager>(log);
    services.facebook = std::make_shared<StandInFacebook>(log);
    services.crashReports = std::make_shared<StandInCrashReportClient>(log);
    services.installAttribution = std::make_shared<StandInInstallAttributionClient>(log);
    return services;
}

} // namespace orvelle
