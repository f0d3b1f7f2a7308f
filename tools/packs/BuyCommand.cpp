/*
 * Runs the commands that buy items by product id, unlock a bonus pack by its reason, or list the
 * sounds. Each parses its options, sets the sandbox home before it creates a PackSession, and
 * prints JSON. Buying and unlocking refresh the catalogue, start the work and leave the waiting,
 * saving and printing to finish. Status 2 stands for bad arguments, 1 for an unknown item or
 * reason or for downloads that outlast the wait.
 */
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "platform/foundation/Sandbox.h"
#include "tools/packs/PackSession.h"
#include "tools/packs/PacksCommand.h"
#include "tools/packs/PacksOptions.h"

namespace orvelle {

namespace {

constexpr double settleSeconds = 120;

// The options of buy and bonus: --home, --server, --offline and at least one word.
std::optional<PacksOptions> parseBuyOptions(std::span<const std::string> arguments, const char* command,
                                            const char* usage, std::ostream& err) {
    std::string error;
    auto options = PacksOptions::parse(arguments, {"--home", "--server"}, error, {"--offline"});
    if (options &&
        (!options->option("--home") || !options->option("--server") || options->positional.empty()))
        error = std::string("usage: orvelle-packs ") + usage;
    // A failed parse and the usage check above both leave through here; the usage text is set only
    // when the parse itself succeeded.
    if (!options || !error.empty()) {
        err << "orvelle-packs " << command << ": " << error << "\n";
        return std::nullopt;
    }
    // Set here, before the callers build a PackSession, so that the session starts with this home
    // in place.
    foundation::Sandbox::setHome(*options->option("--home"));
    return options;
}

// Settles, saves and prints; the exit status.
int finish(PackSession& session, const std::vector<std::string>& ids, std::ostream& out, std::ostream& err,
           const char* command) {
    // The outcome is kept until the end: a timeout still saves and prints what was reached, and
    // only then changes the status.
    bool settled = session.settle(settleSeconds);
    session.save();
    printResult(out, session.result(ids));
    if (!settled) {
        err << "orvelle-packs " << command << ": still downloading after " << settleSeconds << " s\n";
        return 1;
    }
    return 0;
}

} // namespace

int runBuyCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    auto options = parseBuyOptions(arguments, "buy", "buy --home DIR --server URL [--offline] ID...", err);
    if (!options)
        return 2;
    PackSession session(*options->option("--server"), options->flag("--offline"));
    session.refresh();
    // Every id is looked up before the first buy, so one unknown id ends the command with nothing
    // bought.
    std::vector<std::shared_ptr<packs::InappItem>> items;
    for (const std::string& id : options->positional) {
        auto item = session.catalogue().inappItemWithProductId(id);
        if (!item) {
            err << "orvelle-packs buy: the catalogue has no item " << id << "\n";
            return 1;
        }
        items.push_back(item);
    }
    for (const auto& item : items)
        item->buy();
    return finish(session, options->positional, out, err, "buy");
}

int runBonusCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    auto options =
        parseBuyOptions(arguments, "bonus", "bonus --home DIR --server URL [--offline] REASON", err);
    if (!options)
        return 2;
    if (options->positional.size() != 1) {
        err << "orvelle-packs bonus: give one reason\n";
        return 2;
    }
    PackSession session(*options->option("--server"), options->flag("--offline"));
    session.refresh();
    auto bonus = session.catalogue().bonusItemWithReason(options->positional[0]);
    if (!bonus) {
        err << "orvelle-packs bonus: no bonus pack is unlocked by \"" << options->positional[0] << "\"\n";
        return 1;
    }
    // Watching has to begin before makeAvailable, or a state announced during that call would be
    // missing from the printed states.
    session.watchBonusStates(bonus->bonusItemID());
    bonus->makeAvailable();
    return finish(session, {bonus->bonusItemID()}, out, err, "bonus");
}

int runSoundsCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = PacksOptions::parse(arguments, {"--home"}, error);
    if (options && (!options->option("--home") || !options->positional.empty()))
        error = "usage: orvelle-packs sounds --home DIR";
    if (!options || !error.empty()) {
        err << "orvelle-packs sounds: " << error << "\n";
        return 2;
    }
    foundation::Sandbox::setHome(*options->option("--home"));
    // No server and offline, so the session forces the network to unreachable. There is no refresh
    // call here because sounds() does one itself when the sound list has not been built.
    PackSession session("", true);
    printResult(out, foundation::Dictionary{{"sounds", session.sounds()}});
    return 0;
}

} // namespace orvelle
