/*
 * Runs the two command-line ends of a migration: the sibling, which announces, builds and hands
 * over a document, and the receiver, which lists offers and imports one. Each tool parses its
 * options, enters the home through start(), and drives a MigrationManager with a headless screen.
 * Building and importing finish later, so the tools turn the main run loop until the screen or the
 * manager shows the end, or the wait runs out. Results go to out as JSON lines and complaints to
 * err.
 */
#include "tools/migration/MigrationTools.h"

#include "migration/HeadlessMigrationScreen.h"
#include "migration/MigrationManager.h"
#include "platform/device/DesktopApplications.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/web/WebAddress.h"
#include "tools/migration/MigrationToolOptions.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orvelle {
namespace {

namespace fs = std::filesystem;
using foundation::Value;

// The type of migration documents, and the sibling's own desktop entry.
constexpr const char* documentType = "application/x-tbkx";
constexpr const char* siblingEntry = "orvelle-sibling.desktop";
// The longest the tools wait for a document to be built or imported.
constexpr double longestWait = 600;

// One JSON object for each line, flushed at once for a program reading the pipe. If serializing
// fails, "{}" keeps the line valid JSON.
void printLine(std::ostream& out, const foundation::Dictionary& line) {
    auto text = foundation::Json::serialize(line);
    out << (text ? *text : std::string("{}")) << "\n" << std::flush;
}

Value names(const std::vector<std::string>& list) {
    foundation::Array array;
    for (const std::string& name : list)
        array.emplace_back(name);
    return array;
}

// Parses the command line and enters the program home; the exit status on failure.
std::optional<int> start(std::string_view tool, const foundation::Result<MigrationToolOptions>& options,
                         std::string_view usage, std::ostream& err) {
    if (!options) {
        err << tool << ": " << options.error().message() << "\nusage: " << usage;
        return 2;
    }
    std::error_code error;
    // A folder that already exists is no error here, so the first run makes the home and later
    // ones reuse it.
    fs::create_directories(options->home, error);
    if (error) {
        err << tool << ": cannot make " << options->home.string() << ": " << error.message() << "\n";
        return 1;
    }
    foundation::Sandbox::setHome(options->home);
    return std::nullopt;
}

// Leaves the program home again when the tool ends.
struct HomeScope {
    ~HomeScope() { foundation::Sandbox::setHome({}); }
};

// An argument of the desktop entry's Exec line, quoted only when it has to be: xdg-open's own
// launcher (where no desktop environment runs) takes the line's words as they stand.
std::string execArgument(const std::string& argument) {
    // An empty argument is quoted, or it would vanish from the line. "/opt/orvelle/sibling" stays
    // as it is, while "/opt/my apps/sibling" is quoted for its space. The character is taken as
    // unsigned because isalnum is undefined for negative values.
    bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr("/._+-,:@=", c) != nullptr;
    });
    return plain ? argument : device::DesktopApplications::quoteExecArgument(argument);
}

int install(const MigrationToolOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    // On Linux this link leads to the running executable, so the path does not depend on how the
    // program was called.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        err << "orvelle-sibling: where am I: " << error.message() << "\n";
        return 1;
    }
    // The launcher puts the URL in place of %u, so opening a link of the scheme runs this program
    // again as "--home DIR open URL". The home was made absolute by the parser, which matters as
    // the launcher may start from another directory.
    std::string entry = "[Desktop Entry]\nType=Application\nName=Orvelle sibling\nNoDisplay=true\nExec=" +
                        execArgument(program.string()) + " --home " + execArgument(options.home.string()) +
                        " open %u\nMimeType=x-scheme-handler/" + std::string(MigrationManager::scheme) +
                        ";\n";
    auto installed = device::DesktopApplications::install(
        siblingEntry, entry, {"x-scheme-handler/" + std::string(MigrationManager::scheme)});
    if (!installed) {
        err << "orvelle-sibling: " << installed.error().message() << "\n";
        return 1;
    }
    printLine(out, {{"installed",
                     (device::DesktopApplications::dataHome() / "applications" / siblingEntry).string()}});
    return 0;
}

int open(MigrationManager& sibling, HeadlessMigrationScreen& screen, const MigrationToolOptions& options,
         std::ostream& out, std::ostream& err) {
    // The argument is surely set: the command table marks "open" as taking one.
    if (!sibling.handleStartMigrationOpenURL(*options.argument)) {
        err << "orvelle-sibling: not a request of the scheme " << MigrationManager::scheme << "\n";
        return 1;
    }
    // The URL was accepted but led to no page, so there is no document to wait for. This counts as
    // success.
    if (screen.pages().empty()) {
        printLine(out, {{"request", "ignored"}});
        return 0;
    }
    // Ends when the screen has a document or after longestWait seconds; the path is read again
    // below to tell the two apart.
    foundation::RunLoop::main().runUntil([&] { return !screen.document().empty(); }, longestWait);
    fs::path document = screen.document();
    if (document.empty()) {
        err << "orvelle-sibling: the document was not built\n";
        return 1;
    }
    // With --out the document is copied and no program is launched. A file of the same name is
    // replaced. If the folder cannot be made, the copy fails as well, and its error is the one
    // reported.
    if (options.out) {
        std::error_code error;
        fs::create_directories(*options.out, error);
        fs::path copy = *options.out / document.filename();
        fs::copy_file(document, copy, fs::copy_options::overwrite_existing, error);
        if (error) {
            err << "orvelle-sibling: copy the document to " << copy.string() << ": " << error.message()
                << "\n";
            return 1;
        }
        printLine(out, {{"document", copy.string()}});
        return 0;
    }
    // As the open-in menu would: the first program for the type other than this one.
    for (const std::string& handler : device::DesktopApplications::handlers(documentType)) {
        if (handler == siblingEntry)
            continue;
        // Only the first suitable handler is tried; if its launch fails, the tool stops and does
        // not go on to the next.
        if (auto launched = device::DesktopApplications::launch(handler, document); !launched) {
            err << "orvelle-sibling: " << launched.error().message() << "\n";
            return 1;
        }
        printLine(out, {{"document", document.string()}, {"openedWith", handler}});
        return 0;
    }
    err << "orvelle-sibling: no program opens " << documentType << "; the document is " << document.string()
        << "\n";
    return 1;
}

// Nests the entries in their offer, each with its name and whether it still needs migration; no
// offers give an empty array.
Value offersValue(const std::vector<std::shared_ptr<KRSchemeData>>& offers) {
    foundation::Array list;
    for (const auto& offer : offers) {
        foundation::Array entries;
        for (const auto& entry : offer->entries())
            entries.emplace_back(
                foundation::Dictionary{{"name", entry->name()}, {"needsMigration", entry->needsMigration()}});
        list.emplace_back(foundation::Dictionary{
            {"scheme", offer->scheme()}, {"title", offer->title()}, {"entries", std::move(entries)}});
    }
    return list;
}

} // namespace

int runSiblingTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Only "open" takes an argument. --out is accepted with each command, though "open" alone
    // reads it.
    auto options = MigrationToolOptions::parse(
        arguments, {{"install", false}, {"announce", false}, {"open", true}}, true);
    // start() reports a failed parse too, so once it returns nothing, options holds a value and
    // may be dereferenced.
    if (auto failed = start("orvelle-sibling", options,
                            "orvelle-sibling --home DIR install | announce | open URL [--out DIR]\n", err))
        return *failed;
    // Declared before the screen and the manager, so it is destroyed after them and the home stays
    // set while they are torn down.
    HomeScope scope;
    auto screen = std::make_shared<HeadlessMigrationScreen>();
    MigrationManager sibling(screen);
    if (options->command == "install")
        return install(*options, out, err);
    if (options->command == "announce") {
        // The names printed below come from this offer, taken before the data is prepared; they
        // are printed only if preparing succeeds.
        auto offer = sibling.schemeData();
        if (auto announced = sibling.prepareMigrationData(); !announced) {
            err << "orvelle-sibling: " << announced.error().message() << "\n";
            return 1;
        }
        std::vector<std::string> offered;
        for (const auto& entry : offer->entries())
            offered.push_back(entry->name());
        printLine(out, {{"announced", names(offered)}});
        return 0;
    }
    // The parser refuses unknown commands, so only "open" is left here.
    return open(sibling, *screen, *options, out, err);
}

int runMigrateTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto options = MigrationToolOptions::parse(arguments, {{"list", false}, {"import", true}}, false);
    if (auto failed =
            start("orvelle-migrate", options, "orvelle-migrate --home DIR list | import FILE\n", err))
        return *failed;
    HomeScope scope;
    auto screen = std::make_shared<HeadlessMigrationScreen>();
    MigrationManager receiver(screen);
    if (options->command == "list") {
        auto text = foundation::Json::serialize(offersValue(receiver.availableMigrationData()));
        // The fallback is an empty list, so that the output stays a JSON array.
        out << (text ? *text : std::string("[]")) << "\n" << std::flush;
        return 0;
    }
    // The manager takes a URL, so the path is made absolute from the current directory and turned
    // into a file URL.
    std::string url = ui::web::fileUrl(fs::absolute(*options->argument));
    if (!receiver.handleFinishMigrationWithURL(url)) {
        err << "orvelle-migrate: " << *options->argument << " is not a migration document (a regular "
            << "file whose name ends in .tbkx)\n";
        return 1;
    }
    // Waits for the import to end, for at most longestWait seconds.
    foundation::RunLoop::main().runUntil([&] { return !receiver.isImporting(); }, longestWait);
    printLine(out, {{"moved", names(receiver.lastImport().moved)}, {"page", screen->pageId()}});
    // Success is judged by the page the screen has reached: any page but the third step, as after
    // a wait that ran out, gives status 1. The line above is printed either way.
    return screen->pageId() == MigrationScreen::step3Page ? 0 : 1;
}

} // namespace orvelle
