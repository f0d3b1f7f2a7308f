/*
 * Sends messages, chart images and sound clips to Facebook, Twitter and mail, and picks the
 * message texts. Each share method first checks that its channel can be used, then hands the work
 * to a session object or a mail composer, with this manager as a weakly held delegate. The
 * manager's own delegate is weak too: it presents and dismisses the modal screens, and nothing is
 * shown when it is gone. Uploading is a separate step that keeps the links of the last upload.
 */
#include "app/sharing/SharingManager.h"

#include "app/seams/NorvaneFacebook.h"
#include "app/seams/NorvaneTwitter.h"
#include "app/utils/NoNetworkAlert.h"
#include "core/config/BuildSettings.h"
#include "core/localization/Localization.h"
#include "history/sharing/SharingUpload.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

#include <array>
#include <system_error>

namespace orvelle {
namespace {

constexpr std::array<const char*, 5> facebookMessages{
    "FacebookMessage1", "FacebookMessage2", "FacebookMessage3", "FacebookMessage4", "FacebookMessage5"};
constexpr std::array<const char*, 5> twitterMessages{"TwitterMessage1", "TwitterMessage2", "TwitterMessage3",
                                                     "TwitterMessage4", "TwitterMessage5"};
constexpr std::array<const char*, 4> mailMessages{"MailMessage1", "MailMessage2", "MailMessage3",
                                                  "MailMessage4"};
// The keys of share kinds 1 to 4, around a message key.
constexpr std::array<const char*, 4> kindPrefixes{"Archive_", "TotalSleep_", "TotalREM_", "SleepTimeline_"};

std::string localized(std::string_view key) {
    return Localization::Instance().localizationForKey(key);
}

void showAlert(std::string title, std::string message) {
    std::make_shared<ui::AlertView>(std::move(title), std::move(message), nullptr, "OK")->show();
}

} // namespace

SharingManager& SharingManager::instance() {
    // The single instance is owned by a shared_ptr because the share methods pass weak_from_this()
    // as a delegate. On an object with no shared owner that pointer would be empty and the
    // callbacks would not arrive.
    static const std::shared_ptr<SharingManager> manager = std::make_shared<SharingManager>();
    return *manager;
}

SharingManager::SharingManager() : m_random(std::random_device{}()) {}

std::optional<std::string> SharingManager::randomMessageToShareOn(int type, int kind) {
    std::span<const char* const> keys;
    switch (type) {
    case Facebook:
        keys = facebookMessages;
        break;
    case Twitter:
        keys = twitterMessages;
        break;
    case Mail:
        keys = mailMessages;
        break;
    default:
        return std::nullopt;
    }
    // The distribution includes both ends, hence size - 1: five keys give an index from 0 to 4,
    // the four mail keys 0 to 3.
    std::string key = keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(m_random)];
    // Kind 2 with "MailMessage1" becomes "TotalSleep_MailMessage1". A kind outside 1 to 4, such as
    // 0, keeps the plain key.
    if (kind >= 1 && kind <= int(kindPrefixes.size()))
        key = kindPrefixes[std::size_t(kind - 1)] + key;
    return localized(key);
}

std::optional<std::string> SharingManager::uploadFileAndGetURL(const std::string& fileName,
                                                               const std::filesystem::path& folder,
                                                               bool shortLink) {
    // The former links are dropped first, so they don't remain as if they belonged to this file
    // should the upload throw.
    m_fullLink.reset();
    m_shortLink.reset();
    const BuildSettings& settings = BuildSettings::shared();
    SharingLinks links = SharingUpload(settings.stringForKey(BuildSettings::sharingServerUrlKey),
                                       settings.stringForKey(BuildSettings::sharingSaltKey))
                             .upload(fileName, folder);
    m_fullLink = std::move(links.full);
    m_shortLink = std::move(links.bitly);
    // There is no fallback between the two: a caller who asks for the short link gets an empty
    // result when the upload gave none, even if the full link is there.
    return shortLink ? m_shortLink : m_fullLink;
}

// The delegate is stored under another type, so it is cast. The result is empty when the delegate
// is gone or is not a view controller.
std::weak_ptr<ui::ViewController> SharingManager::parentController() const {
    return std::dynamic_pointer_cast<ui::ViewController>(m_delegate.lock());
}

void SharingManager::shareOnFaceBook(const std::string& message) {
    if (showNoNetworkAlertIfNeed())
        return;
    // The network test comes first, so without a connection the user gets that alert; a missing
    // session is only logged.
    if (!m_facebook) {
        foundation::log("share on Facebook: there is no Facebook session");
        return;
    }
    m_facebook->streamPublishWithMessage(message, "", "", parentController(), weak_from_this(), false, false);
}

void SharingManager::shareOnTwitter(const std::string& message) {
    if (showNoNetworkAlertIfNeed())
        return;
    if (!m_twitter) {
        foundation::log("share on Twitter: there is no Twitter support");
        return;
    }
    auto parent = parentController();
    auto shown = parent.lock();
    // The screen's orientation goes along with the message; with no view controller to ask,
    // portrait is used.
    ui::InterfaceOrientation orientation =
        shown ? shown->interfaceOrientation() : ui::InterfaceOrientation::Portrait;
    m_twitter->updateWithMessage(message, parent, weak_from_this(), false, orientation);
}

// Builds the mail with exactly one attachment and presents it as the last step, so every early
// return leaves the screen as it was. An image takes precedence, and noise is used only without
// one. With neither, no mail is opened.
void SharingManager::shareOnEmailWithSubject(const std::string& subject, const std::string& body,
                                             const std::shared_ptr<ui::Image>& image,
                                             const std::optional<std::filesystem::path>& noise) {
    // When m_mailComposer is set it answers this question, and the same object is handed to the
    // composer below, so test and sending use one implementation.
    bool canSend =
        m_mailComposer ? m_mailComposer->canSendMail() : mail::MailComposeViewController::canSendMail();
    if (!canSend) {
        showAlert("Mail", "Please configure mail");
        return;
    }
    auto composer = std::make_shared<mail::MailComposeViewController>(m_mailComposer);
    composer->setMailComposeDelegate(weak_from_this());
    composer->setSubject(subject);
    composer->setMessageBody(body);
    if (image) {
        auto jpeg = image->jpegData(1.0);
        if (!jpeg) {
            foundation::logf("share by mail: {}", jpeg.error().message());
            return;
        }
        composer->addAttachmentData(std::move(*jpeg), "image/jpeg", "chart_image");
    } else if (noise) {
        std::error_code error;
        // The error_code overload reports trouble without throwing. A missing file or a folder
        // ends the share with no alert.
        if (!std::filesystem::is_regular_file(*noise, error))
            return;
        // The limit itself is already too large, because the test is >=. Testing the size here
        // means that a large clip is not read into memory first and that the user is told why no
        // mail opens.
        if (std::filesystem::file_size(*noise, error) >= largeFileSize) {
            showLargeFileAlert(Mail);
            return;
        }
        // The limit is passed to the read as well, since the file can grow after its size was
        // taken.
        auto clip = foundation::File::read(*noise, largeFileSize);
        if (!clip) {
            foundation::logf("share by mail: {}", clip.error().message());
            return;
        }
        composer->addAttachmentData(std::move(*clip), "audio/wav", "noise");
    } else {
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->presentModalController(composer);
}

// An unknown type still shows the message, under an empty title.
void SharingManager::showLargeFileAlert(int type) {
    std::string title;
    switch (type) {
    case Facebook:
        title = localized("FacebookTitle");
        break;
    case Twitter:
        title = localized("TwitterTitle");
        break;
    case Mail:
        title = localized("EmailTitle");
        break;
    default:
        break;
    }
    showAlert(std::move(title), localized("SharingMessageLargeFile"));
}

std::string SharingManager::md5(std::string_view text) {
    return foundation::Digest::md5HexLower(text);
}

void SharingManager::shouldDismissFacebookController() {
    if (auto delegate = m_delegate.lock())
        delegate->dismissModalController();
}

// The result is not looked at, so a sent and a cancelled mail both close the composer. An error is
// logged and does not stop the dismissal, or the user would be left on the mail screen.
void SharingManager::mailComposeControllerDidFinish(mail::MailComposeViewController&, mail::MailComposeResult,
                                                    const std::optional<foundation::Error>& error) {
    if (error)
        foundation::logf("share by mail: {}", error->message());
    if (auto delegate = m_delegate.lock())
        delegate->dismissModalController();
}

} // namespace orvelle
