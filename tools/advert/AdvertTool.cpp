#include "tools/advert/AdvertTool.h"

#include "advert/requests/AdvertServiceRequestsManager.h"
#include "advert/service/KRAdvertService.h"
#include "core/config/BuildSettings.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tools/advert/AdvertToolOptions.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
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

    // With reset, what an earlier check left is forgotten first.
    void start(bool alerts, bool popups, bool reset = true) {
        if (reset) {
            m_alertDone = true;
            m_alert.reset();
            m_popup.reset();
        }
        if (alerts)
            m_alertDone = false;
        if (alerts)
            m_service.checkAlerts();
        if (popups)
            m_service.checkPopups();
    }
    // Runs work that may start an alert check (it says whether it did).
    bool startWith(bool reset, const std::function<bool()>& work) {
        start(false, false, reset);
        m_alertDone = false;
        bool started = work();
        if (!started)
            m_alertDone = true;
        return started;
    }

    // Until every check, request, screen build and what they handed to the main loop (and
    // what that put off by a turn) have ended.
    void wait() {
        auto& loop = foundation::RunLoop::main();
        // The alert check always ends in its callback.
        while (!m_alertDone)
            loop.runFor(0.05);
        for (int turn = 0; turn < 3; ++turn) {
            loop.runFor(0.02);
            m_service.waitUntilAllRequestsFinished();
            m_service.waitUntilScreensBuilt();
        }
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

foundation::Dictionary screens(const advert::KRAdvertService& service) {
    foundation::Array list;
    for (const auto& screen : service.screens().value_or(std::vector<std::shared_ptr<advert::KRASScreen>>{}))
        list.push_back(recordValue(screen));
    auto blockId = service.lastBlockId();
    return {{"blockId", blockId ? Value(*blockId) : Value()},
            {"screens", list},
            {"path", service.screensPath().string()}};
}

// The bytes of an even number of hexadecimal digits (checked by the options).
std::vector<std::uint8_t> bytesOf(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t index = 0; index + 1 < hex.size(); index += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(index, 2), nullptr, 16)));
    return bytes;
}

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
    // As at launch: fulfilled offers' rewards are the service's requests (its log lines go
    // to standard error; there is no pack catalogue here to unlock a bonus track in).
    advert::AdvertServiceRequestsManager requests(nullptr);
    foundation::Array rewards;
    auto offerDone = foundation::NotificationCenter::defaultCenter().addObserver(
        advert::KRAdvertService::offerDoneNotification, nullptr,
        [&rewards](const foundation::Notification& note) {
            rewards.push_back(note.userInfo[advert::KRAdvertService::offerRewardIdKey]);
        });
    for (const auto& command : options->commands) {
        const std::string& name = command.name;
        if (name == "check-alerts") {
            checks.start(true, false);
            checks.wait();
            printLine(out, {{"alert", checks.alert()}});
        } else if (name == "check-popups") {
            checks.start(false, true);
            checks.wait();
            printLine(out, {{"popup", checks.popup()}});
        } else if (name == "check-screens") {
            service.checkScreens();
            checks.wait();
            printLine(out, screens(service));
        } else if (name == "check-offers") {
            rewards.clear();
            service.checkOffers();
            checks.wait();
            printLine(out, {{"done", rewards}});
        } else if (name == "token") {
            bool changed = checks.startWith(
                true, [&] { return service.updatePushToken(bytesOf(command.arguments[0])); });
            checks.wait();
            printLine(out, {{"changed", changed}});
        } else if (name == "push") {
            auto payload = foundation::Json::parse(command.arguments[0]);
            bool scheduled = payload && service.processNotificationInfo(*payload);
            checks.wait();
            printLine(out, {{"scheduled", scheduled}});
        } else if (name == "banner") {
            std::shared_ptr<advert::KRASPopup> banner;
            auto keep = [&banner](std::shared_ptr<advert::KRASPopup> found) { banner = std::move(found); };
            if (command.arguments.size() > 1)
                service.bannerWithId(command.arguments[0], command.arguments[1], keep);
            else
                service.bannerWithId(command.arguments[0], keep);
            checks.wait();
            printLine(out, {{"banner", recordValue(banner)}});
        } else if (name == "run") {
            checks.start(true, false);
            service.checkOffers();
            checks.start(false, true, false);
            service.checkScreens();
            checks.wait();
            printLine(out, {{"alert", checks.alert()}, {"popup", checks.popup()}});
        } else if (name == "records") {
            printLine(out, records(service));
        }
    }
    device::UrlOpener::setShared(nullptr);
    foundation::Sandbox::setHome({});
    return 0;
}

} // namespace orvelle
