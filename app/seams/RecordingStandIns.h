#pragma once

#include "app/seams/AdvertServiceRequestsManager.h"
#include "app/seams/CallLog.h"
#include "app/seams/CrashReportClient.h"
#include "app/seams/InstallAttributionClient.h"
#include "app/seams/KRAdvertService.h"
#include "app/seams/KRAlerts.h"
#include "app/seams/NWPurchasesManager.h"
#include "app/seams/NorvaneFacebook.h"
#include "app/seams/NorvaneTwitter.h"
#include "migration/MigrationManager.h"

#include <map>
#include <memory>
#include <optional>

// Stand-ins for the subsystems that are not built yet: each does nothing but note the call
// in a shared CallLog ("KRAdvertService.checkOffers"), and answers as the program expects of
// a service that has nothing to offer. Tests fill what they answer. One set, so one file.
namespace orvelle {

class StandInPurchasesManager : public NWPurchasesManager {
public:
    explicit StandInPurchasesManager(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    std::vector<ModeItem> modeInappItems() const override;
    void updateProductsInfo() override { m_log->record("NWPurchasesManager.updateProductsInfo"); }
    foundation::Dictionary allBanners() const override { return banners; }
    // The regular packs, then the binaural ones.
    std::vector<SoundPack> inappItems() const override;
    std::vector<BonusPackage> bonusItems() const override { return bonusPackages; }
    std::vector<SoundPack> regularInappItems() const override { return regularPacks; }
    std::vector<SoundPack> binauralInappItems() const override { return binauralPacks; }
    std::optional<std::string> productName(std::string_view productId) const override;
    void makeBonusItemAvailable(std::string_view bonusItemID) override;

    std::vector<ModeItem> modeItems; // answered by modeInappItems()
    foundation::Dictionary banners;
    std::vector<SoundPack> regularPacks;
    std::vector<SoundPack> binauralPacks;
    std::vector<BonusPackage> bonusPackages;
    std::map<std::string, std::string, std::less<>> productNames; // by product id

private:
    std::shared_ptr<CallLog> m_log;
};

class StandInAdvertService : public KRAdvertService {
public:
    explicit StandInAdvertService(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    void setOnLoadedAlertBlock(LoadedBlock block) override;
    void setOnLoadedPopupBlock(LoadedBlock block) override;
    // Shown views are noted when they appear: at once, or after the night that queued them.
    void showAlert(std::shared_ptr<Content>) override { present("KRAdvertService.showAlert"); }
    void showPopup(std::shared_ptr<Content>) override { present("KRAdvertService.showPopup"); }
    void parseLaunchOptions(const foundation::Dictionary&) override {
        m_log->record("KRAdvertService.parseLaunchOptions");
    }
    void updatePushToken(const std::vector<std::uint8_t>& token) override;
    void processNotificationInfo(const foundation::Value& userInfo) override;
    void checkOffers() override { m_log->record("KRAdvertService.checkOffers"); }
    void checkPopups() override { m_log->record("KRAdvertService.checkPopups"); }
    void checkScreens() override { m_log->record("KRAdvertService.checkScreens"); }
    // Answers with banners[bannerId], or nullptr.
    void bannerWithId(const std::string& bannerId, BannerHandler handler) override;
    void showPopupView(std::shared_ptr<Content>) override { present("KRASPopupView.show"); }
    void beginIgnoringPresentEvents() override;
    void stopIgnoringPresentEvents() override;
    std::shared_ptr<Content> lastPopup() const override { return popup; }

    // What the application installed, for tests to call.
    LoadedBlock alertBlock;
    LoadedBlock popupBlock;
    std::vector<std::vector<std::uint8_t>> pushTokens;
    std::vector<foundation::Value> payloads;
    std::map<std::string, std::shared_ptr<Content>> bannersById;
    std::shared_ptr<Content> popup; // answered by lastPopup()

private:
    void present(std::string call);

    std::shared_ptr<CallLog> m_log;
    bool m_ignoringPresentEvents = false;
    std::vector<std::string> m_queuedViews; // while ignoring
};

class StandInRequestsManager : public AdvertServiceRequestsManager {
public:
    explicit StandInRequestsManager(CallLog& log) { log.record("AdvertServiceRequestsManager.manager"); }
};

class StandInAlerts : public KRAlerts {
public:
    explicit StandInAlerts(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    void showRateAlertIfNeeded() override { m_log->record("KRAlerts.showRateAlertIfNeeded"); }
    void chain() override { m_log->record("KRAlerts.chain"); }

private:
    std::shared_ptr<CallLog> m_log;
};

// Notes the launch's calls and declines every URL, finding and importing nothing.
class StandInMigrationManager : public MigrationManager {
public:
    explicit StandInMigrationManager(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    bool handleFinishMigrationWithURL(const std::string& url) override;
    void migrateDataIfNeeded() override { m_log->record("MigrationManager.migrateDataIfNeeded"); }

    std::vector<std::string> offeredUrls;

private:
    std::shared_ptr<CallLog> m_log;
};

// Not authorised until a test says so; declines every URL; keeps the delegate of a profile
// load for the test to answer; keeps each feed post and logs a line for it.
class StandInFacebook : public NorvaneFacebook {
public:
    explicit StandInFacebook(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    bool isAuthorized() const override { return authorized; }
    bool handleOpenURL(const std::string& url) override;
    void handleDidBecomeActive() override { m_log->record("NorvaneFacebook.handleDidBecomeActive"); }
    void close() override { m_log->record("NorvaneFacebook.close"); }
    void removeFacebookCookies() override { m_log->record("NorvaneFacebook.removeFacebookCookies"); }
    void loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) override;
    void postToTimelineWentToBed(const std::string& time, const std::optional<std::string>& melody) override;
    void postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                              const std::optional<std::string>& melody) override;
    void streamPublishWithMessage(const std::string& message, const std::string& name,
                                  const std::string& description,
                                  std::weak_ptr<ui::ViewController> parentController,
                                  std::weak_ptr<KRFacebookDelegate> delegate, bool shouldCreatePopover,
                                  bool showPostDialog) override;

    // One feed post as asked for.
    struct Post {
        std::string message;
        std::string name;
        std::string description;
        std::weak_ptr<ui::ViewController> parentController;
        std::weak_ptr<KRFacebookDelegate> delegate;
        bool shouldCreatePopover = false;
        bool showPostDialog = false;
    };
    // One story as posted: the time text, the seconds slept (wake-up only) and the melody.
    struct Story {
        std::string time;
        double totalSleepTime = 0;
        std::optional<std::string> melody;
    };
    bool authorized = false;
    std::weak_ptr<KRFacebookDelegate> aboutMeDelegate; // the last profile load's
    std::vector<Story> wentToBed;
    std::vector<Story> wokeUp;
    std::vector<Post> posts;

private:
    std::shared_ptr<CallLog> m_log;
};

// Offers Twitter (unless a test says otherwise), keeps each status post and logs a line for
// it; nothing is sent.
class StandInTwitter : public NorvaneTwitter {
public:
    explicit StandInTwitter(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    bool twitterIsAvailable() const override { return available; }
    void updateWithMessage(const std::string& message, std::weak_ptr<ui::ViewController> parentController,
                           std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                           ui::InterfaceOrientation forceDeviceOrientation) override;

    // One status post as asked for.
    struct Update {
        std::string message;
        std::weak_ptr<ui::ViewController> parentController;
        std::weak_ptr<KRTwitterDelegate> delegate;
        bool shouldCreatePopover = false;
        ui::InterfaceOrientation forceDeviceOrientation = ui::InterfaceOrientation::Portrait;
    };
    bool available = true;
    std::vector<Update> updates;

private:
    std::shared_ptr<CallLog> m_log;
};

class StandInCrashReportClient : public CrashReportClient {
public:
    explicit StandInCrashReportClient(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    void start(const std::string& token) override;

    std::vector<std::string> tokens; // kept in memory only

private:
    std::shared_ptr<CallLog> m_log;
};

class StandInInstallAttributionClient : public InstallAttributionClient {
public:
    explicit StandInInstallAttributionClient(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    foundation::Result<void> start(const std::string& advertiserId,
                                   const std::string& conversionKey) override;
    void recordInstall() override { m_log->record("InstallAttributionClient.recordInstall"); }
    void recordUpdate() override { m_log->record("InstallAttributionClient.recordUpdate"); }
    void recordAction(const std::string& action) override {
        m_log->record("InstallAttributionClient.recordAction " + action);
    }

    std::optional<foundation::Error> startError; // answered by start() when set

private:
    std::shared_ptr<CallLog> m_log;
};

} // namespace orvelle
