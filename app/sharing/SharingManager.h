#pragma once

#include "app/seams/KRFacebookDelegate.h"
#include "app/seams/KRTwitterDelegate.h"
#include "app/sharing/SharingManagerDelegate.h"
#include "platform/mail/MailComposeViewControllerDelegate.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace ui {
class Image;
}
namespace mail {
class MailComposer;
}

namespace orvelle {

class NorvaneFacebook;
class NorvaneTwitter;

// Shares a night: uploads its chart picture to the sharing server for a link, hands messages
// to the Facebook and Twitter posts, and composes mail with the picture attached. The screen
// that shares is the delegate, which presents and dismisses the mail composer. Main thread
// only; the upload blocks it until the server answers (at most the request's time-out
// without a byte moving).
class SharingManager : public KRFacebookDelegate,
                       public KRTwitterDelegate,
                       public mail::MailComposeViewControllerDelegate,
                       public std::enable_shared_from_this<SharingManager> {
public:
    // Share types of the message lists.
    enum ShareType { Facebook = 0, Twitter = 1, Mail = 2 };
    // A clip of this size or more is not attached.
    static constexpr std::uintmax_t largeFileSize = 8 * 1024 * 1024;

    // The process's manager, made on first use.
    static SharingManager& instance();
    SharingManager();

    // A random message text of the type's list, localised; kinds 1 to 4 localise the key put
    // into "Archive_%@", "TotalSleep_%@", "TotalREM_%@" or "SleepTimeline_%@". nullopt for a
    // type other than Facebook, Twitter and Mail.
    std::optional<std::string> randomMessageToShareOn(int type, int kind = 0);
    // Uploads folder/fileName to the sharing server (the build's "SharingServerURL" and
    // "SharingSalt") and answers the short link when shortLink, else the long one; nullopt
    // when the upload gave none. Both links are cleared first, so no link of an earlier upload
    // is ever answered.
    std::optional<std::string> uploadFileAndGetURL(const std::string& fileName,
                                                   const std::filesystem::path& folder, bool shortLink);
    // Without network, the no-network alert and nothing more; else the post, with the
    // delegate's screen as parent.
    void shareOnFaceBook(const std::string& message);
    void shareOnTwitter(const std::string& message);
    // Composes the mail with the picture (as "chart_image", image/jpeg) or else the clip at
    // noise (as "noise", audio/wav; none when the file is missing, the large-file alert at
    // 8 MiB or more) and has the delegate present it; without either nothing happens. When
    // the system cannot send mail, the alert "Mail" / "Please configure mail".
    void shareOnEmailWithSubject(const std::string& subject, const std::string& body,
                                 const std::shared_ptr<ui::Image>& image,
                                 const std::optional<std::filesystem::path>& noise);
    // The file-too-large alert titled for the type (Facebook, Twitter, Mail; untitled else).
    void showLargeFileAlert(int type);
    // The lower-case hex MD5 of the text's UTF-8 bytes.
    static std::string md5(std::string_view text);

    void setDelegate(std::weak_ptr<SharingManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    // The posts' services (the application sets them at launch) and where mail goes (none:
    // the process's composer).
    void setFacebook(std::shared_ptr<NorvaneFacebook> facebook) { m_facebook = std::move(facebook); }
    void setTwitter(std::shared_ptr<NorvaneTwitter> twitter) { m_twitter = std::move(twitter); }
    void setMailComposer(std::shared_ptr<mail::MailComposer> composer) {
        m_mailComposer = std::move(composer);
    }
    const std::shared_ptr<NorvaneTwitter>& twitter() const { return m_twitter; }
    // The message draw starts again from seed (tests).
    void setRandomSeed(unsigned seed) { m_random.seed(seed); }

    // The last upload's links; nullopt where it gave none.
    const std::optional<std::string>& fullLink() const { return m_fullLink; }
    const std::optional<std::string>& shortLink() const { return m_shortLink; }

    // Facebook and mail callbacks: the delegate dismisses its modal screen.
    void shouldDismissFacebookController() override;
    void mailComposeControllerDidFinish(mail::MailComposeViewController& controller,
                                        mail::MailComposeResult result,
                                        const std::optional<foundation::Error>& error) override;

private:
    std::weak_ptr<ui::ViewController> parentController() const;

    std::weak_ptr<SharingManagerDelegate> m_delegate;
    std::shared_ptr<NorvaneFacebook> m_facebook;
    std::shared_ptr<NorvaneTwitter> m_twitter;
    std::shared_ptr<mail::MailComposer> m_mailComposer;
    std::optional<std::string> m_fullLink;
    std::optional<std::string> m_shortLink;
    std::mt19937 m_random;
};

} // namespace orvelle
