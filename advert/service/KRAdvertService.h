#pragma once

#include "advert/records/KRASAlert.h"
#include "advert/records/KRASDeviceInfo.h"
#include "advert/records/KRASOffer.h"
#include "advert/records/KRASPopup.h"
#include "advert/records/KRASScreen.h"
#include "advert/records/KRASUserInfo.h"
#include "advert/service/AdvertRequest.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace advert {

class PresentableView;
class UbiquitousKeyValueStore;

// The client of the advert and messaging service: it asks the service for the current alert
// and popup, keeps what it learned in its records and stores (Library/Caches and the user
// defaults), and shows alerts and popups, holding them back while the program asks for quiet.
//
// Requests run on the service's own queue, at most two at a time; their handlers run there
// and change the records and stores under the service's one lock. Getters hand out copies.
// The application's two callbacks are always called on the main run loop. Showing and the
// ignore operations are for the main thread.
class KRAdvertService {
public:
    using AlertBlock = std::function<void(std::shared_ptr<KRASAlert>)>;
    using PopupBlock = std::function<void(std::shared_ptr<KRASPopup>)>;
    // A parsed reply (a list or a dictionary), or none.
    using ReplyHandler = std::function<void(std::optional<foundation::Value>)>;
    using DictionaryHandler = std::function<void(std::optional<foundation::Dictionary>)>;

    // Posted on the main loop once for each fulfilled install offer, no object; its user info
    // holds the offer's reward id under offerRewardIdKey.
    static constexpr const char* offerDoneNotification = "KRASOfferDoneNotification";
    static constexpr const char* offerRewardIdKey = "KRASOfferNotificationRewardIdKey";

    // The process's service, made on first use (once, whichever thread comes first) and kept
    // for the life of the process.
    static KRAdvertService& advertService();

    // A service on the sandbox's stores of this moment, with that ubiquitous store (none on
    // the desktop). Reads the device record, the user record, the alert, popup and offer
    // stores and the last block id, in that order.
    explicit KRAdvertService(std::shared_ptr<UbiquitousKeyValueStore> ubiquitousStore = nullptr);
    // Drops requests not started and waits for the running ones.
    ~KRAdvertService();
    KRAdvertService(const KRAdvertService&) = delete;
    KRAdvertService& operator=(const KRAdvertService&) = delete;

    // --- Requests -------------------------------------------------------------------------

    // The service's base address (the build setting "AdvertServiceBaseURL").
    static std::string baseUrl();
    // base/json/?lang=..&country=..&device=..&application=..&version=..
    std::string adUrl() const;
    static std::optional<std::string> url(const std::optional<std::string>& address,
                                          const AdvertParams& params);
    void performRequestWithURL(const std::string& address, ReplyHandler handler);
    // The check request: with the identification parameters that are pending; a list reply
    // clears their pending flags and gives the handler its first element when that is a
    // dictionary.
    void checkObjectWithURL(const std::string& address, DictionaryHandler handler);
    // The load request: the address as it is; the handler gets the first element of a list
    // reply, or a dictionary reply itself.
    void loadObjectWithURL(const std::string& address, DictionaryHandler handler);
    // Takes the user id ("id_user") of a reply over into the user record.
    void checkOnUserIdInfo(const foundation::Dictionary& reply);
    // Blocks until no request is waiting or running (tools and tests).
    void waitUntilAllRequestsFinished();

    // The parameter sets of the requests; values from outside are escaped here.
    AdvertParams userIdParam() const;
    AdvertParams deviceIdParams() const;
    AdvertParams userParams() const;
    AdvertParams tokenParams() const;
    static AdvertParams currentTimeParam();

    // --- Records and stores ---------------------------------------------------------------

    static std::filesystem::path dataDirectory();
    static std::filesystem::path alertsDataPath();
    static std::filesystem::path popupsDataPath();
    static std::filesystem::path offersDataPath();
    static std::string screenDataFilename() { return "screens.kras"; }

    void readDeviceInfo();
    void saveDeviceInfo();
    void readUserInfo();
    void saveUserInfo();
    void readAlertsData();
    void saveAlertsData();
    void readPopupsData();
    void savePopupsData();
    void readOffersData();
    void saveOffersData();
    void readLastBlockId();
    void saveLastBlockId();
    // Writes the screen store into the data directory; false when nothing was written.
    bool saveScreens(const std::optional<std::vector<std::shared_ptr<KRASScreen>>>& screens);

    // Adds a run to the stored alert and popup and saves the stores that hold one.
    void processAppLaunch();
    void updateUserInfo(const KRASUserInfo& userInfo);
    void updateUserWithName(std::optional<std::string> username, std::optional<std::string> firstName,
                            std::optional<std::string> lastName, std::optional<std::string> email,
                            std::optional<std::string> facebookEmail);

    // Copies of the fields.
    KRASDeviceInfo deviceInfo() const;
    KRASUserInfo userInfo() const;
    std::shared_ptr<KRASAlert> lastAlert() const;
    std::shared_ptr<KRASPopup> lastPopup() const;
    std::vector<std::shared_ptr<KRASOffer>> activeOffers() const;
    std::optional<std::string> lastBlockId() const;
    std::filesystem::path screenBasePath() const;
    bool needsSend() const;

    // --- Alerts and popups ----------------------------------------------------------------

    void setOnLoadedAlertBlock(AlertBlock block);
    void setOnLoadedPopupBlock(PopupBlock block);
    // Asks for the current alert; ends with one call of the alert callback. With no base
    // address (the service is off) it asks nothing.
    void checkAlerts();
    // Asks for the current popup; calls the popup callback only when there is one to offer.
    // With no base address it asks nothing.
    void checkPopups();
    // Takes over a loaded alert (its link after the base address when appendServerURL) and
    // offers the stored alert.
    void checkOnAlertInfo(const foundation::Dictionary& reply, bool appendServerURL);
    // Takes over a loaded popup and its install offer and offers the stored popup.
    void checkOnPopupInfo(const foundation::Dictionary& reply);

    // Marks the record presented, saves its store and shows its view (or holds it back).
    void showAlert(const std::shared_ptr<KRASAlert>& alert);
    void showPopup(const std::shared_ptr<KRASPopup>& popup);
    void presentView(std::shared_ptr<PresentableView> view);
    void beginIgnoringPresentEvents();
    void stopIgnoringPresentEvents();
    bool ignorePresentEvents() const { return m_ignorePresentEvents; }
    std::size_t viewsToPresentCount() const { return m_viewsToPresent.size(); }

    // The popups' appear style and point (forwarded to KRASPopupView).
    static void setPopupStyle(int style, ui::Point point);

    // --- Promotional screens --------------------------------------------------------------

    // Posted on the builder's thread, no object, once a new set is in place.
    static constexpr const char* didUpdateScreensNotification = "KRASDidUpdateScreensNotification";
    // The largest image of a screen that is kept.
    static constexpr std::size_t maximumScreenImageBytes = 4 * 1024 * 1024;

    // "screens/ipad": the images' folder under a base folder.
    static std::string screenResourceFolder();
    // Where a downloaded set lives: the list and the images' folder in the data directory.
    static std::filesystem::path dataScreensDataPath();
    static std::filesystem::path dataScreensPath();
    // The current set's list and images' folder, under screenBasePath().
    std::filesystem::path screensDataPath() const;
    std::filesystem::path screensPath() const;
    // The current set, or none when no list can be read.
    std::optional<std::vector<std::shared_ptr<KRASScreen>>> screens() const;

    // Asks for the id of the current block of screens and, when it is new, loads the block
    // and builds the new set on a thread of its own. With no base address it asks nothing.
    void checkScreens();
    // Builds the set of those screen items and swaps it in whole (off the main thread only:
    // on it, nothing happens). One build runs at a time; a failure leaves the current set,
    // the base folder and the stored block id as they were.
    void processScreenItemsInBackground(const foundation::Array& items);
    // Blocks until no build of a set runs or waits (tools and tests).
    void waitUntilScreensBuilt();
    // Copies the bundle's screen folder into the data directory when none is there yet.
    static void checkOnExistingScreens();

    // --- Offers, push messages and banners ------------------------------------------------

    // The key of a launch's options that holds the push message it was started by.
    static constexpr const char* remoteNotificationLaunchKey =
        "UIApplicationLaunchOptionsRemoteNotificationKey";

    // Asks, for each pending install offer, whether its program is installed; each one
    // fulfilled leaves the offer store and is announced once with offerDoneNotification.
    // Without a user id or a base address it asks nothing.
    void checkOffers();
    // Takes over the push token (as lower-case hexadecimal text; no bytes give no token); a
    // changed token is stored to be sent and starts checkAlerts. Returns whether it changed.
    bool updatePushToken(const std::vector<std::uint8_t>& token);
    // Hands the push message of the launch options to processNotificationInfo.
    bool parseLaunchOptions(const foundation::Dictionary& options);
    // A push message of this service ("kras_id") loads its alert ("id_msg") or else its popup
    // ("id_ad") at the next turn of this thread's run loop. Returns whether a load was
    // scheduled.
    bool processNotificationInfo(const foundation::Value& userInfo);
    // Load one alert or popup by id and offer it as the checks do.
    void loadAlertWithId(const std::string& alertId);
    void loadPopupWithId(const std::string& popupId);

    using BannerHandler = std::function<void(std::shared_ptr<KRASPopup>)>;
    // The banner of that id in the service's language, or in that language: from its cache
    // file ("banner_ID_LANGUAGE.kras", in the data directory or the bundle) on the calling
    // thread, else fetched and cached, the handler called on the service's queue; nullptr
    // when there is none. An id or language of other than letters, digits, "_" and "-" is
    // fetched but never cached.
    void bannerWithId(const std::string& bannerId, BannerHandler handler);
    void bannerWithId(const std::string& bannerId, const std::string& language, BannerHandler handler);
    static std::string bannerFilename(const std::string& bannerId, const std::string& language);

private:
    AdvertParams checkParamsLocked() const;
    void takeOverCheckReplyLocked();
    void saveDeviceInfoLocked();
    void saveUserInfoLocked();
    void saveAlertsDataLocked();
    void savePopupsDataLocked();
    void saveOffersDataLocked();
    // Hands the alert (or nothing) to the alert callback on the main run loop.
    void offerAlert(std::shared_ptr<KRASAlert> alert);
    // The first dictionary of a non-empty list reply, or none.
    static std::optional<foundation::Dictionary> firstRecord(const std::optional<foundation::Value>& reply);
    // Loads the item of that id and type (1 alert, 5 popup); a record in the reply has its user
    // id taken over and goes to takeOver.
    void loadItemWithId(const std::string& itemId, int adType,
                        std::function<void(const foundation::Dictionary&)> takeOver);
    void takeOverOfferReply(const std::shared_ptr<KRASOffer>& offer,
                            const std::optional<foundation::Value>& reply);
    // A banner's cache file: its popup, or nullptr when missing or damaged; the write is
    // atomic.
    static std::shared_ptr<KRASPopup> readBannerFile(const std::filesystem::path& path);
    static bool saveBannerFile(const KRASPopup& banner, const std::filesystem::path& path);
    std::weak_ptr<KRAdvertService*> weakSelf() const { return m_self; }

    std::shared_ptr<UbiquitousKeyValueStore> m_ubiquitousStore;

    // Guards every field below up to the views, and every store write.
    mutable std::recursive_mutex m_mutex;
    KRASDeviceInfo m_deviceInfo;
    KRASUserInfo m_userInfo;
    std::shared_ptr<KRASAlert> m_lastAlert;
    std::shared_ptr<KRASPopup> m_lastPopup;
    std::vector<std::shared_ptr<KRASOffer>> m_activeOffers;
    std::optional<std::string> m_lastBlockId;
    std::filesystem::path m_screenBasePath;
    bool m_needsSend = true;
    AlertBlock m_onLoadedAlertBlock;
    PopupBlock m_onLoadedPopupBlock;

    // Main thread only.
    bool m_ignorePresentEvents = false;
    std::vector<std::shared_ptr<PresentableView>> m_viewsToPresent;

    // Writes that block id to the user defaults.
    static void storeBlockId(const std::optional<std::string>& blockId);
    // The build of a set for the block of that id (stored once the set is in place).
    void buildScreens(const foundation::Array& items, const std::optional<std::string>& blockId);
    // A new screen from a loaded item, its images fetched into folder.
    std::shared_ptr<KRASScreen> makeScreen(const foundation::Dictionary& item,
                                           const std::filesystem::path& folder) const;
    // The swap of a built set into place; false (everything as it was) on failure.
    bool swapInScreens(const std::filesystem::path& built,
                       const std::vector<std::shared_ptr<KRASScreen>>& screens,
                       const std::optional<std::string>& blockId);
    void startScreenBuilder(foundation::Array items, std::optional<std::string> blockId);

    // One build of a set at a time; and the count of builders started and not ended.
    std::mutex m_screenBuildMutex;
    std::mutex m_buildersMutex;
    std::condition_variable m_buildersEnded;
    int m_runningBuilders = 0;

    // Held weakly by the work put off to a run loop, so that none runs after the service went.
    std::shared_ptr<KRAdvertService*> m_self = std::make_shared<KRAdvertService*>(this);

    // Last, so that it is gone (its running handlers ended) before the fields above.
    foundation::OperationQueue m_queue;
};

} // namespace advert
