// KRAlerts: the reminder notifications.
#include "core/additions/KRNSDateAdditions.h"
#include "core/localization/KRNSBundleAdditions.h"
#include "platform/device/LocalNotifications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "social/alerts/KRAlerts.h"

namespace social {

namespace {

using orvelle::KRNSDateAdditions;

// Follows the single reminders, types 0 to 2, so it also ends the loop in
// scheduleLocalNotifications(). Its texts stand under the key "3" in the property list.
constexpr int sundayType = 3;

// The type's number, written as a string, is the key of its list. Entries that are not strings are
// skipped; a missing file or list gives no texts, which the callers take as nothing to schedule.
std::vector<std::string> readReminderTexts(int type) {
    std::vector<std::string> texts;
    auto path = foundation::Bundle::main().pathForResource(KRAlerts::localNotificationsResource, "plist");
    if (!path)
        return texts;
    auto list = foundation::PropertyList::readFile(*path);
    if (!list)
        return texts;
    if (const foundation::Array* entries = (*list)[std::to_string(type)].array()) {
        for (const auto& entry : *entries) {
            if (entry.string())
                texts.push_back(*entry.string());
        }
    }
    return texts;
}

device::LocalNotification reminder(double fireDate, std::string body, int type) {
    device::LocalNotification notification;
    notification.fireDate = fireDate;
    notification.timeZone = foundation::TimeZone::local().identifier();
    notification.alertBody = std::move(body);
    notification.alertAction = orvelle::KRNSBundleAdditions::krLocalizedStringForKey(
        foundation::Bundle::main(), "KRAlerts_ViewDetails", {}, KRAlerts::localizationTable);
    // This key marks the notification as a reminder; cancelLocalNotifications() finds it by the
    // key alone, whatever the type.
    notification.userInfo.set(KRAlerts::localNotificationTypeIdKey, foundation::Value(std::int64_t{type}));
    return notification;
}

} // namespace

std::vector<std::string> KRAlerts::notificationTextsForType(int type) const {
    return readReminderTexts(type);
}

std::optional<double> KRAlerts::getNextSundayDate() {
    foundation::Date now{foundation::Clock::shared().now()};
    int weekday = foundation::Calendar().components(now).weekday.value_or(1); // 1 is Sunday
    // Wednesday is 4, giving 4 days; Saturday is 7, giving 1. Sunday gives 0, which becomes 7
    // below, and an unknown weekday is treated as Sunday.
    int days = (8 - weekday) % 7;
    auto day = KRNSDateAdditions::dayDateByAddingNumberOfDays(now, days == 0 ? 7 : days);
    // The hour is fixed because a static function cannot ask hourForLocalNotifications();
    // overriding that moves only the single reminders.
    auto date = day ? KRNSDateAdditions::dateWithSettedHour(*day, 15) : std::nullopt;
    return date ? std::optional<double>(date->absoluteTime) : std::nullopt;
}

// These names are keys of stored counters, so changing one starts its count afresh. The Sunday
// type has none: its texts turn by week instead.
std::optional<std::string> KRAlerts::numberOfShowsKeyForLocalNotificationType(int type) {
    switch (type) {
    case 0:
        return "NumberOfShowsKeyForLocalNotificationType3Days";
    case 1:
        return "NumberOfShowsKeyForLocalNotificationType5Days";
    case 2:
        return "NumberOfShowsKeyForLocalNotificationType8Days";
    default:
        return std::nullopt;
    }
}

int KRAlerts::dayCountForNotificationType(int type) const {
    switch (type) {
    case 0:
        return 3;
    case 1:
        return 5;
    case 2:
        return 8;
    default:
        return 1;
    }
}

void KRAlerts::scheduleLocalNotifications() {
    // Cancelling first keeps repeated calls from piling up duplicate reminders.
    cancelLocalNotifications();
    for (int type = 0; type < sundayType; ++type)
        scheduleLocalNotificationWithType(type);
    scheduleLocalNotificationsForSunday();
}

void KRAlerts::cancelLocalNotifications() {
    auto& notifications = device::LocalNotifications::shared();
    for (const auto& notification : notifications.scheduledLocalNotifications()) {
        if (notification.userInfo.contains(localNotificationTypeIdKey))
            notifications.cancelLocalNotification(notification);
    }
}

void KRAlerts::scheduleLocalNotificationWithType(int type) {
    foundation::Date now{foundation::Clock::shared().now()};
    auto day = KRNSDateAdditions::dayDateByAddingNumberOfDays(now, dayCountForNotificationType(type));
    auto fireDate =
        day ? KRNSDateAdditions::dateWithSettedHour(*day, hourForLocalNotifications()) : std::nullopt;
    // A reminder falling on day 7 is dropped, not moved to another day, and its counter does not
    // advance.
    if (!fireDate || KRNSDateAdditions::weekDayNumber(*fireDate) == 7)
        return;
    // A type without texts has nothing to say: its counter stays.
    auto counterKey = numberOfShowsKeyForLocalNotificationType(type);
    if (!counterKey || notificationTextsForType(type).empty())
        return;
    auto& defaults = foundation::UserDefaults::standard();
    // The counter goes up before the body is chosen, since alertBodyForNotificationType() reads
    // the stored value. From 0 with three texts, successive calls use indexes 1, 2 and 0. It
    // counts schedulings, so a reminder cancelled before it fires has still used its turn.
    defaults.setInteger(*counterKey, defaults.integerForKey(*counterKey) + 1);
    auto body = alertBodyForNotificationType(type);
    if (!body)
        return;
    device::LocalNotifications::shared().scheduleLocalNotification(
        reminder(fireDate->absoluteTime, *body, type));
}

std::optional<std::string> KRAlerts::alertBodyForNotificationType(int type) const {
    auto texts = notificationTextsForType(type);
    if (texts.empty())
        return std::nullopt;
    auto counterKey = numberOfShowsKeyForLocalNotificationType(type);
    std::int64_t counter = counterKey ? foundation::UserDefaults::standard().integerForKey(*counterKey) : 0;
    auto size = static_cast<std::int64_t>(texts.size());
    // The second remainder keeps the index in range for a negative counter: -1 with three texts
    // gives -1, then 2.
    return texts[static_cast<std::size_t>(((counter % size) + size) % size)];
}

void KRAlerts::scheduleLocalNotificationsForSunday() {
    auto texts = notificationTextsForType(sundayType);
    auto sunday = getNextSundayDate();
    auto first = sunday ? std::optional<foundation::Date>(foundation::Date{*sunday}) : std::nullopt;
    // The check for texts also protects the remainder below from dividing by zero.
    if (texts.empty() || !first)
        return;
    auto& notifications = device::LocalNotifications::shared();
    // Week 0 is the coming Sunday and week 15 falls 105 days after it. With five texts, week 6
    // uses index 1. No counter is kept, so each new scheduling starts again from the first text.
    for (int week = 0; week < weekCountForSundayNotifications(); ++week) {
        auto fireDate = KRNSDateAdditions::fullDateByAddingNumberOfDays(*first, 7 * week);
        // A date that cannot be computed costs only its own week.
        if (!fireDate)
            continue;
        notifications.scheduleLocalNotification(reminder(
            fireDate->absoluteTime, texts[static_cast<std::size_t>(week) % texts.size()], sundayType));
    }
}

} // namespace social
