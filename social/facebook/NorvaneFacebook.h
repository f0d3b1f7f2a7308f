#pragma once

#include "social/facebook/KRFacebook.h"

#include <optional>
#include <string>

namespace social {

// The program's Facebook: the permissions it asks for, failure alerts only while the
// network can be reached, and the main screen's two timeline stories (went to bed, woke up)
// sent to the maker's script when automatic posting is on and the user granted
// "publish_actions". Main thread only.
class NorvaneFacebook : public KRFacebook {
public:
    // The script's path on the maker's store server.
    static constexpr const char* timelineScriptPath = "/facebook/norvane/action.php";

    using KRFacebook::KRFacebook;

    // The program's facade, made on first use with the alert view for its alerts.
    static std::shared_ptr<NorvaneFacebook> shared();

    std::vector<std::string> appPermissions() const override;
    void postDidFail() override;

    // The stored user's first name and a space ("" without one).
    static std::string getUserName();
    // "%i hrs %.2d min" of whole seconds.
    static std::string durationText(double seconds);
    // The story fields the script receives (without the token).
    static foundation::Dictionary wentToBedFields(const std::string& time,
                                                  const std::optional<std::string>& melody);
    static foundation::Dictionary wakeUpFields(const std::string& time, double totalSleepTime,
                                               const std::optional<std::string>& melody);

    // The outcome goes to delegate when one is given (the program's own stories give none).
    void postToTimelineWentToBed(const std::string& time, const std::optional<std::string>& melody,
                                 std::weak_ptr<KRFacebookDelegate> delegate = {});
    void postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                              const std::optional<std::string>& melody,
                              std::weak_ptr<KRFacebookDelegate> delegate = {});

private:
    bool mayPostToTimeline();
    static std::string timelineScriptUrl();
};

} // namespace social
