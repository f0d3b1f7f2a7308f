/*
 * Puts advert::KRAdvertService behind the application's own interface. Many calls pass straight
 * through; the real work is translation, since the application holds opaque Contents while the
 * client works with alert and popup records. contentOf wraps a record on its way out through the
 * loaded blocks, bannerWithId and lastPopup, and alertOf or popupOf unwraps it on the way back in
 * to the show calls. Banners travel as popup records, so they share the popup path.
 */
#include "app/seams/AdvertServiceAdapter.h"

#include "advert/service/KRAdvertService.h"
#include "advert/views/KRASPopupView.h"
#include "platform/foundation/RunLoop.h"

namespace orvelle {

namespace {

// A record of the service as the application sees it.
template <typename Record>
class RecordContent : public KRAdvertService::Content {
public:
    // record must not be null, because isPresented and canPresent call through it unchecked;
    // makeContent keeps that rule.
    explicit RecordContent(std::shared_ptr<Record> record) : m_record(std::move(record)) {}
    bool isPresented() const override { return m_record->isPresented(); }
    bool canPresent() const override { return m_record->canPresent(); }
    const std::shared_ptr<Record>& record() const { return m_record; }

private:
    std::shared_ptr<Record> m_record;
};

template <typename Record>
std::shared_ptr<Record> recordOf(const std::shared_ptr<KRAdvertService::Content>& content) {
    // The cast checks the record's type at run time: a null content, one from another
    // implementation, or an alert's content asked for as a popup all give nullptr.
    auto held = std::dynamic_pointer_cast<RecordContent<Record>>(content);
    return held ? held->record() : nullptr;
}

// Each call makes a new wrapper, so two contents of the same popup are different pointers sharing
// one record; compare popupOf results to tell whether they are the same.
template <typename Record>
std::shared_ptr<KRAdvertService::Content> makeContent(std::shared_ptr<Record> record) {
    if (!record)
        return nullptr;
    return std::make_shared<RecordContent<Record>>(std::move(record));
}

} // namespace

// Keeps only a reference, so the service must outlive the adapter.
AdvertServiceAdapter::AdvertServiceAdapter(advert::KRAdvertService& service) : m_service(service) {}

std::shared_ptr<advert::KRASAlert> AdvertServiceAdapter::alertOf(const std::shared_ptr<Content>& content) {
    return recordOf<advert::KRASAlert>(content);
}

std::shared_ptr<advert::KRASPopup> AdvertServiceAdapter::popupOf(const std::shared_ptr<Content>& content) {
    return recordOf<advert::KRASPopup>(content);
}

std::shared_ptr<KRAdvertService::Content>
AdvertServiceAdapter::contentOf(std::shared_ptr<advert::KRASAlert> alert) {
    return makeContent(std::move(alert));
}

std::shared_ptr<KRAdvertService::Content>
AdvertServiceAdapter::contentOf(std::shared_ptr<advert::KRASPopup> popup) {
    return makeContent(std::move(popup));
}

void AdvertServiceAdapter::setOnLoadedAlertBlock(LoadedBlock block) {
    // The lambda handed over is never empty, even when block is, so the test has to happen inside
    // it; calling an empty std::function throws. It captures no adapter, as contentOf is static.
    m_service.setOnLoadedAlertBlock([block = std::move(block)](std::shared_ptr<advert::KRASAlert> alert) {
        if (block)
            block(contentOf(std::move(alert)));
    });
}

void AdvertServiceAdapter::setOnLoadedPopupBlock(LoadedBlock block) {
    m_service.setOnLoadedPopupBlock([block = std::move(block)](std::shared_ptr<advert::KRASPopup> popup) {
        if (block)
            block(contentOf(std::move(popup)));
    });
}

void AdvertServiceAdapter::showAlert(std::shared_ptr<Content> alert) {
    m_service.showAlert(alertOf(alert));
}

void AdvertServiceAdapter::showPopup(std::shared_ptr<Content> popup) {
    m_service.showPopup(popupOf(popup));
}

void AdvertServiceAdapter::parseLaunchOptions(const foundation::Dictionary& options) {
    m_service.parseLaunchOptions(options);
}

void AdvertServiceAdapter::updatePushToken(const std::vector<std::uint8_t>& token) {
    m_service.updatePushToken(token);
}

void AdvertServiceAdapter::processNotificationInfo(const foundation::Value& userInfo) {
    m_service.processNotificationInfo(userInfo);
}

void AdvertServiceAdapter::checkOffers() {
    m_service.checkOffers();
}

void AdvertServiceAdapter::checkPopups() {
    m_service.checkPopups();
}

void AdvertServiceAdapter::checkScreens() {
    m_service.checkScreens();
}

void AdvertServiceAdapter::bannerWithId(const std::string& bannerId, BannerHandler handler) {
    m_service.bannerWithId(bannerId,
                           [handler = std::move(handler)](std::shared_ptr<advert::KRASPopup> banner) {
                               if (!handler)
                                   return;
                               auto content = contentOf(std::move(banner));
                               // On the main thread the handler runs at once, before this callback
                               // returns; from another thread it is queued on the main loop, with
                               // copies of handler and content that last until then. A missing
                               // banner arrives as nullptr either way.
                               if (foundation::RunLoop::isMainThread())
                                   handler(std::move(content));
                               else
                                   foundation::RunLoop::main().post([handler, content] { handler(content); });
                           });
}

void AdvertServiceAdapter::showPopupView(std::shared_ptr<Content> banner) {
    m_service.presentView(advert::KRASPopupView::popupViewWithPopup(popupOf(banner)));
}

void AdvertServiceAdapter::beginIgnoringPresentEvents() {
    m_service.beginIgnoringPresentEvents();
}

void AdvertServiceAdapter::stopIgnoringPresentEvents() {
    m_service.stopIgnoringPresentEvents();
}

std::shared_ptr<KRAdvertService::Content> AdvertServiceAdapter::lastPopup() const {
    return contentOf(m_service.lastPopup());
}

} // namespace orvelle
