/*
 * Runs one account, Facebook or Twitter command and reports it as JSON. The command line is parsed
 * first, then the home, the settings and the URL opener are set up, and only then does the command
 * start. The social calls report back through callbacks, so the code runs the main loop until a
 * callback or an alert has been recorded or the time is up. What was recorded then goes into the
 * printed line.
 */
#include "tools/social/SocialTool.h"

#include "core/config/BuildSettings.h"
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "core/settings/SettingsData.h"
#include "platform/accounts/AccountStore.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/accounts/FollowingUrlOpener.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/RunLoop.h"
#include "social/facebook/KRFacebookDelegate.h"
#include "social/facebook/NorvaneFacebook.h"
#include "social/twitter/NorvaneTwitter.h"
#include "tools/common/ToolStart.h"
#include "tools/social/SocialToolOptions.h"

#include <cstdlib>

namespace orvelle {

namespace {

using foundation::Array;
using foundation::Dictionary;
using foundation::RunLoop;
using foundation::Value;
using tool_support::printLine;

// How long a command waits for its outcome.
constexpr double outcomeSeconds = 60;

// A settings-store value from the command line: true/false, an integer, else the text.
Value settingValue(const std::string& text) {
    // The match is exact, so "True" or "yes" stays text.
    if (text == "true" || text == "YES")
        return true;
    if (text == "false" || text == "NO")
        return false;
    char* end = nullptr;
    long long number = std::strtoll(text.c_str(), &end, 10);
    // The number has to use up the whole text: "12" becomes an integer, while "12a" stops at the
    // "a" and stays text. Empty text needs its own test, because strtoll leaves end at the
    // terminator there too.
    if (!text.empty() && end && *end == '\0')
        return number;
    return text;
}

Array permissionList(const std::vector<std::string>& permissions) {
    Array list;
    for (const std::string& permission : permissions)
        list.emplace_back(permission);
    return list;
}

// Empty parts are dropped and spaces are kept: "a,,b" gives "a" and "b". After a trailing comma
// start equals the size, which substr still accepts, and the empty part it returns is skipped.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find(',', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// The delegate callbacks made, by name.
class RecordingDelegate : public social::KRFacebookDelegate {
public:
    // The wait in runSocialTool ends once calls has an entry, so each override has to add one, or
    // its command would sit out the full timeout.
    void aboutMeDidLoad(const Value& loaded) override {
        calls.emplace_back("aboutMeDidLoad");
        profile = loaded;
    }
    void facebookAboutMeFailed() override { calls.emplace_back("facebookAboutMeFailed"); }
    void postToTimelineFailedWithError(const foundation::Error&) override {
        calls.emplace_back("postToTimelineFailedWithError");
    }
    void postToTimelineSucceded() override { calls.emplace_back("postToTimelineSucceded"); }
    Array calls;
    Value profile;
};

// Token and token secret are left out on purpose, since this value is printed and the usage
// promises that they never are.
Dictionary accountValue(const accounts::Account& account) {
    return {{"type", accounts::accountTypeName(account.type)},
            {"username", account.username},
            {"permissions", permissionList(account.permissions)}};
}

int accountsCommand(const SocialToolOptions& options, std::ostream& out, std::ostream& err) {
    accounts::AccountStore& store = accounts::AccountStore::shared();
    if (options.command[1] == "list") {
        Array list;
        for (const auto& account : store.accounts())
            list.push_back(accountValue(account));
        printLine(out, {{"accounts", std::move(list)}});
        return 0;
    }
    // The parser lets only "facebook" or "twitter" through as the third word and insists on a
    // username and token, which is why the type is dereferenced and at() is called without a
    // check. The secret and the permissions are optional and fall back to empty.
    accounts::Account account{
        *accounts::accountTypeNamed(options.command[2]), options.values.at("username"),
        options.values.at("token"),
        options.values.contains("token-secret") ? options.values.at("token-secret") : "",
        splitCommas(options.values.contains("permissions") ? options.values.at("permissions") : "")};
    if (auto saved = store.saveAccount(account); !saved) {
        err << "orvelle-social: " << saved.error().message() << "\n";
        return 1;
    }
    printLine(out, {{"added", accountValue(account)}});
    return 0;
}

} // namespace

int runSocialTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto options = SocialToolOptions::parse(arguments);
    if (!options) {
        err << "orvelle-social: " << options.error().message() << "\n" << SocialToolOptions::usage();
        return 2;
    }
    // Comes before the first use of the settings and the accounts below.
    if (auto started = tool_support::startInHome(*options); !started) {
        err << "orvelle-social: " << started.error().message() << "\n";
        return 1;
    }
    // Static because the data source is given its address, which has to stay valid after this run
    // returns. A delegate that is already set is kept.
    static DefaultSettings defaults;
    if (!DataSource::applicationDelegate())
        DataSource::setApplicationDelegate(&defaults);
    for (const auto& [key, value] : options->settings)
        DataSource::data().setObject(key, settingValue(value));
    if (!options->settings.empty())
        (void)DataSource::source().saveData();
    // The opener set here serves this run only: its fetches under way and what it writes to
    // end with the run.
    struct OpenerReset {
        OpenerReset() = default;
        OpenerReset(const OpenerReset&) = delete;
        OpenerReset& operator=(const OpenerReset&) = delete;
        // As a destructor this also covers the early returns of the accounts and twitter commands.
        // The object is declared before facebook and delegate, so the reset happens after those
        // two are gone.
        ~OpenerReset() { device::UrlOpener::setShared(nullptr); }
    } openerReset;
    if (options->opener == "follow") {
        // The login dialog's redirect comes back on the main loop, as the desktop would hand
        // it to the program.
        std::string prefix = accounts::FacebookClientSettings::returnPrefix(
            BuildSettings::shared().stringForKey(BuildSettings::facebookAppIdKey));
        // The active session is looked up when a redirect arrives, not when the opener is set, as
        // this function creates its Facebook object only later.
        device::UrlOpener::setShared(
            std::make_shared<accounts::FollowingUrlOpener>(prefix, [](const std::string& url) {
                accounts::FacebookSession::activeSession()->handleOpenURL(url);
            }));
    } else {
        // A URL reported here is printed at once as a line of its own, ahead of the outcome line
        // when it comes during the wait.
        tool_support::useOpener(options->opener, [&out](const std::string& url) {
            printLine(out, {{"opened", url}});
        });
    }

    const auto& command = options->command;
    if (command[0] == "accounts")
        return accountsCommand(*options, out, err);

    Array alerts;
    // Records the title key, or the message key when the alert has no title. It holds alerts by
    // reference, so alerts must outlive whatever keeps the presenter.
    auto presenter = [&alerts](const social::SocialAlert& alert) {
        alerts.emplace_back(alert.titleKey.empty() ? alert.messageKey : alert.titleKey);
    };
    Dictionary line;
    if (command[0] == "twitter") {
        social::NorvaneTwitter::updateWithMessage(command[2], {}, {}, false, 0, presenter);
        // No delegate is passed for Twitter, so an alert is the only thing that ends this wait
        // early. An empty message gets 1 second instead of 60.
        RunLoop::main().runUntil([&] { return !alerts.empty(); }, command[2].empty() ? 1 : outcomeSeconds);
        line.set("alerts", std::move(alerts));
        printLine(out, line);
        return 0;
    }

    auto facebook = std::make_shared<social::NorvaneFacebook>(presenter);
    auto delegate = std::make_shared<RecordingDelegate>();
    // Only the login completion sets this; the other commands end their wait through the delegate
    // or an alert.
    bool done = false;
    if (command[1] == "login") {
        facebook->authorizeWithAllowLoginUI(true, [&] {
            delegate->calls.emplace_back("completion");
            done = true;
        });
    } else if (command[1] == "me") {
        facebook->loadAboutMeWithDelegate(delegate);
    } else if (command[1] == "feed") {
        // Takes no delegate, so this command's wait ends with an alert or at the timeout, and
        // "callbacks" stays empty.
        facebook->streamPublishWithMessage(command[2], "", "", {}, {}, false, false);
    } else {
        // The parser leaves only "timeline" with "bed" or "wake" for this branch and has made sure
        // of "--time". A melody that was not given stays nullopt, which differs from an empty
        // name.
        std::optional<std::string> melody;
        if (options->values.contains("melody"))
            melody = options->values.at("melody");
        const std::string& time = options->values.at("time");
        if (command[2] == "bed")
            facebook->postToTimelineWentToBed(time, melody, delegate);
        else
            facebook->postToTimelineWakeUp(time, options->sleepSeconds, melody, delegate);
    }
    RunLoop::main().runUntil([&] { return done || !delegate->calls.empty() || !alerts.empty(); },
                             outcomeSeconds);
    // The wait above stops at the first sign of an outcome; this short extra run lets callbacks or
    // alerts that follow closely be recorded as well.
    RunLoop::main().runFor(0.2);
    auto session = facebook->session();
    line.set("state", accounts::facebookSessionStateName(session->state()));
    line.set("permissions", permissionList(session->permissions()));
    line.set("callbacks", delegate->calls);
    line.set("alerts", std::move(alerts));
    // The profile is null until aboutMeDidLoad delivers one, and a value that is not a dictionary
    // is left out.
    if (delegate->profile.dictionary())
        line.set("profile", delegate->profile);
    printLine(out, line);
    // Status 0 says that the command ran, even if the wait timed out; the outcome itself is in
    // "callbacks", "alerts" and "state".
    return 0;
}

} // namespace orvelle
