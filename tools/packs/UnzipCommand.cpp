/*
 * Unpacks one archive as a queued task while the calling thread runs the main loop, then prints
 * the outcome as JSON.
 */
#include "packs/tasks/TaskManager.h"
#include "packs/tasks/UnzipTask.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "tools/packs/PacksCommand.h"

#include <memory>
#include <optional>

namespace orvelle {

int runUnzipCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: orvelle-packs unzip ARCHIVE DIR\n";
        return 2;
    }
    auto task = packs::UnzipTask::taskWithZipFile(arguments[0], arguments[1]);
    std::optional<foundation::Value> outcome;
    // The callback writes to a local, so the function has to stay here until the task has
    // reported.
    task->setTarget(std::make_shared<int>(0), [&](const foundation::Value& result) { outcome = result; });
    packs::TaskManager::manager().addGeneralTask(task);
    // Each pass waits at most 3600 seconds, and the loop then starts another.
    while (!outcome)
        foundation::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 3600);
    // A null result means success.
    bool ok = outcome->isNull();
    foundation::Dictionary result{{"ok", ok}, {"error", ok ? foundation::Value() : *outcome}};
    out << foundation::Json::serialize(foundation::Value(result)).value_or("{}") << "\n";
    return ok ? 0 : 1;
}

} // namespace orvelle
