/*
 * Shares one night from the command line by working the real statistics screen without a display.
 * The sandbox home, environment and settings are prepared first; then the screen is built in a
 * window, moved to the night and checked to be showing it. Recording services are put into the
 * shared SharingManager, a button with the right tag is passed to the screen's share handler, and
 * what the services, alerts and manager hold afterwards is gathered into one JSON object. The
 * services are taken out of the manager again before the result is printed.
 */
#include "tools/history/ShareCommand.h"

#include "app/AppClasses.h"
#include "app/seams/CallLog.h"
#include "app/seams/RecordingStandIns.h"
#include "app/sharing/SharingManager.h"
#include "app/statistics/StatisticsViewController.h"
#include "core/config/BuildSettings.h"
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "history/StatisticsManager.h"
#include "history/chart/ChartViewController.h"
#include "history/graph/GLGraphView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/mail/MailComposer.h"
#include "platform/mail/RecordingMailComposer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace orvelle {
namespace {

// A tag of 0 means that --via was not given. Unset optionals leave the environment, the network
// state and the default mail composer as they are.
struct ShareOptions {
    std::filesystem::path home;
    std::string night;
    int tag = 0;
    double scale = 1;
    std::optional<std::string> server;
    std::optional<std::string> salt;
    std::optional<bool> network;
    std::optional<std::string> mail;
};

std::optional<ShareOptions> parse(std::span<const std::string> arguments, std::ostream& err) {
    // The numbers become the tag of the button passed to onShareButton, and the link printed at
    // the end is chosen by them too.
    static const std::map<std::string, int> buttons{{"facebook", 1}, {"twitter", 2}, {"mail", 3}};
    ShareOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (i + 1 >= arguments.size() || !word.starts_with("--")) {
            err << "orvelle-history share: unexpected \"" << word << "\"\n";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        // A known option with a bad value fails its test and falls to the last branch, just as an
        // unknown option does. The night has to be a bare folder name, because it is compared with
        // a path's filename(), which never holds a slash. --server and --salt may be empty and
        // still count as given.
        if (word == "--home" && !value.empty())
            options.home = value;
        else if (word == "--night" && !value.empty() && value.find('/') == std::string::npos)
            options.night = value;
        else if (word == "--via" && buttons.contains(value))
            options.tag = buttons.at(value);
        else if (word == "--scale" && (value == "1" || value == "2"))
            options.scale = value == "1" ? 1 : 2;
        else if (word == "--server")
            options.server = value;
        else if (word == "--salt")
            options.salt = value;
        else if (word == "--network" && (value == "on" || value == "off"))
            options.network = value == "on";
        else if (word == "--mail" && !value.empty())
            options.mail = value;
        else {
            err << "orvelle-history share: bad option " << word << " \"" << value << "\"\n";
            return std::nullopt;
        }
    }
    if (options.home.empty() || options.night.empty() || options.tag == 0) {
        err << "orvelle-history share: --home, --night and --via are needed\n";
        return std::nullopt;
    }
    return options;
}

// The start of the night of that folder name, when the home has it.
std::optional<foundation::Date> nightStart(const StatisticsManager& nights, const std::string& name) {
    // Each index yields a list of nights, and the first night whose folder name matches wins. Both
    // calls pass the same flag, so that the count and the index speak of the same lists.
    for (std::int32_t index = 0; index < nights.contentsNumberIfItemsWithNoSoundsNeeded(true); ++index)
        for (const auto& night : *nights.contentForIndex(index, true))
            if (night->folderPath().filename() == name)
                return night->itemStartDateTime();
    return std::nullopt;
}

// The list may be null and the index negative or past the end, so both are tested before the night
// is looked up. The folder name is compared because the screen was steered by a date, which does
// not name the night itself.
bool showsNight(const StatisticsViewController& statistics, const std::string& name) {
    const auto& shown = statistics.currentContent();
    return shown && statistics.currentItemIndex() >= 0 &&
           std::size_t(statistics.currentItemIndex()) < shown->size() &&
           (*shown)[std::size_t(statistics.currentItemIndex())]->folderPath().filename() == name;
}

// Reports the size of each attachment in place of its content.
foundation::Value attachmentsOf(const mail::MailMessage& message) {
    foundation::Array attachments;
    for (const mail::MailAttachment& attachment : message.attachments)
        attachments.push_back(
            foundation::Dictionary{{"name", attachment.name},
                                   {"type", attachment.type},
                                   {"bytes", static_cast<long long>(attachment.bytes.size())}});
    return attachments;
}

} // namespace

int runShareCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    const std::optional<ShareOptions> options = parse(arguments, err);
    if (!options) {
        err << "usage: orvelle-history " << shareUsage << "\n";
        return 2;
    }
    // The composer that the recording one will wrap. A bad --mail name is found here, before the
    // home or the environment is changed, and counts as misuse.
    std::shared_ptr<mail::MailComposer> next = mail::MailComposer::makeDefault();
    if (options->mail) {
        auto named = mail::MailComposer::named(*options->mail);
        if (!named) {
            err << "orvelle-history share: " << named.error().message() << "\n";
            return 2;
        }
        next = *named;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(options->home, error)) {
        err << "orvelle-history share: " << options->home.string() << " is not a folder\n";
        return 1;
    }
    // Has to come before the documents and caches paths are asked for below, since these belong to
    // the home.
    foundation::Sandbox::setHome(options->home);
    // Both overrides travel through the environment, and the final 1 makes them replace a value
    // that is already set. They are in place before any screen or sharing object is made.
    if (options->server)
        ::setenv(BuildSettings::environmentVariable(BuildSettings::sharingServerUrlKey).c_str(),
                 options->server->c_str(), 1);
    if (options->salt)
        ::setenv(BuildSettings::environmentVariable(BuildSettings::sharingSaltKey).c_str(),
                 options->salt->c_str(), 1);
    if (options->network)
        net::Reachability::force(options->network);

    // The settings of the home, with the defaults for what they lack; nothing is written back.
    static DefaultSettings defaults;
    // Set by address, hence the static object; a delegate that is already there stays.
    if (!DataSource::applicationDelegate())
        DataSource::setApplicationDelegate(&defaults);
    registerApplicationClasses();
    ui::Screen::main().setScale(options->scale);
    ui::Window window({1024, 768}, options->scale);
    ui::HeadlessDriver driver(window);

    StatisticsManager nights(foundation::Sandbox::documentsPath() / "stat");
    std::optional<foundation::Date> start = nightStart(nights, options->night);
    if (!start) {
        err << "orvelle-history share: the home has no night \"" << options->night << "\"\n";
        return 1;
    }
    auto statistics = std::make_shared<StatisticsViewController>(&nights);
    // Called for its effect alone, before the month is set and the controller goes into the
    // window.
    statistics->view();
    statistics->setCurrentMonthYear(*start);
    window.setRootViewController(std::make_shared<ui::NavigationController>(statistics));
    window.layoutIfNeeded();
    // No display loop runs here, so the animations are brought to their end by hand before the
    // screen's state is read.
    driver.finishAnimations();
    // Stops here rather than share whichever other night the screen settled on.
    if (!showsNight(*statistics, options->night)) {
        err << "orvelle-history share: the night \"" << options->night << "\" cannot be shown\n";
        return 1;
    }
    // Draws the graph once before the share button is used; a chart without a GL view is passed
    // over.
    if (GLGraphView* graph = statistics->chartViewController()->glView())
        graph->drawFrame(0);

    auto calls = std::make_shared<CallLog>();
    auto facebook = std::make_shared<StandInFacebook>(calls);
    auto twitter = std::make_shared<StandInTwitter>(calls);
    // Records each message in sent and stands in front of the chosen composer, so the mail can be
    // read back below.
    auto composer = std::make_shared<mail::RecordingMailComposer>(next);
    SharingManager& manager = SharingManager::instance();
    manager.setFacebook(facebook);
    manager.setTwitter(twitter);
    manager.setMailComposer(composer);

    // This button belongs to no window: the handler is called directly, and the tag tells it which
    // service is meant.
    ui::Button button;
    button.setTag(options->tag);
    statistics->onShareButton(button);
    driver.finishAnimations();

    foundation::Array alerts;
    // Dismissing an alert can bring up another, so the loop runs until none is visible. Each one
    // is noted first, then closed by its cancel button without animation.
    while (ui::AlertView* alert = ui::AlertView::visibleAlert()) {
        alerts.push_back(foundation::Dictionary{{"title", alert->title()}, {"message", alert->message()}});
        alert->dismiss(alert->cancelButtonIndex(), false);
    }
    foundation::Value message;
    // Stays null when neither Facebook nor Twitter got a post, as with a mail.
    if (!facebook->posts.empty())
        message = facebook->posts.back().message;
    else if (!twitter->updates.empty())
        message = twitter->updates.back().message;
    // Twitter, tag 2, reports the short link and the others the full one. This is a reference to
    // what the manager holds, so it is copied into the result before the services are reset.
    const std::optional<std::string>& link = options->tag == 2 ? manager.shortLink() : manager.fullLink();
    foundation::Value mail;
    // Without a sent message, mail stays null; a sent one that has no file gives a null "file".
    if (!composer->sent.empty()) {
        const auto& sent = composer->sent.back();
        mail = foundation::Dictionary{
            {"subject", sent.message.subject},
            {"body", sent.message.body},
            {"attachments", attachmentsOf(sent.message)},
            {"file", sent.file.empty() ? foundation::Value() : foundation::Value(sent.file)}};
    }
    // For a mail the link is printed as an empty string, and so is a link that the manager does
    // not have. A run in which nothing was posted still prints this object, with "posted" false.
    foundation::Dictionary result{
        {"image", (foundation::Sandbox::cachesPath() / "chart.jpg").string()},
        {"link", options->tag == 3 ? std::string() : link.value_or("")},
        {"message", message},
        {"posted", !facebook->posts.empty() || !twitter->updates.empty() || !composer->sent.empty()},
        {"alerts", alerts},
        {"mail", mail},
    };
    // The manager is a process-wide instance, so the recorders are taken out and do not stay in
    // use after this call.
    manager.setFacebook(nullptr);
    manager.setTwitter(nullptr);
    manager.setMailComposer(nullptr);
    auto json = foundation::Json::serialize(result);
    if (!json) {
        err << "orvelle-history share: " << json.error().message() << "\n";
        return 1;
    }
    out << *json << "\n";
    return 0;
}

} // namespace orvelle
