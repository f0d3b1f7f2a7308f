// Promotional screens: the block check and load, the build of a new set on a thread of its
// own, and the swap of the set into place.
#include "advert/service/KRAdvertService.h"
#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/service/ReplyFields.h"
#include "advert/service/ScreenFiles.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

#include <fmt/format.h>

#include <map>
#include <thread>

namespace advert {

namespace fs = std::filesystem;

namespace {

// "scheme://authority" of an address: up to the first "/", "?" or "#" after "://".
std::string_view originOf(std::string_view address) {
    std::size_t start = address.find("://");
    if (start == std::string_view::npos)
        return {};
    std::size_t end = address.find_first_of("/?#", start + 3);
    return address.substr(0, end);
}

// The image at a path on the service, when the path stays on the service's host and the
// image is no larger than the cap.
std::optional<foundation::Data> fetchImage(const std::string& base, const std::string& path) {
    if (!path.starts_with("/"))
        return std::nullopt;
    net::HttpRequest request;
    request.url = AdvertRequest::escapeAddress(base + path);
    // Compared after escaping, on the address that is really requested. Two addresses without
    // "://" would both give an empty origin and compare equal, so an empty origin is refused too.
    if (originOf(request.url) != originOf(base) || originOf(base).empty())
        return std::nullopt;
    // The cap is given to the client for the transfer and checked once more on the accepted body
    // below.
    request.maxBodyLength = KRAdvertService::maximumScreenImageBytes;
    // The call waits for the reply, so fetchImage belongs on a builder thread and not on the main
    // one.
    auto reply = net::HttpClient::send(request);
    auto body = AdvertRequest::acceptedBody(reply);
    if (!body || body->size() > KRAdvertService::maximumScreenImageBytes) {
        // The query is cut from the logged path: "/a.png?x=1" is logged as "/a.png".
        foundation::logf("advert service: no screen image from {}{}", base, path.substr(0, path.find('?')));
        return std::nullopt;
    }
    return foundation::Data(body->begin(), body->end());
}

std::string imageName(const std::string& screenId, const char* kind) {
    return fmt::format("{}_{}{}", screenId, kind, KRAdvertServiceUtils::isIphone4() ? "@2x.png" : ".png");
}

void logFailure(const foundation::Error& error) {
    foundation::logf("advert service: the new screens are not taken: {}", error.message());
}

} // namespace

std::string KRAdvertService::screenResourceFolder() {
    return fmt::format("screens/{}", KRAdvertServiceUtils::isIpad() ? "ipad" : "iphone");
}

// This path and dataScreensPath are fixed in the data directory, where new sets are written.
// screensDataPath and screensPath follow m_screenBasePath instead and show where the current set
// is read from.
fs::path KRAdvertService::dataScreensDataPath() {
    return dataDirectory() / screenDataFilename();
}

fs::path KRAdvertService::dataScreensPath() {
    return dataDirectory() / screenResourceFolder();
}

fs::path KRAdvertService::screensDataPath() const {
    std::lock_guard lock(m_mutex);
    return m_screenBasePath / screenDataFilename();
}

fs::path KRAdvertService::screensPath() const {
    std::lock_guard lock(m_mutex);
    return m_screenBasePath / screenResourceFolder();
}

// Works in two requests: a small one for the block id, then the full load if that id differs from
// the last one. With "17" remembered, a reply of "17" ends here and "18" goes on to load.
void KRAdvertService::checkScreens() {
    if (baseUrl().empty())
        return; // the service is off
    const std::string loadAddress = adUrl() + "&ad_type=3";
    checkObjectWithURL(
        loadAddress + "&onlyid=1", [this, loadAddress](std::optional<foundation::Dictionary> reply) {
            auto blockId = reply ? ReplyFields::id(*reply, "id_adblock") : std::nullopt;
            if (!blockId || blockId == lastBlockId())
                return;
            loadObjectWithURL(loadAddress, [this](std::optional<foundation::Dictionary> loaded) {
                if (!loaded)
                    return;
                auto loadedId = ReplyFields::id(*loaded, "id_adblock");
                {
                    std::lock_guard lock(m_mutex);
                    // The id of the loaded block is remembered, since the block may have changed
                    // between the two requests. This is the copy in memory; the stored one is
                    // written by swapInScreens once the set is in place.
                    m_lastBlockId = loadedId;
                }
                const foundation::Value* adverts = loaded->find("adverts");
                // A block without an "adverts" list is built as an empty set, which replaces the
                // current screens with none.
                startScreenBuilder(adverts && adverts->array() ? *adverts->array() : foundation::Array{},
                                   loadedId);
            });
        });
}

void KRAdvertService::startScreenBuilder(foundation::Array items, std::optional<std::string> blockId) {
    {
        // Counted before the thread starts, so waitUntilScreensBuilt called right after this
        // method already sees the builder.
        std::lock_guard lock(m_buildersMutex);
        ++m_runningBuilders;
    }
    // It reads no time, so a simulated clock need not wait for it; the service waits for it
    // before it goes.
    std::thread([this, items = std::move(items), blockId = std::move(blockId)] {
        buildScreens(items, blockId);
        // Taken after the build, so builders do not hold it while they work. Notifying with the
        // lock held keeps the waiter from returning, and the service from going, while this thread
        // still uses the condition variable.
        std::lock_guard lock(m_buildersMutex);
        --m_runningBuilders;
        m_buildersEnded.notify_all();
    }).detach();
}

void KRAdvertService::waitUntilScreensBuilt() {
    std::unique_lock lock(m_buildersMutex);
    m_buildersEnded.wait(lock, [this] { return m_runningBuilders == 0; });
}

// Downloads a new screen's images into the folder and returns its record. A failed image leaves
// its field unset and the screen is still returned, so each name set here belongs to a file that
// was written.
std::shared_ptr<KRASScreen> KRAdvertService::makeScreen(const foundation::Dictionary& item,
                                                        const fs::path& folder) const {
    auto screen = std::make_shared<KRASScreen>();
    auto screenId = ReplyFields::id(item, "id_ad");
    screen->setScreenId(screenId);
    screen->setTitle(ReplyFields::text(item, "title"));
    screen->setText(ReplyFields::text(item, "text"));
    const std::string base = baseUrl();
    if (auto link = ReplyFields::text(item, "yesbuttonlink"))
        screen->setUrl(base + *link);
    // Only an id fit for a file name gives its images names.
    if (!screenId || !ReplyFields::isPlainName(*screenId))
        return screen;
    // Ties the key in the reply to the word in the file name and the setter that takes the name. A
    // further image needs one more row in the table below.
    struct Image {
        const char* key;
        const char* kind;
        void (KRASScreen::*set)(std::optional<std::string>);
    };
    const Image images[] = {{"image_icon", "icon", &KRASScreen::setIcon},
                            {"image_portraite", "portrait", &KRASScreen::setPortrait},
                            {"image_landscape", "landscape", &KRASScreen::setLandscape}};
    for (const Image& image : images) {
        auto path = ReplyFields::text(item, image.key);
        auto bytes = path ? fetchImage(base, *path) : std::nullopt;
        if (!bytes)
            continue;
        std::string name = imageName(*screenId, image.kind);
        if (auto written = foundation::File::writeAtomically(folder / name, *bytes, 0644); !written) {
            foundation::logf("advert service: cannot save {}: {}", name, written.error().message());
            continue;
        }
        ((*screen).*image.set)(name);
    }
    return screen;
}

// Refuses the main thread because the build waits for downloads and file work. Runs on the
// caller's thread and is not counted in m_runningBuilders, so waitUntilScreensBuilt does not wait
// for it.
void KRAdvertService::processScreenItemsInBackground(const foundation::Array& items) {
    if (foundation::RunLoop::isMainThread())
        return;
    buildScreens(items, lastBlockId());
}

// Builds the set in a "_new" folder beside the current one, then lets swapInScreens put it in
// place. With screens 1 and 2 present and a reply listing 2 and 3, the result is 2 with copied
// images and 3 with fetched ones; 1 is dropped. The order is that of the reply.
void KRAdvertService::buildScreens(const foundation::Array& items,
                                   const std::optional<std::string>& blockId) {
    // One build at a time, because all builds use the same "_new" folder. Held across the
    // downloads; m_mutex is taken inside it for short steps, so code holding m_mutex must not wait
    // for this one.
    std::lock_guard build(m_screenBuildMutex);
    const fs::path current = screensPath();
    // Added to the text of the path, since "/" would make a folder inside the current one:
    // "screens/iphone" becomes "screens/iphone_new".
    const fs::path built = fs::path(dataScreensPath().string() + "_new");
    if (auto removed = ScreenFiles::removeAll(built); !removed)
        return logFailure(removed.error());
    if (auto made = ScreenFiles::makeFolders(built); !made)
        return logFailure(made.error());

    std::map<std::string, std::shared_ptr<KRASScreen>, std::less<>> currentById;
    // No stored list counts as an empty one, so each screen is made anew. If two stored screens
    // share an id, the first is kept.
    for (const auto& screen : screens().value_or(std::vector<std::shared_ptr<KRASScreen>>{}))
        if (screen->screenId())
            currentById.emplace(*screen->screenId(), screen);

    std::vector<std::shared_ptr<KRASScreen>> list;
    for (const foundation::Value& entry : items) {
        const foundation::Dictionary* item = entry.dictionary();
        if (!item)
            continue;
        auto screenId = ReplyFields::id(*item, "id_ad");
        auto kept = screenId ? currentById.find(*screenId) : currentById.end();
        if (kept == currentById.end()) {
            list.push_back(makeScreen(*item, built));
            continue;
        }
        // A screen already present keeps its stored record; the new item's title, text and link
        // are not read. Its image names come from a stored file, so they are checked before being
        // joined to the folders. A failed copy is logged and the screen stays in the list.
        for (const auto& name : {kept->second->icon(), kept->second->portrait(), kept->second->landscape()})
            if (name && ScreenFiles::isLeafName(*name))
                if (auto copied = ScreenFiles::copyFile(current / *name, built / *name); !copied)
                    foundation::logf("advert service: {}", copied.error().message());
        list.push_back(kept->second);
    }

    // Posted on the building thread, after swapInScreens has released m_mutex. If the swap failed,
    // the "_new" folder is removed instead.
    if (swapInScreens(built, list, blockId))
        foundation::NotificationCenter::defaultCenter().post(didUpdateScreensNotification);
    else if (auto removed = ScreenFiles::removeAll(built); !removed)
        foundation::logf("advert service: {}", removed.error().message());
}

bool KRAdvertService::swapInScreens(const fs::path& built,
                                    const std::vector<std::shared_ptr<KRASScreen>>& list,
                                    const std::optional<std::string>& blockId) {
    const fs::path target = dataScreensPath();
    const fs::path aside = fs::path(target.string() + "_old");
    {
        // Held over the whole swap, so screens() sees either the old set or the new one.
        // saveScreens takes the same mutex again below, so it has to be one that a thread can lock
        // twice.
        std::lock_guard lock(m_mutex);
        // A leftover of an earlier run that stopped half-way; never the bundle's folder.
        if (auto removed = ScreenFiles::removeAll(aside); !removed) {
            logFailure(removed.error());
            return false;
        }
        const bool hadCurrent = ScreenFiles::exists(target);
        // The target name must be free before the new folder can move there, so the current set
        // goes aside first. On a first run there is nothing to move, and rollBack then has nothing
        // to restore.
        if (hadCurrent)
            if (auto moved = ScreenFiles::moveNoReplace(target, aside); !moved) {
                logFailure(moved.error());
                return false;
            }
        auto rollBack = [&] {
            if (hadCurrent)
                if (auto restored = ScreenFiles::moveNoReplace(aside, target); !restored)
                    foundation::logf("advert service: cannot put the screens back: {}",
                                     restored.error().message());
        };
        if (auto moved = ScreenFiles::moveNoReplace(built, target); !moved) {
            logFailure(moved.error());
            rollBack();
            return false;
        }
        // The list is written after the images are in place. If that fails, the new folder must
        // leave the target name first, or rollBack could not move the old one back.
        if (!saveScreens(list)) {
            if (auto back = ScreenFiles::moveNoReplace(target, built); !back)
                logFailure(back.error());
            rollBack();
            return false;
        }
        // Readers are pointed at the data directory once both images and list are there. The block
        // id is stored last, so a failed swap leaves the old id in the defaults, and the block is
        // loaded again after the next readLastBlockId.
        m_screenBasePath = dataDirectory();
        storeBlockId(blockId);
    }
    // The new set already counts as taken, so a failure here is just logged; the next swap clears
    // the leftover.
    if (auto removed = ScreenFiles::removeAll(aside); !removed)
        foundation::logf("advert service: {}", removed.error().message());
    return true;
}

// Copies the shipped screen folder into the data directory unless one is there already, so a
// downloaded set is not overwritten. Failures are logged and not reported to the caller.
void KRAdvertService::checkOnExistingScreens() {
    const fs::path target = dataScreensPath();
    if (ScreenFiles::exists(target))
        return;
    const fs::path shipped = foundation::Bundle::main().resourcePath() / screenResourceFolder();
    std::error_code error;
    // Makes the parent folder, "screens", and leaves the last part to the copy, which creates the
    // target itself.
    if (auto made = ScreenFiles::makeFolders(target.parent_path()); !made) {
        foundation::logf("advert service: {}", made.error().message());
        return;
    }
    fs::copy(shipped, target, fs::copy_options::recursive, error);
    if (error)
        foundation::logf("advert service: cannot copy the shipped screens: {}", error.message());
}

} // namespace advert
