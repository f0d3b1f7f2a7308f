/*
 * Decides which URLs may be opened and passes those on. open is the gate: it asks canOpen, logs a
 * refusal, and calls the subclass's launch only for an accepted URL. Schemes added through
 * allowScheme go into one set for the whole process, so they count for every opener, including one
 * put in place later by setShared.
 */
#include "platform/device/UrlOpener.h"

#include "platform/device/RecordingUrlOpener.h"
#include "platform/device/XdgUrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UrlSyntax.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace device {
namespace {

std::shared_ptr<UrlOpener>& sharedSlot() {
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

// std::less<> allows lookups by string_view without building a string.
struct AllowedSchemes {
    std::mutex mutex;
    std::set<std::string, std::less<>> schemes;
};

AllowedSchemes& allowedSchemes() {
    static AllowedSchemes allowed;
    return allowed;
}

} // namespace

bool UrlOpener::canOpen(const std::string& url) {
    auto scheme = foundation::urlScheme(url);
    if (!scheme)
        return false;
    if (*scheme == "http" || *scheme == "https" || *scheme == "mailto")
        return true;
    auto& allowed = allowedSchemes();
    std::lock_guard lock(allowed.mutex);
    return allowed.schemes.contains(*scheme);
}

bool UrlOpener::allowScheme(std::string_view scheme) {
    // Narrower than URL syntax: "app2" passes, while "2app", "App" and "my-app" do not.
    bool word = !scheme.empty() && scheme.front() >= 'a' && scheme.front() <= 'z' &&
                std::all_of(scheme.begin(), scheme.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
    // These stay refused even on request, as they name local files or carry their content in the
    // URL itself.
    if (!word || scheme == "file" || scheme == "javascript" || scheme == "data")
        return false;
    auto& allowed = allowedSchemes();
    std::lock_guard lock(allowed.mutex);
    // Adding a scheme twice changes nothing and still answers true.
    allowed.schemes.emplace(scheme);
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (!canOpen(url)) {
        // canOpen answers only yes or no, so the scheme is read again to choose the message.
        auto scheme = foundation::urlScheme(url);
        if (scheme)
            foundation::logf("open URL: the scheme \"{}\" is not opened (http, https, mailto and the "
                             "allowed ones are)",
                             *scheme);
        else
            foundation::log("open URL: not a well-formed URL; not opened");
        return false;
    }
    return launch(url);
}

UrlOpener& UrlOpener::shared() {
    auto& opener = sharedSlot();
    // After setShared(nullptr) the next call makes a fresh default opener.
    if (!opener)
        opener = std::make_shared<XdgUrlOpener>();
    return *opener;
}

// The slot lets go of the old opener, so a reference from shared() must not be kept across this
// call.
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
    // An unknown name gives null, which the caller must check.
    return nullptr;
}

} // namespace device
