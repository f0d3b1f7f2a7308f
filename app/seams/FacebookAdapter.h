#pragma once

#include "app/seams/NorvaneFacebook.h"

#include <memory>

namespace social {
class NorvaneFacebook;
}

namespace orvelle {

// The application's Facebook session backed by the social components' facade
// (social::NorvaneFacebook): authorization, the login return, the feed post, the profile
// and the timeline stories. Main thread.
class FacebookAdapter : public NorvaneFacebook {
public:
    // facebook: the facade (none: the program's).
    explicit FacebookAdapter(std::shared_ptr<social::NorvaneFacebook> facebook = nullptr);

    bool isAuthorized() const override;
    bool handleOpenURL(const std::string& url) override;
    void handleDidBecomeActive() override;
    void close() override;
    void removeFacebookCookies() override;
    void loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) override;
    void streamPublishWithMessage(const std::string& message, const std::string& name,
                                  const std::string& description,
                                  std::weak_ptr<ui::ViewController> parentController,
                                  std::weak_ptr<KRFacebookDelegate> delegate, bool shouldCreatePopover,
                                  bool showPostDialog) override;
    void postToTimelineWentToBed(const std::string& time, const std::optional<std::string>& melody) override;
    void postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                              const std::optional<std::string>& melody) override;

private:
    std::shared_ptr<social::NorvaneFacebook> m_facebook;
};

} // namespace orvelle
