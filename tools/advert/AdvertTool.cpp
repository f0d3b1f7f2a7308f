#include "tools/advert/AdvertTool.h"

#include "advert/service/KRAdvertService.h"
#include "core/config/BuildSettings.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tools/advert/AdvertToolOptions.h"

#include <cstdlib>
#include <optional>

namespace orvelle {

namespace {

using foundation::Value;

// A record's fields under their coder keys, dates as seconds since 1970; null for none.
Value recordValue(const std::shared_ptr<foundation::Archivable>& record) {
    if (!record)
        return {};
    foundation::Dictionary fields;
    for (const auto& [key, value] : record->encode()) {
        if (const foundation::Date* date = value.date())
            fields.set(key, foundation::Clock::unixTime(date->absoluteTime));
        else
            fields.set(key, value);
    }
    return fields;
}

template <typename Record>
Value recordCopyValue(const Record& record) {
    return recordValue(std::static_pointer_cast<foundation::Archivable>(std::make_shared<Record>(record)));
}

void printLine(std::ostream& out, const foundation::Dictionary& line) {
    auto text = foundation::Json::serialize(line);
    out << (text ? *text : std::string("{}")) << "\n" << std::flush;
}

// The two checks of a counted run, waited for until their requests and hand-offs ended.
class Checks {
public:
    explicit Checks(advert::KRAdvertService& service) : m_service(service) {
        service.setOnLoadedAlertBlock([this](std::shared_ptr<advert::KRASAlert> alert) {
            m_alert = std::move(alert);
            m_alertDone = true;
        });
        service.setOnLoadedPopupBlock(
            [this](std::shared_ptr<advert::KRASPopup> popup) { m_popup = std::move(popup); });
    }

    void start(bool alerts, bool popups) {
        m_alertDone = !alerts;
        m_alert.reset();
        m_popup.reset();
        if (alerts)
            m_service.checkAlerts();
        if (popups)
            m_service.checkPopups();
    }

    void wait() {
        auto& loop = foundation::RunLoop::main();
        // The alert check always ends in its callback; then every request has ended too.
        while (!m_alertDone)
            loop.runFor(0.05);
        m_service.waitUntilAllRequestsFinished();
        loop.runPending();
    }

    Value alert() const { return recordValue(m_alert); }
    Value popup() const { return recordValue(m_popup); }

private:
    advert::KRAdvertService& m_service;
    std::shared_ptr<advert::KRASAlert> m_alert;
    std::shared_ptr<advert::KRASPopup> m_popup;
    bool m_alertDone = true;
};

foundation::Dictionary records(const advert::KRAdvertService& service) {
    foundation::Array offers;
    for (const auto& offer : service.activeOffers())
        offers.push_back(recordValue(offer));
    auto blockId = service.lastBlockId();
    return {{"device", recordCopyValue(service.deviceInfo())},
            {"user", recordCopyValue(service.userInfo())},
            {"alert", recordValue(service.lastAlert())},
            {"popup", recordValue(service.lastPopup())},
            {"offers", offers},
            {"lastBlockId", blockId ? Value(*blockId) : Value()}};
}

} // namespace

int runAdvertTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto options = AdvertToolOptions::parse(arguments);
    if (!options) {
        err << "orvelle-advert: " << options.error().message() << "\n" << AdvertToolOptions::usage();
        return 2;
    }
    for (const auto& [key, value] : options->config)
        setenv(BuildSettings::environmentVariable(key).c_str(), value.c_str(), 1);
    std::error_code error;
    std::filesystem::create_directories(options->home, error);
    if (error) {
        err << "orvelle-advert: cannot make " << options->home.string() << ": " << error.message() << "\n";
        return 1;
    }
    foundation::Sandbox::setHome(options->home);
    device::UrlOpener::setShared(device::UrlOpener::named(options->opener, [&out](const std::string& url) {
        printLine(out, {{"opened", url}});
    }));

    advert::KRAdvertService service;
    Checks checks(service);
    for (const std::string& command : options->commands) {
        if (command == "check-alerts") {
            checks.start(true, false);
            checks.wait();
            printLine(out, {{"alert", checks.alert()}});
        } else if (command == "check-popups") {
            checks.start(false, true);
            checks.wait();
            printLine(out, {{"popup", checks.popup()}});
        } else if (command == "run") {
            checks.start(true, true);
            checks.wait();
            printLine(out, {{"alert", checks.alert()}, {"popup", checks.popup()}});
        } else if (command == "records") {
            printLine(out, records(service));
        }
    }
    device::UrlOpener::setShared(nullptr);
    foundation::Sandbox::setHome({});
    return 0;
}

} // namespace orvelle
