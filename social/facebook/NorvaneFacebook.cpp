/*
 * Composes the two sleep stories, went to bed and woke up, and passes them with the script's
 * address to the base class for posting. Both post methods ask mayPostToTimeline first and return
 * without a word to the delegate when it refuses. Otherwise the matching fields function builds
 * the sentence from the stored first name, the time and the optional melody, and storyFields adds
 * the keys both stories share. The fields functions are static and hold no state, so a story can
 * be built without posting it.
 */
#include "social/facebook/NorvaneFacebook.h"

#include "core/config/BuildSettings.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <cmath>

namespace social {

using foundation::Dictionary;

namespace {

// The timeline field keys the script reads.
constexpr const char* FacebookTimelinePostNameFieldKey = "name";
constexpr const char* FacebookTimelinePostDescriptionFieldKey = "description";
constexpr const char* FacebookTimelinePostObjectFieldKey = "object";
constexpr const char* FacebookTimelinePostBundleFieldKey = "bundle";
constexpr const char* FacebookTimelinePostTitleFieldKey = "title";
constexpr const char* FacebookTimelinePostSleepTimeFieldKey = "sleep_time";
constexpr const char* FacebookTimelinePostMusicTrackFieldKey = "music_track";

// The part common to both stories: only the description and the title differ, while the name, the
// object and the bundle identifier are the same for each. Wake-up adds its extra keys to the
// result afterwards.
Dictionary storyFields(std::string description, std::string title) {
    return Dictionary{{FacebookTimelinePostNameFieldKey, "update"},
                      {FacebookTimelinePostDescriptionFieldKey, std::move(description)},
                      {FacebookTimelinePostObjectFieldKey, "state"},
                      {FacebookTimelinePostBundleFieldKey, foundation::Bundle::main().bundleIdentifier()},
                      {FacebookTimelinePostTitleFieldKey, std::move(title)}};
}

} // namespace

std::shared_ptr<NorvaneFacebook> NorvaneFacebook::shared() {
    // A function-local static is built once, on the first call; every caller gets a shared_ptr to
    // that same object.
    static const std::shared_ptr<NorvaneFacebook> facebook = std::make_shared<NorvaneFacebook>();
    return facebook;
}

std::vector<std::string> NorvaneFacebook::appPermissions() const {
    return {"publish_stream", "read_stream", "user_about_me", "user_likes", "publish_actions"};
}

// While the network cannot be reached the base class is not told of the failure, so whatever it
// does for a failed post is skipped.
void NorvaneFacebook::postDidFail() {
    if (net::Reachability::isReachable())
        KRFacebook::postDidFail();
}

std::string NorvaneFacebook::getUserName() {
    foundation::Value stored = foundation::UserDefaults::standard().objectForKey("facebook_userinfo");
    const foundation::Dictionary* info = stored.dictionary();
    // Without a stored dictionary, or with a first name that is absent, not a string or empty, the
    // result is "" with no space, so the sentence then starts directly with its verb.
    if (!info)
        return {};
    const std::string* first = (*info)["first_name"].string();
    if (!first || first->empty())
        return {};
    // The trailing space belongs to the name because the story formats put the prefix right before
    // the verb: "Sam " gives "Sam fell asleep at 23:10."
    return *first + " ";
}

std::string NorvaneFacebook::durationText(double seconds) {
    // Negative durations count as zero and fractions are dropped before the split. 27059.9 becomes
    // 27059, which gives 7 hours, and the remaining 1859 seconds give 30 minutes: "7 hrs 30 min".
    // Leftover seconds are not rounded up.
    auto whole = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    return fmt::format("{} hrs {:02} min", whole / 3600, (whole % 3600) / 60);
}

Dictionary NorvaneFacebook::wentToBedFields(const std::string& time,
                                            const std::optional<std::string>& melody) {
    std::string prefix = getUserName();
    std::string text = melody ? fmt::format("{}fell asleep to {} at {}.", prefix, *melody, time)
                              : fmt::format("{}fell asleep at {}.", prefix, time);
    return storyFields(std::move(text), "Asleep");
}

Dictionary NorvaneFacebook::wakeUpFields(const std::string& time, double totalSleepTime,
                                         const std::optional<std::string>& melody) {
    std::string prefix = getUserName();
    std::string duration = durationText(totalSleepTime);
    std::string text =
        melody ? fmt::format("{}woke up to {} at {} after sleeping for {}.", prefix, *melody, time, duration)
               : fmt::format("{}woke up at {} after sleeping for {}.", prefix, time, duration);
    Dictionary fields = storyFields(std::move(text), "Awake");
    // The script gets the raw seconds as an integer beside the readable duration in the
    // description; 27059.9 is sent as 27059.
    fields.set(FacebookTimelinePostSleepTimeFieldKey, static_cast<std::int64_t>(std::trunc(totalSleepTime)));
    // The music_track key exists only when there is a melody. Its value is percent-encoded here,
    // whereas the description carries the same melody as plain text.
    if (melody)
        fields.set(FacebookTimelinePostMusicTrackFieldKey,
                   foundation::PercentEncoding::encodeForQueryText(*melody));
    return fields;
}

bool NorvaneFacebook::mayPostToTimeline() {
    // Both conditions must hold, and the setting is read only once the permission is known to be
    // granted.
    return isAuthorizedWithPermission(std::string("publish_actions")) &&
           orvelle::DataSource::data().boolForKey("FBAutoPostAvailable");
}

std::string NorvaneFacebook::timelineScriptUrl() {
    // The two parts are joined as they are. The path brings its own leading slash, so the
    // configured server address has to end without one.
    return orvelle::BuildSettings::shared().stringForKey(orvelle::BuildSettings::storeServerUrlKey) +
           timelineScriptPath;
}

void NorvaneFacebook::postToTimelineWentToBed(const std::string& time,
                                              const std::optional<std::string>& melody,
                                              std::weak_ptr<KRFacebookDelegate> delegate) {
    if (!mayPostToTimeline())
        return;
    postToTimelineWithRequestURLString(timelineScriptUrl(), wentToBedFields(time, melody),
                                       std::move(delegate));
}

void NorvaneFacebook::postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                                           const std::optional<std::string>& melody,
                                           std::weak_ptr<KRFacebookDelegate> delegate) {
    if (!mayPostToTimeline())
        return;
    postToTimelineWithRequestURLString(timelineScriptUrl(), wakeUpFields(time, totalSleepTime, melody),
                                       std::move(delegate));
}

} // namespace social
