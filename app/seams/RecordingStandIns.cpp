/*
 * Answers for services with nothing behind them: calls usually leave a line in the shared log
 * first, then their arguments go into public vectors or the reply comes from public fields filled
 * beforehand. No delegate is called back from here; delegates are only stored, as weak pointers.
 * The advert service alone has state that changes its logging: between beginIgnoringPresentEvents
 * and stopIgnoringPresentEvents its shown views wait in a queue, so their lines appear later than
 * the calls that caused them.
 */
#include "app/seams/RecordingStandIns.h"

#include "platform/foundation/Log.h"

#include <utility>

namespace orvelle {

std::vector<NWPurchasesManager::ModeItem> StandInPurchasesManager::modeInappItems() const {
    m_log->record("NWPurchasesManager.modeInappItems");
    return modeItems;
}

// Builds a new vector on each call, so changing the result leaves the two pack lists alone.
// Nothing is logged for this query.
std::vector<SoundPack> StandInPurchasesManager::inappItems() const {
    std::vector<SoundPack> items = regularPacks;
    items.insert(items.end(), binauralPacks.begin(), binauralPacks.end());
    return items;
}

std::optional<std::string> StandInPurchasesManager::productName(std::string_view productId) const {
    // The map's transparent comparison lets the string_view be looked up without building a
    // std::string.
    auto found = productNames.find(productId);
    // An unknown id gives nullopt, which a caller can tell apart from a product whose name is
    // empty.
    if (found == productNames.end())
        return std::nullopt;
    return found->second;
}

void StandInPurchasesManager::makeBonusItemAvailable(std::string_view bonusItemID) {
    // The id is part of the logged line, so calls for different items can be told apart;
    // bonusPackages stays as it was.
    m_log->record("NWPurchasesManager.makeBonusItemAvailable " + std::string(bonusItemID));
}

void StandInAdvertService::setOnLoadedAlertBlock(LoadedBlock block) {
    m_log->record("KRAdvertService.setOnLoadedAlertBlock");
    // A later block replaces the earlier one. It is only kept here; loading is never simulated by
    // this class itself.
    alertBlock = std::move(block);
}

void StandInAdvertService::setOnLoadedPopupBlock(LoadedBlock block) {
    m_log->record("KRAdvertService.setOnLoadedPopupBlock");
    popupBlock = std::move(block);
}

void StandInAdvertService::updatePushToken(const std::vector<std::uint8_t>& token) {
    m_log->record("KRAdvertService.updatePushToken");
    pushTokens.push_back(token);
}

void StandInAdvertService::processNotificationInfo(const foundation::Value& userInfo) {
    m_log->record("KRAdvertService.processNotificationInfo");
    payloads.push_back(userInfo);
}

void StandInAdvertService::beginIgnoringPresentEvents() {
    m_log->record("KRAdvertService.beginIgnoringPresentEvents");
    m_ignoringPresentEvents = true;
}

void StandInAdvertService::stopIgnoringPresentEvents() {
    m_log->record("KRAdvertService.stopIgnoringPresentEvents");
    // The flag is cleared before the queue is replayed. The exchange empties the queue as it hands
    // it over, so a second stop replays nothing. For example begin, showAlert, showPopup, stop is
    // logged as begin, stop, showAlert, showPopup.
    m_ignoringPresentEvents = false;
    for (std::string& call : std::exchange(m_queuedViews, {}))
        m_log->record(call);
}

// The common path of showAlert, showPopup and showPopupView. Queued lines keep their order of
// arrival.
void StandInAdvertService::present(std::string call) {
    if (m_ignoringPresentEvents)
        m_queuedViews.push_back(std::move(call));
    else
        m_log->record(call);
}

void StandInAdvertService::bannerWithId(const std::string& bannerId, BannerHandler handler) {
    m_log->record("KRAdvertService.bannerWithId " + bannerId);
    auto found = bannersById.find(bannerId);
    // The handler runs before this method returns, once per call, and gets nullptr for an unknown
    // id, so callers must cope with an immediate answer.
    handler(found == bannersById.end() ? nullptr : found->second);
}

bool StandInMigrationManager::handleFinishMigrationWithURL(const std::string& url) {
    m_log->record("MigrationManager.handleFinishMigrationWithURL");
    // The URL is kept here and not in the log line. The false tells the caller that the URL is
    // still unclaimed and may be offered elsewhere.
    offeredUrls.push_back(url);
    return false;
}

bool StandInFacebook::handleOpenURL(const std::string&) {
    m_log->record("NorvaneFacebook.handleOpenURL");
    return false;
}

void StandInFacebook::loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) {
    m_log->record("NorvaneFacebook.loadAboutMeWithDelegate");
    // Only the latest delegate is kept, and weakly, so it must be locked before it is answered.
    aboutMeDelegate = std::move(delegate);
}

void StandInFacebook::postToTimelineWentToBed(const std::string& time,
                                              const std::optional<std::string>& melody) {
    m_log->record("NorvaneFacebook.postToTimelineWentToBed");
    // The zero fills totalSleepTime, which has no meaning for going to bed. The values follow the
    // field order of Story.
    wentToBed.push_back({time, 0, melody});
}

void StandInFacebook::postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                                           const std::optional<std::string>& melody) {
    m_log->record("NorvaneFacebook.postToTimelineWakeUp");
    wokeUp.push_back({time, totalSleepTime, melody});
}

void StandInFacebook::streamPublishWithMessage(const std::string& message, const std::string& name,
                                               const std::string& description,
                                               std::weak_ptr<ui::ViewController> parentController,
                                               std::weak_ptr<KRFacebookDelegate> delegate,
                                               bool shouldCreatePopover, bool showPostDialog) {
    m_log->record("NorvaneFacebook.streamPublishWithMessage");
    foundation::logf("Facebook post not sent (no Facebook support yet): {}", message);
    // The braces fill Post by position, so its fields and this list must stay in the same order.
    posts.push_back({message, name, description, std::move(parentController), std::move(delegate),
                     shouldCreatePopover, showPostDialog});
}

void StandInTwitter::updateWithMessage(const std::string& message,
                                       std::weak_ptr<ui::ViewController> parentController,
                                       std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                                       ui::InterfaceOrientation forceDeviceOrientation) {
    m_log->record("NorvaneTwitter.updateWithMessage");
    foundation::logf("Twitter post not sent (no Twitter support yet): {}", message);
    updates.push_back({message, std::move(parentController), std::move(delegate), shouldCreatePopover,
                       forceDeviceOrientation});
}

void StandInCrashReportClient::start(const std::string& token) {
    m_log->record("CrashReportClient.start");
    // One entry per start, so repeated starts show up as repeated tokens; the token is left out of
    // the call log.
    tokens.push_back(token);
}

foundation::Result<void> StandInInstallAttributionClient::start(const std::string&, const std::string&) {
    m_log->record("InstallAttributionClient.start");
    // The call is already noted when it fails. The error is copied out, so every later start fails
    // as well until startError is reset.
    if (startError)
        return *startError;
    return {};
}

} // namespace orvelle
