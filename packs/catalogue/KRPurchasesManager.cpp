/*
 * Loads the product catalogue from a stored property list and refreshes that list over HTTP. The
 * constructor reads the stored file at once; updateProductsInfo fetches a new copy on a worker
 * thread, and the main run loop then goes through the same readProductsInfo, so a reply reaches
 * the members by way of the disk. That read can also start a top-image download, whose worker
 * hands back its result through a mutex-guarded path. Workers use this object, so the destructor
 * waits for them before the members go.
 */
#include "packs/catalogue/KRPurchasesManager.h"

#include "core/additions/KRNSStringAdditions.h"
#include "packs/catalogue/CatalogueReply.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"

#include <chrono>
#include <fmt/format.h>
#include <thread>

namespace packs {

namespace fs = std::filesystem;
using foundation::Value;

namespace {

// The last path component of a link, without its query or fragment.
std::string lastPathComponent(std::string_view link) {
    // The query goes first because it may hold slashes itself: "a/top.png?from=b/c" gives
    // "top.png", where a search for the last slash in the whole link would give "c". Without "?"
    // or "#" the position is npos and the whole link is kept.
    link = link.substr(0, link.find_first_of("?#"));
    auto slash = link.rfind('/');
    return std::string(slash == std::string_view::npos ? link : link.substr(slash + 1));
}

} // namespace

KRPurchasesManager::KRPurchasesManager(CatalogueSources sources) : m_sources(std::move(sources)) {
    readProductsInfo();
}

KRPurchasesManager::~KRPurchasesManager() {
    // Set before the wait, so that work ending from here on skips its done step, which would
    // otherwise re-read files into a manager that is going away.
    m_closing = true;
    // A thread may be waiting for the main loop: let it through.
    while (m_running.load() > 0) {
        // When the destructor holds the main thread, no one else can run the block a worker waits
        // for in performAndWait; without this call the count would never reach 0.
        if (foundation::RunLoop::isMainThread())
            foundation::RunLoop::main().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_threads.clear();
}

void KRPurchasesManager::runInBackground(std::string name, std::function<void()> work,
                                         std::function<void()> done) {
    // Counted before the thread exists, so runningRefreshes() includes the work as soon as this
    // method returns and the destructor can't miss a thread that has not begun yet.
    ++m_running;
    m_threads.push_back(std::make_unique<foundation::Thread>(
        std::move(name), [this, work = std::move(work), done = std::move(done)](foundation::RunLoop&) {
            work();
            // The flag is tested twice: here to avoid queueing a block for nothing, and again
            // inside the block, since closing may begin while it waits in the queue. Capturing
            // done by reference works because this thread stays blocked until the block has run.
            if (done && !m_closing.load())
                foundation::RunLoop::main().performAndWait([this, &done] {
                    if (!m_closing.load())
                        done();
                });
            // The worker's last use of this object: once the count is 0 the destructor goes on to
            // destroy the members.
            --m_running;
        }));
}

void KRPurchasesManager::updateProductsInfo() {
    if (m_sources.serverUrl.empty()) {
        foundation::log("catalogue: no content server is set; the stored catalogue stays");
        return;
    }
    // With no catalogue read yet the version sent is 0.
    std::string url =
        fmt::format("{}/inappstore/inappstore.php?action=products_info&app_id={}&version={}&module={}",
                    m_sources.serverUrl, m_sources.bundleIdentifier, m_version.value_or(0), 2);
    fs::path file = foundation::Sandbox::cachesPath() / productsInfoFileName;
    double timeout = m_sources.timeout;
    // The worker gets copies of the url, path and timeout and so needs no members while it
    // fetches. The done step runs whether or not the fetch succeeded; after a failure it reads
    // whatever file is stored.
    runInBackground(
        "products-info", [url, file, timeout] { CatalogueReply::fetchAndStore(url, timeout, file); },
        [this] { productsInfoDidLoad(); });
}

void KRPurchasesManager::productsInfoDidLoad() {
    readProductsInfo();
}

std::optional<fs::path> KRPurchasesManager::storedFile(const std::string& fileName) const {
    // An error while looking, such as a folder that can't be read, counts as "not there" and the
    // search goes on.
    std::error_code ignored;
    fs::path cached = foundation::Sandbox::cachesPath() / fileName;
    if (fs::exists(cached, ignored))
        return cached;
    fs::path bundled = m_sources.bundleFolder / fileName;
    // An empty bundle folder would turn the path into the bare file name, looked up in the working
    // directory, hence the test.
    if (!m_sources.bundleFolder.empty() && fs::exists(bundled, ignored))
        return bundled;
    return std::nullopt;
}

// The result points into file, so the caller has to keep file alive while using it. It is null
// when neither the language nor "en" has a dictionary.
const foundation::Dictionary* KRPurchasesManager::localeOf(const Value& file) const {
    const Value& locales = file["locales"];
    std::string language = m_sources.language ? m_sources.language() : "en";
    if (auto* locale = locales[language].dictionary())
        return locale;
    return locales["en"].dictionary();
}

// Builds the new product map aside and installs it through finish() on each way out, so a missing
// or unreadable file leaves an empty map. Installing it ends the life of entries handed out
// earlier by productInfoWithIdentifier.
void KRPurchasesManager::readProductsInfo() {
    foundation::Dictionary products;
    m_showPaidAppAd = false;
    m_showBonus = false;
    auto finish = [&] { m_productInfoByIndentifierMap = std::move(products); };

    auto path = storedFile(productsInfoFileName);
    if (!path)
        return finish();
    auto read = foundation::PropertyList::readFile(*path);
    if (!read || !read->dictionary()) {
        foundation::logf("catalogue: {}: {}", path->string(),
                         read ? "not a dictionary" : read.error().message());
        return finish();
    }
    const Value& file = *read;
    std::int64_t version = file["version"].intValue();
    // The first read is not "newer", as there is nothing to compare with: starting with a stored
    // version 5 gives false, and a later refresh to 6 gives true. This keeps a restart from
    // setting the badge again.
    bool newer = m_version && *m_version < version;
    if (newer) {
        std::string oldImage = topImagePath();
        std::error_code ignored;
        if (!oldImage.empty())
            fs::remove(oldImage, ignored);
    }
    m_version = version;

    const foundation::Dictionary* locale = localeOf(file);
    if (!locale)
        return finish();
    {
        std::lock_guard lock(m_topImageMutex);
        m_topImagePath.clear();
    }
    m_bonusTitle.clear();
    m_bonusSubtitle.clear();
    m_generalBannerId.clear();
    m_paidVersionLink.clear();
    // Binding the temporary to a const reference keeps it alive to the end of the method, which
    // the pointers taken from it below rely on.
    const Value& localeValue = Value(*locale);
    // Missing or empty banners leave m_allBanners as it was, while the general banner id has
    // already been cleared.
    if (auto* banners = localeValue["banners"].dictionary(); banners && !banners->empty()) {
        m_allBanners = *banners;
        const Value& general = (*banners)["general"];
        if (general["enabled"].isNumber() && general["enabled"].boolValue() && general.dictionary() &&
            general.dictionary()->contains("id_ad")) {
            const Value& id = general["id_ad"];
            // The id may be text or a number; the number 42 becomes "42".
            m_generalBannerId = id.string() ? *id.string() : std::to_string(id.intValue());
        }
    }
    if (auto* link = localeValue["top-image-link"].string(); link && !link->empty()) {
        // Copied because link points into a value that ends with this method, while the thread may
        // run longer. No done step is needed: the worker stores the path itself.
        std::string topLink = *link;
        runInBackground(
            "top-image", [this, topLink] { loadedImagePathWithURL(topLink); }, nullptr);
    }
    // An absent key leaves the field alone. For "show-paid-app-ad" and "show-bonus" that means the
    // false set at the top; the other two flags keep their value from the previous read.
    auto flag = [&](const char* key, bool& field) {
        if (locale->contains(key))
            field = localeValue[key].boolValue();
    };
    auto text = [&](const char* key, std::string& field) {
        if (locale->contains(key))
            field = localeValue[key].stringValue();
    };
    flag("show-watch-video", m_showWatchVideo);
    flag("show-success-stories", m_showSuccessStories);
    text("bonus-title", m_bonusTitle);
    text("bonus-subtitle", m_bonusSubtitle);
    flag("show-paid-app-ad", m_showPaidAppAd);
    flag("show-bonus", m_showBonus);
    if (newer && locale->contains("badge-value"))
        setBadgeValue(static_cast<int>(localeValue["badge-value"].intValue()));
    text("paid-version", m_paidVersionLink);

    if (auto* entries = localeValue["products"].array()) {
        for (const Value& entry : *entries) {
            const std::string* id = entry["id"].string();
            if (!id || id->empty() || !entry.dictionary())
                continue;
            if (!foundation::isPlainFileName(*id)) {
                foundation::logf("catalogue: skipped the product id \"{}\", which is not a plain name", *id);
                continue;
            }
            products.set(*id, entry);
        }
    }
    finish();
}

const foundation::Dictionary*
KRPurchasesManager::productInfoWithIdentifier(std::string_view productId) const {
    const Value* entry = m_productInfoByIndentifierMap.find(productId);
    return entry ? entry->dictionary() : nullptr;
}

bool KRPurchasesManager::productIsEnabled(std::string_view productId) const {
    const foundation::Dictionary* entry = productInfoWithIdentifier(productId);
    // An id the catalogue doesn't know counts as enabled, so a missing catalogue blocks nothing.
    return !entry || (*entry)["enabled"].boolValue();
}

void KRPurchasesManager::setBadgeValue(int value) {
    auto& defaults = foundation::UserDefaults::standard();
    // Stored before the notification is posted, so an observer that asks badgeValue() gets the new
    // number.
    defaults.setInteger(badgeValueKey, value);
    defaults.synchronize();
    foundation::NotificationCenter::defaultCenter().post(KRPurchasesManagerBadgeValueUpdated);
}

int KRPurchasesManager::badgeValue() const {
    return static_cast<int>(foundation::UserDefaults::standard().integerForKey(badgeValueKey));
}

std::string KRPurchasesManager::topImagePath() const {
    std::lock_guard lock(m_topImageMutex);
    return m_topImagePath;
}

void KRPurchasesManager::loadedImagePathWithURL(const std::string& link) {
    std::string name = lastPathComponent(link);
    if (!foundation::isPlainFileName(name)) {
        foundation::logf("catalogue: skipped the top image \"{}\", whose name is not a plain name", name);
        return;
    }
    fs::path plain = foundation::Sandbox::cachesPath() / name;
    fs::path local = plain;
    std::string url = link;
    if (m_sources.screenScale == 2) {
        local = foundation::Sandbox::cachesPath() / orvelle::KRNSStringAdditions::path2x(name);
        // Only the part before the query or fragment goes through path2x; the rest is added back
        // unchanged. With "a/top.png?v=3" the path is "a/top.png" and "?v=3" follows the changed
        // name.
        std::string_view path = std::string_view(link).substr(0, link.find_first_of("?#"));
        url = orvelle::KRNSStringAdditions::path2x(path) + link.substr(path.size());
    }
    std::error_code ignored;
    // A file already there is taken as it is, without a request; that is why a body is checked
    // before it is written under this name.
    if (!fs::exists(local, ignored)) {
        auto request = net::HttpRequest::get(url);
        request.timeout = m_sources.timeout;
        auto response = net::HttpClient::send(request);
        if (!response) {
            foundation::logf("catalogue: {}", response.error().message());
            return;
        }
        const std::string& body = response->body;
        std::vector<std::uint8_t> bytes(body.begin(), body.end());
        // The cheap tests come first, so a body is decoded only with a 2xx status and at most
        // 8388608 bytes.
        if (response->statusCode < 200 || response->statusCode >= 300 || bytes.size() > maximumImageSize ||
            !ui::Image::fromData(bytes)) {
            foundation::logf("catalogue: the top image {} is not a picture (HTTP {}, {} bytes)", name,
                             response->statusCode, bytes.size());
            return;
        }
        auto written = foundation::File::writeAtomically(local, bytes, 0644);
        if (!written) {
            foundation::logf("catalogue: {}", written.error().message());
            return;
        }
    }
    std::lock_guard lock(m_topImageMutex);
    // At screenScale 2 the file looked for and written is local, yet the path recorded is the
    // plain one, without the path2x change.
    m_topImagePath = plain.string();
}

} // namespace packs
