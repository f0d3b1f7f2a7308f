/*
 * Runs the purchase path against a content server in the same process. The server runs on its own
 * thread while a PackSession refreshes, buys the all-music product, unlocks the first bonus pack,
 * waits and prints the result. Once the thread runs, the handled failures set status instead of
 * returning, so that control reaches the stop and join at the end.
 */
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "tools/content-server/ContentServer.h"
#include "tools/packs/PackSession.h"
#include "tools/packs/PacksCommand.h"

#include <thread>

namespace orvelle {

int runDemoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty()) {
        err << "orvelle-packs demo: usage: orvelle-packs demo\n";
        return 2;
    }
    ContentServer server(ORVELLE_CONTENT_TREE_DIR, ContentFaults{});
    // Bound before the thread starts, so a failure can return at once with nothing to join.
    if (auto bound = server.bind(0); !bound) {
        err << "orvelle-packs demo: " << bound.error().message() << "\n";
        return 1;
    }
    std::thread serving([&] { server.run(); });
    int status = 0;
    {
        // The inner block destroys the session before the server is stopped.
        PackSession session(server.baseUrl(), false);
        session.refresh();
        const std::string allMusic = packs::NWPurchasesManager::NWPurchasesManagerProductAllMusic();
        auto all = session.catalogue().inappItemWithProductId(allMusic);
        auto bonus =
            session.catalogue().bonusItems().empty() ? nullptr : session.catalogue().bonusItems().front();
        if (!all || !bonus) {
            err << "orvelle-packs demo: the content server's catalogue has no "
                << (all ? "bonus pack" : allMusic) << "\n";
            status = 1;
        } else {
            session.watchBonusStates(bonus->bonusItemID());
            all->buy();
            bonus->makeAvailable();
            if (!session.settle(120)) {
                err << "orvelle-packs demo: still downloading after 120 s\n";
                status = 1;
            }
            session.save();
            printResult(out, session.result({allMusic, bonus->bonusItemID()}));
        }
    }
    server.stop();
    // A std::thread that is still joinable when destroyed terminates the program, so the join must
    // come before the return.
    serving.join();
    return status;
}

} // namespace orvelle
