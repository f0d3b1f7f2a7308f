/*
 * Downloads one URL to a file through the shared KRLoadingManager and prints the outcome, the size
 * and the progress values as JSON. Observers on the default notification center collect the
 * progress and set ok. They are registered before the loader is added, so no early notification is
 * missed, and the main loop then runs until ok has a value.
 */
#include "packs/loaders/KRLoadingManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tools/packs/PacksCommand.h"
#include "tools/packs/PacksOptions.h"

#include <filesystem>

namespace orvelle {

int runDownloadCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = PacksOptions::parse(arguments, {"--home", "--timeout"}, error);
    if (options && (!options->option("--home") || options->positional.size() != 2))
        error = "usage: orvelle-packs download --home DIR [--timeout S] URL DEST";
    double timeout = packs::KRFileLoader::defaultTimeout;
    if (options && error.empty() && options->option("--timeout")) {
        try {
            // std::stod throws for text without a number and for one out of range; both exceptions
            // derive from std::exception and end in the same message.
            timeout = std::stod(*options->option("--timeout"));
        } catch (const std::exception&) {
            error = "--timeout needs a number of seconds";
        }
    }
    if (!options || !error.empty()) {
        err << "orvelle-packs download: " << error << "\n";
        return 2;
    }
    foundation::Sandbox::setHome(*options->option("--home"));
    const std::string url = options->positional[0];
    const std::filesystem::path destination = options->positional[1];

    auto& registry = packs::KRLoadingManager::manager();
    foundation::Array progress;
    // Empty while the download runs, then true or false from the finish or fail observer.
    std::optional<bool> ok;
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The three observer handles are declared after the variables their lambdas capture, so they
    // are destroyed first.
    auto data = center.addObserver(
        packs::KRLoadingManager::didReceiveDataNotification, nullptr, [&](const foundation::Notification& n) {
            progress.push_back(n.userInfo[packs::KRLoadingManager::userInfoProgressKey]);
        });
    auto finished = center.addObserver(packs::KRLoadingManager::didFinishNotification, nullptr,
                                       [&](const foundation::Notification&) { ok = true; });
    auto failed = center.addObserver(
        packs::KRLoadingManager::didFailNotification, nullptr, [&](const foundation::Notification& n) {
            ok = false;
            if (auto* message = n.userInfo[packs::KRLoadingManager::userInfoErrorKey].string())
                err << "orvelle-packs download: " << *message << "\n";
        });
    auto loader = registry.addLoaderWithName("download", destination, url, false);
    // The timeout is set before auto loading is switched on, so that the request does not start
    // out with the default.
    loader->request().timeout = timeout;
    loader->setAutoLoading(true);
    registry.startAutoMode();
    // The outer loop covers a runUntil that returns before the outcome is known, since *ok below
    // needs a value.
    while (!ok)
        foundation::RunLoop::main().runUntil([&] { return ok.has_value(); }, 3600);

    std::error_code ignored;
    // The size is read only after a success. On an error file_size returns the largest value of
    // its type, which is why the result below puts 0 in its place.
    auto bytes = *ok ? std::filesystem::file_size(destination, ignored) : 0;
    foundation::Dictionary result{
        {"ok", *ok}, {"bytes", static_cast<long long>(ignored ? 0 : bytes)}, {"progress", progress}};
    out << foundation::Json::serialize(foundation::Value(result)).value_or("{}") << "\n";
    return *ok ? 0 : 1;
}

} // namespace orvelle
