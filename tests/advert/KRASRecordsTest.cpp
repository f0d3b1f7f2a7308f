/*
 * Checks how the advert records are archived, decoded and held back. Two helpers carry the first
 * test: one lists the keys under which an archive holds a record, the other reads the record back
 * with the service's class list, so that both encodings can be compared. The other tests call
 * decode and canPresent directly, without an archive, to pin what a field of the wrong kind
 * becomes and how run and day limits combine. The tests share no state.
 */
#include "advert/records/AdvertArchiveClasses.h"
#include "advert/records/KRASAlert.h"
#include "advert/records/KRASDeviceInfo.h"
#include "advert/records/KRASOffer.h"
#include "advert/records/KRASPopup.h"
#include "advert/records/KRASScreen.h"
#include "advert/records/KRASUserInfo.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace advert;
using foundation::Date;
using foundation::Dictionary;
using foundation::Value;

namespace {

// The object's archive (root key "root") read back with the service's classes.
std::shared_ptr<foundation::Archivable> roundTrip(std::shared_ptr<foundation::Archivable> record) {
    auto bytes = foundation::KeyedArchiver::archivedData(Value(std::move(record)), "root");
    EXPECT_TRUE(bytes);
    auto root = foundation::KeyedUnarchiver::unarchivedValue(*bytes, "root", advertArchiveClasses());
    EXPECT_TRUE(root) << root.error().message();
    // A failed read gives null, which callers must assert on before they use the record.
    return root ? *root->object() : nullptr;
}

// The coder keys of the archive's root object, as the archive holds them, sorted.
std::vector<std::string> archivedKeys(const std::shared_ptr<foundation::Archivable>& record) {
    foundation::KeyedArchiver archiver;
    EXPECT_TRUE(archiver.encode("root", Value(record)));
    Value archive = archiver.archive();
    // An archive is flat: "$top" holds only a reference, and its CF$UID number is the index of the
    // root object in "$objects". The lookup below therefore needs this number first.
    std::int64_t reference = archive["$top"]["root"]["CF$UID"].intValue();
    const Value& object = (*archive["$objects"].array())[static_cast<std::size_t>(reference)];
    std::vector<std::string> keys;
    // The "$class" entry points to the object's class and is no field that the record encoded, so
    // it stays out of the list.
    for (const auto& [key, value] : *object.dictionary())
        if (key != "$class")
            keys.push_back(key);
    // The order of the dictionary must not matter to the comparison; the expected keys are sorted
    // in the same way.
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(KRASRecords, EachClassKeepsEveryFieldUnderItsCoderKey) {
    auto alert = std::make_shared<KRASAlert>();
    alert->setAlertId("7");
    alert->setTitle("Title");
    alert->setText("Text");
    alert->setCancelButton("");
    alert->setOkButton("OK");
    alert->setOkURL("http://h/go?x=1");
    alert->setMinDayOfUse(-1);
    alert->setMinNumberOfRuns(3);
    alert->setNumberOfRuns(1);
    alert->setStartDate(Date{409572000});
    alert->setIsPresented(true);

    // Title, MinDayOfUse, NumberOfRuns and IsPresented are left unset here, yet their keys are
    // expected below: encode writes a key for an unset field too.
    auto popup = std::make_shared<KRASPopup>();
    popup->setPopupId("12");
    popup->setText("<p>page</p>");
    popup->setMinNumberOfRuns(2);
    popup->setStartDate(Date{1.5});

    auto device = std::make_shared<KRASDeviceInfo>();
    device->setPushToken("00ff");
    device->setNeedsSendPushToken(true);

    auto user = std::make_shared<KRASUserInfo>();
    user->setUserId("42");
    user->setUsername("anne");
    user->setFirstName("Anne");
    user->setLastName("Marie");
    user->setUserEmail("anne@example.org");
    user->setFbEmail("anne@fb.example");
    user->setNeedsSend(true);

    auto offer = std::make_shared<KRASOffer>();
    offer->setBundleId("org.example.sounds");
    offer->setRewardId("reward.sounds");

    auto screen = std::make_shared<KRASScreen>();
    screen->setScreenId("3");
    screen->setTitle("T");
    screen->setText("D");
    screen->setUrl("http://h/go");
    screen->setPortrait("p.png");
    screen->setLandscape("l.png");

    struct Case {
        std::shared_ptr<foundation::Archivable> record;
        std::string className;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {alert,
         "KRASAlert",
         {"AlertId", "Title", "Text", "MinDayOfUse", "MinNumberOfRuns", "NumberOfRuns", "StartDate",
          "IsPresented", "CancelButton", "OkButton", "OkURL"}},
        {popup,
         "KRASPopup",
         {"PopupId", "Title", "Text", "MinDayOfUse", "MinNumberOfRuns", "NumberOfRuns", "StartDate",
          "IsPresented"}},
        {device, "KRASDeviceInfo", {"PushToken", "NeedsSendPushToken"}},
        {user,
         "KRASUserInfo",
         {"UserId", "Username", "FirstName", "LastName", "UserEmail", "FbEmail", "NeedsSend"}},
        {offer, "KRASOffer", {"BundleId", "RewardId"}},
        {screen, "KRASScreen", {"ScreenId", "Title", "Text", "Url", "Icon", "Portrait", "Landscape"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.className);
        EXPECT_EQ(entry.record->className(), entry.className);
        std::vector<std::string> keys = entry.keys;
        std::sort(keys.begin(), keys.end());
        // This catches a field that encode leaves out or renames. Comparing the two encodings
        // further down would not, because both sides would lack it alike.
        EXPECT_EQ(archivedKeys(entry.record), keys);
        auto back = roundTrip(entry.record);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->className(), entry.className);
        // Equal dictionaries cover all encoded fields at once, unset ones included.
        EXPECT_EQ(back->encode(), entry.record->encode());
    }
    // The absent icon stays absent rather than becoming an empty text.
    auto screenBack = std::dynamic_pointer_cast<KRASScreen>(roundTrip(screen));
    ASSERT_TRUE(screenBack);
    EXPECT_FALSE(screenBack->icon());
    auto deviceBack = std::dynamic_pointer_cast<KRASDeviceInfo>(roundTrip(device));
    ASSERT_TRUE(deviceBack);
    // Read through the getter, since equal encodings alone do not show that the getter returns the
    // decoded flag.
    EXPECT_TRUE(deviceBack->needsSendPushToken());
}

TEST(KRASRecords, FieldsOfTheWrongKindReadAsEmpty) {
    // Each value has a kind that its field does not accept. decode still gives an alert: numbers
    // fall back to 0, the flag to false and the other fields to absent, so one bad field does not
    // cost the rest of the record.
    Dictionary fields{{"AlertId", 7},
                      {"Title", Value(foundation::Array{})},
                      {"MinDayOfUse", "3"},
                      {"NumberOfRuns", 2.5},
                      {"StartDate", "yesterday"},
                      {"IsPresented", "YES"},
                      {"OkURL", Value()}};
    auto alert = KRASAlert::decode(fields);
    EXPECT_FALSE(alert->alertId());
    EXPECT_FALSE(alert->title());
    // Text is not parsed as a number when a record is decoded. Replies from the server are read
    // more loosely: there "2" becomes 2.
    EXPECT_EQ(alert->minDayOfUse(), 0);
    // The fraction is refused as a whole; 2.5 is not cut down to 2.
    EXPECT_EQ(alert->numberOfRuns(), 0);
    EXPECT_FALSE(alert->startDate());
    EXPECT_FALSE(alert->isPresented());
    EXPECT_FALSE(alert->okURL());
}

TEST(KRASAlertCanPresent, FollowsRunsThenDays) {
    // The start value is arbitrary, as only the distance from it counts.
    const double start = 1000;
    struct Case {
        int minNumberOfRuns;
        int numberOfRuns;
        int minDayOfUse;
        double secondsSinceStart;
        bool canPresent;
    };
    // A positive run limit is tested first and must be reached. After that the elapsed seconds
    // must be at least the day limit times 86400: for 2 days 2 * 86400 = 172800, and exactly that
    // many already pass.
    const Case cases[] = {
        {0, 0, 0, 0, true},      // no limits: at once
        {0, 1, 1, 86399, false}, // a day not yet over
        {0, 1, 1, 86400, true},  // exactly a day
        {0, 1, 2, 172800, true}, // two days
        {3, 1, 0, 1e9, false},   // too few runs, whatever the days
        {3, 3, 0, 0, true},      // enough runs
        {0, 1, -5, 0, true},     // a negative day count is no limit
        {-1, 0, 0, 0, true},     // a negative run count is no limit
        {2, 1, -1, 1e9, false},  // runs are never counted up, so this one waits for ever
    };
    for (const Case& entry : cases) {
        // Alert and popup get the same numbers, because both have to follow one rule; a change to
        // one of them alone fails here.
        KRASAlert alert;
        alert.setMinNumberOfRuns(entry.minNumberOfRuns);
        alert.setNumberOfRuns(entry.numberOfRuns);
        alert.setMinDayOfUse(entry.minDayOfUse);
        alert.setStartDate(Date{start});
        KRASPopup popup;
        popup.setMinNumberOfRuns(entry.minNumberOfRuns);
        popup.setNumberOfRuns(entry.numberOfRuns);
        popup.setMinDayOfUse(entry.minDayOfUse);
        popup.setStartDate(Date{start});
        EXPECT_EQ(alert.canPresent(start + entry.secondsSinceStart), entry.canPresent)
            << entry.minNumberOfRuns << " " << entry.numberOfRuns << " " << entry.minDayOfUse << " "
            << entry.secondsSinceStart;
        EXPECT_EQ(popup.canPresent(start + entry.secondsSinceStart), entry.canPresent);
    }
}

} // namespace
