#include "platform/device/UrlOpener.h"

#include "platform/device/RecordingUrlOpener.h"
#include "platform/device/XdgUrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UrlSyntax.h"

namespace device {
namespace {

std::shared_ptr<UrlOpener>& sharedSlot() {
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

bool UrlOpener::canOpen(const std::string& url) {
    auto scheme = foundation::urlScheme(url);
    return scheme && (*scheme == "http" || *scheme == "https" || *scheme == "mailto");
}

bool UrlOpener::open(const std::string& url) {
    if (!canOpen(url)) {
        auto scheme = foundation::urlScheme(url);
        if (scheme)
            foundation::logf("open URL: the scheme \"{}\" is not opened (http, https and mailto are)",
                             *scheme);
        else
            foundation::log("open URL: not a well-formed URL; not opened");
        return false;
    }
    return launch(url);
}

UrlOpener& UrlOpener::shared() {
    auto& opener = sharedSlot();
    if (!opener)
        opener = std::make_shared<XdgUrlOpener>();
    return *opener;
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener) {
    sharedSlot() = std::move(opener);
}

std::shared_ptr<UrlOpener> UrlOpener::named(std::string_view name,
                                            std::function<void(const std::string& url)> onRecord) {
    if (name == "xdg")
        return std::make_shared<XdgUrlOpener>();
    if (name == "record")
        return std::make_shared<RecordingUrlOpener>(std::move(onRecord));
    if (name == "fail")
        return std::make_shared<FailingUrlOpener>();
    return nullptr;
}

} // namespace device
