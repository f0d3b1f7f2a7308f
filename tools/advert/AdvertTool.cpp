#include "tools/advert/AdvertTool.h"

#include "advert/requests/AdvertServiceRequestsManager.h"
#include "advert/service/KRAdvertService.h"
#include "core/localization/KRNSBundleAdditions.h"
#include "core/runs/KRRunsCounter.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "social/alerts/KRAlerts.h"
#include "tools/advert/AdvertToolOptions.h"
#include "tools/common/ToolStart.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace orvelle {

namespace {

using foundation::Value;
using tool_support::printLine;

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

// The two checks of a counted run, waited for until their requests and hand-offs ended.
class Checks {
public:
    explicit Checks(advert::KRAdvertService& service) : m_service(service) {
        service.setOnLoadedAlertBlock([this](std::shared_ptr<advert::KRASAlert> alert) {
            m_alert = std::move(alert);
            if (m_onAlert)
                m_onAlert(m_alert);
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
    // What a loaded alert (or none) is handed to as well, as the launch's alert callback.
    void setOnAlert(std::function<void(const std::shared_ptr<advert::KRASAlert>&)> onAlert) {
        m_onAlert = std::move(onAlert);
    }

private:
    advert::KRAdvertService& m_service;
    std::function<void(const std::shared_ptr<advert::KRASAlert>&)> m_onAlert;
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

// The strings key of the rate alert's message shown, found by its text.
Value rateAlertKey(const ui::AlertView& shown) {
    for (const char* key : {"KRAlerts_InstallRateTitle", "KRAlerts_UpdateRateTitle"})
        if (KRNSBundleAdditions::krLocalizedStringForKey(
                foundation::Bundle::main(), key, {}, social::KRAlerts::localizationTable) == shown.message())
            return key;
    return shown.message();
}

// A run counted as a launch counts it, its alert chain with the launch's alert callback (the
// service's alert when it may show, else the rate alert, at most once), then the button of
// the alert shown pressed when asked. opened collects what the recording opener is given.
foundation::Dictionary rateRun(advert::KRAdvertService& service, Checks& checks,
                               const AdvertToolOptions::Command& command, std::vector<std::string>& opened,
                               std::ostream& err) {
    if (auto version = command.options.find("bundle-version"); version != command.options.end())
        KRRunsCounter::updateVersionsAndNumberOfRunsForce(true, version->second);
    else
        KRRunsCounter::updateVersionsAndNumberOfRunsForce(true);
    opened.clear();
    ui::Window window({1024, 768}, 1); // where the alerts show
    window.makeKey();
    auto checkAlerts = [&service] { service.checkAlerts(); };
    Value shown;
    bool rateAlertOffered = false;
    checks.setOnAlert([&](const std::shared_ptr<advert::KRASAlert>& alert) {
        if (alert && !alert->isPresented() && alert->canPresent()) {
            service.showAlert(alert);
            shown = "server:" + alert->alertId().value_or("");
        } else if (!std::exchange(rateAlertOffered, true)) {
            social::KRAlerts::alerts(checkAlerts)->showRateAlertIfNeeded();
        }
    });
    checks.startWith(true, [&] {
        social::KRAlerts::alerts(checkAlerts)->chain();
        return true;
    });
    checks.wait();
    checks.setOnAlert({});
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    if (alert && alert->tag() == social::KRAlerts::rateAlertTag)
        shown = rateAlertKey(*alert);
    if (auto press = command.options.find("press"); press != command.options.end()) {
        const int index = std::stoi(press->second);
        if (!alert || !alert->button(index))
            err << "orvelle-advert: rate-run: no alert button " << index << " to press\n";
        else
            alert->button(index)->sendActionsForControlEvents(ui::TouchUpInside);
        foundation::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlert(); }, 2);
        checks.wait();
    }
    // The alert goes with its window: its delegate is told nothing more.
    while (ui::AlertView* left = ui::AlertView::visibleAlert())
        left->dismiss(left->cancelButtonIndex(), false);
    foundation::Array addresses;
    for (const std::string& address : opened)
        addresses.emplace_back(address);
    return {{"shown", shown}, {"opened", std::move(addresses)}};
}

} // namespace

int runAdvertTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto options = AdvertToolOptions::parse(arguments);
    if (!options) {
        err << "orvelle-advert: " << options.error().message() << "\n" << AdvertToolOptions::usage();
        return 2;
    }
    if (auto started = tool_support::startInHome(*options); !started) {
        err << "orvelle-advert: " << started.error().message() << "\n";
        return 1;
    }
    // Addresses the recording opener is given: printed as they come, or collected by a
    // command that prints them in its own line.
    std::vector<std::string> opened;
    bool collectOpened = false;
    tool_support::useOpener(options->opener, [&](const std::string& url) {
        if (collectOpened)
            opened.push_back(url);
        else
            printLine(out, {{"opened", url}});
    });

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
        } else if (name == "rate-run") {
            collectOpened = true;
            printLine(out, rateRun(service, checks, command, opened, err));
            collectOpened = false;
        } else if (name == "records") {
            printLine(out, records(service));
        }
    }
    device::UrlOpener::setShared(nullptr);
    foundation::Sandbox::setHome({});
    return 0;
}

} // namespace orvelle
