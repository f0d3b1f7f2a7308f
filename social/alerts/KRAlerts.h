#pragma once

#include "platform/ui/AlertViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace social {

// The rate alert and the first link of the per-run alert chain. A few times per installed
// version (runs 5 and 10 after an install, 2 and 7 after an update) it asks the user to rate
// the program on the store's review page; rating ends the offers for the version, which a
// newer version's first chain() starts again. chain() then asks the advert service for an
// alert of its own through the function it was given (this layer does not know the service).
// The same class schedules the reminder notifications (KRAlertsReminders.cpp). A new object
// serves each use. Main thread.
class KRAlerts : public ui::AlertViewDelegate {
public:
    static constexpr const char* lastVersionKey = "KRAlertsLastVersion";
    static constexpr const char* appIsAlreadyRatedKey = "KRAlertsAppIsAlreadyRatedKey";
    static constexpr const char* willShowPurchasesNotification = "KRAlertsWillShowPurchasesNotification";
    static constexpr const char* localizationTable = "KRAlertsLocalization";
    static constexpr int rateAlertTag = 1;
    // The review page's path on the store's web host ("StoreWebURL"), "%@" the store id.
    static constexpr const char* reviewPagePath =
        "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=%@&pageNumber=0&sortOrdering=1"
        "&type=Purple+Software&mt=8";

    // The accepting button of a server alert this object answers for.
    struct ServerAlert {
        std::string okButton;
        std::string okURL;
    };

    using CheckAlerts = std::function<void()>;

    explicit KRAlerts(CheckAlerts checkAlerts = {});
    static std::shared_ptr<KRAlerts> alerts(CheckAlerts checkAlerts = {});

    const std::optional<ServerAlert>& alert() const { return m_alert; }
    void setAlert(std::optional<ServerAlert> alert) { m_alert = std::move(alert); }
    bool isNeedShowRateTheAppAlert() const { return m_needShowRateTheAppAlert; }
    void setIsNeedShowRateTheAppAlert(bool need) { m_needShowRateTheAppAlert = need; }
    bool isNeedShowBecomeFanAlert() const { return m_needShowBecomeFanAlert; }
    void setIsNeedShowBecomeFanAlert(bool need) { m_needShowBecomeFanAlert = need; }
    // The user chose to rate the current version.
    static bool isAppRated();

    // A higher version than the one last seen clears the rated mark; then the service is
    // asked for its alert.
    void chain();
    // Shows the rate alert when this run is one of the version's offers and it is not rated.
    void showRateAlertIfNeeded();
    // Opens the review page; the rated mark is stored only when it opened. Nothing happens
    // without a store id.
    void rateTheApp();

    void willDismissWithButtonIndex(ui::AlertView& alertView, int index) override;

    // Reminder notifications: one 3, 5 and 8 days ahead (not on a Sunday) and one each
    // Sunday for 16 weeks, texts in turn from the bundle's "localNotifications.plist".
    static constexpr const char* localNotificationTypeIdKey = "KRAlertLocalNotificationTypeIdKey";
    static constexpr const char* localNotificationsResource = "localNotifications";
    void scheduleLocalNotifications();
    // Cancels the reminders scheduled by any KRAlerts; other notifications stay.
    void cancelLocalNotifications();
    void scheduleLocalNotificationWithType(int type);
    void scheduleLocalNotificationsForSunday();
    // The text for the type's counter as it is stored; none when its list is missing or empty.
    std::optional<std::string> alertBodyForNotificationType(int type) const;
    static std::optional<std::string> numberOfShowsKeyForLocalNotificationType(int type);
    // The texts of the type's list in "localNotifications.plist"; none when it has no list.
    virtual std::vector<std::string> notificationTextsForType(int type) const;
    // The Sunday after today at 15:00; on a Sunday the one a week later.
    static std::optional<double> getNextSundayDate();
    virtual int dayCountForNotificationType(int type) const;
    virtual int hourForLocalNotifications() const { return 15; }
    virtual int weekCountForSundayNotifications() const { return 16; }

private:
    CheckAlerts m_checkAlerts;
    std::optional<ServerAlert> m_alert;
    bool m_needShowRateTheAppAlert = true;
    bool m_needShowBecomeFanAlert = true;
};

} // namespace social
