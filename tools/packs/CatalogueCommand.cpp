/*
 * Prints the pack catalogue as one line of JSON: its version, the products sorted by id, and the
 * bonus packs in the manager's own order. It works on an NWPurchasesManager directly, without a
 * PackSession. A refresh is started and the main run loop is driven until it has finished; only
 * then are the entries read.
 */
#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tools/packs/PacksCommand.h"
#include "tools/packs/PacksOptions.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvelle {

namespace {

using foundation::Value;

// The names of an entry's tracks.
Value trackNames(const foundation::Dictionary* entry) {
    // A null entry, or one whose tracks are not an array, gives an empty list.
    foundation::Array names;
    if (entry)
        if (auto* tracks = (*entry)["tracks"].array())
            for (const Value& track : *tracks)
                names.push_back(track["name"]);
    return names;
}

Value field(const foundation::Dictionary* entry, const char* key) {
    return entry ? (*entry)[key] : Value();
}

} // namespace

int runCatalogueCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = PacksOptions::parse(arguments, {"--home", "--server"}, error);
    if (options &&
        (!options->option("--home") || !options->option("--server") || !options->positional.empty()))
        error = "usage: orvelle-packs catalogue --home DIR --server URL";
    // Parse errors keep their own message; the usage text replaces it only when the parse
    // succeeded but the options do not fit the command.
    if (!options || !error.empty()) {
        err << "orvelle-packs catalogue: " << error << "\n";
        return 2;
    }
    foundation::Sandbox::setHome(*options->option("--home"));
    auto sources = packs::CatalogueSources::standard();
    sources.serverUrl = *options->option("--server");
    // Every trailing slash is dropped. ends_with is false for an empty string, so the loop also
    // stops on a URL made of slashes alone.
    while (sources.serverUrl.ends_with('/'))
        sources.serverUrl.pop_back();
    packs::NWPurchasesManager manager(sources);
    manager.updateProductsInfo();
    // Both re-reads (and the top image) hand over to this loop.
    while (manager.runningRefreshes() > 0) {
        // The refreshes hand work to the main loop, and this thread is the one that has to run it;
        // sleeping alone would leave them waiting. The short sleep keeps the wait from spinning.
        foundation::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    auto ids = manager.productIdentifiers();
    // Sorting makes the output independent of the order in which the manager returns its ids.
    std::sort(ids.begin(), ids.end());
    foundation::Array products;
    for (const std::string& id : ids) {
        // The pointer may be null: field and trackNames accept that, so such an id still gets a
        // record with its id and enabled flag, an empty value in the other fields and no tracks.
        const foundation::Dictionary* entry = manager.productAdditionalInfoWithIdentifier(id);
        products.push_back(foundation::Dictionary{
            {"id", id},
            {"enabled", manager.productIsEnabled(id)},
            {"type", field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoTypeKey)},
            {"bank", field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoBankKey)},
            {"bankType", field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoBankTypeKey)},
            {"name", field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoNameKey)},
            {"sortOrder", field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoSortOrderKey)},
            {"archiveLink",
             field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoArchiveLinkKey)},
            {"tracks", trackNames(entry)},
        });
    }
    foundation::Array bonus;
    for (const std::string& id : manager.bonusIdentifiers()) {
        const foundation::Dictionary* entry = manager.bonusAdditionalInfoWithIdentifier(id);
        bonus.push_back(foundation::Dictionary{
            {"id", id},
            {"reason", field(entry, packs::NWPurchasesManager::NWPurchasesManagerBonusItemInfoReasonKey)},
            {"archiveLink",
             field(entry, packs::NWPurchasesManager::NWPurchasesManagerProductInfoArchiveLinkKey)},
            {"tracks", trackNames(entry)},
        });
    }
    // The version is optional; without one the key stays in the output with an empty value.
    Value version = manager.version() ? Value(static_cast<long long>(*manager.version())) : Value();
    foundation::Dictionary result{{"version", version}, {"products", products}, {"bonus", bonus}};
    // If serialization fails, an empty object is printed, so the output is still one line of JSON.
    out << foundation::Json::serialize(Value(result)).value_or("{}") << "\n";
    return 0;
}

} // namespace orvelle
