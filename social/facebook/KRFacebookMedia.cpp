// The uploads and loads of KRFacebook: a video, a photo, the user's likes, posts and picture.
#include "social/facebook/KRFacebook.h"

#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/MultipartForm.h"
#include "platform/ui/Image.h"
#include "social/facebook/KRFacebookDelegate.h"

namespace social {

using accounts::FacebookSession;
using foundation::Result;
using foundation::Value;

namespace {

// The largest video sent: the Graph API takes no more in one upload.
constexpr std::size_t maximumVideoBytes = std::size_t(1) << 30;

// The video file's bytes; none (logged) when it cannot be read.
std::optional<std::string> videoBytes(const std::filesystem::path& file) {
    auto bytes = foundation::File::read(file, maximumVideoBytes);
    // A read failure does not stop the upload: the empty result makes uploadVideoFile leave out
    // the file part and send the other fields.
    if (!bytes) {
        foundation::logf("facebook: the video goes without its file: {}", bytes.error().message());
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// What a load's reply logs as: its JSON, a picture by its size, or why there was none.
std::string describe(const Result<Value>& reply) {
    // The error is tested first because the lines below read the reply's value. Raw bytes are then
    // caught before the JSON step, so a picture of 2048 bytes logs as "<picture of 2048 bytes>".
    if (!reply)
        return "(none: " + reply.error().message() + ")";
    if (const foundation::Data* bytes = reply->data())
        return "<picture of " + std::to_string(bytes->size()) + " bytes>";
    auto text = foundation::Json::serialize(*reply);
    return text ? *text : "(a reply without a JSON form)";
}

} // namespace

void KRFacebook::withAuthorizedSession(
    std::function<void(KRFacebook& facebook, FacebookSession& session)> work) {
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    // The session is fetched when the login completes, not before, because signing in may have
    // replaced the active one. It is kept alive for the length of the work call, so work must not
    // store the reference for later use.
    authorizeWithAllowLoginUI(true, [weak, work = std::move(work)] {
        if (auto facebook = weak.lock())
            work(*facebook, *facebook->session());
    });
}

// Static and given a weak pointer, so a reply may arrive after the facade is gone; it is then
// dropped with neither log nor alert. The two outcome methods are virtual, which lets a subclass
// show something else.
void KRFacebook::reportPostOutcome(const std::weak_ptr<KRFacebook>& poster, const Result<Value>& reply) {
    auto facebook = poster.lock();
    if (!facebook)
        return;
    if (!reply) {
        foundation::logf("{}", reply.error().message());
        facebook->postDidFail();
    } else {
        facebook->postDidFinish();
    }
}

void KRFacebook::uploadVideoFile(const std::filesystem::path& file, const std::string& title,
                                 const std::string& description,
                                 std::weak_ptr<ui::ViewController> /*parentController*/) {
    // The path and texts are captured by copy because the login can outlast the caller. The file
    // itself is read only after the login, so it must still exist at that point.
    withAuthorizedSession([file, title, description](KRFacebook& facebook, FacebookSession& session) {
        net::MultipartForm form;
        if (!title.empty())
            form.addField("title", title);
        if (!description.empty())
            form.addField("description", description);
        // This field and the next are added in every case, so the form has parts even without
        // title, description or file. That is why no check like hasParts in
        // photosUploadWithCaption is needed here.
        form.addField("privacy", R"({"value":"EVERYONE"})");
        form.addField("contentType", "video/quicktime");
        if (auto video = videoBytes(file))
            form.addFile("video.mov", "video.mov", "video/quicktime", std::move(*video));
        std::weak_ptr<KRFacebook> weak = facebook.weak_from_this();
        session.graphPost("videos", form, [weak](Result<Value> reply) { reportPostOutcome(weak, reply); });
    });
}

void KRFacebook::photosUploadWithCaption(const std::string& caption, std::shared_ptr<const ui::Image> image) {
    withAuthorizedSession([caption, image](KRFacebook& facebook, FacebookSession& session) {
        net::MultipartForm form;
        // Tracks whether anything really went into the form. A caption "Hi" without an image gives
        // one part and a multipart post; an empty caption with an image that fails to encode gives
        // none, and an empty dictionary is posted instead.
        bool hasParts = false;
        if (!caption.empty()) {
            form.addField("message", caption);
            hasParts = true;
        }
        if (image) {
            auto png = image->pngData();
            // A failed PNG encoding is only logged, and the caption still goes out.
            if (png) {
                form.addFile("source", "source.png", "image/png", std::string(png->begin(), png->end()));
                hasParts = true;
            } else {
                foundation::logf("facebook: the photo goes without its picture: {}", png.error().message());
            }
        }
        std::weak_ptr<KRFacebook> weak = facebook.weak_from_this();
        auto report = [weak](Result<Value> reply) { reportPostOutcome(weak, reply); };
        // A multipart body needs a part: with neither caption nor picture the form is empty.
        if (hasParts)
            session.graphPost("photos", form, report);
        else
            session.graphPost("photos", foundation::Dictionary{}, report);
    });
}

void KRFacebook::loadLikesWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) {
    withAuthorizedSession([delegate](KRFacebook&, FacebookSession& session) {
        // The reply handler needs only the delegate, so the load finishes even if the facade has
        // gone. The delegate is locked when the reply arrives, and one destroyed meanwhile is
        // skipped.
        session.graphGet("me/likes", [delegate](Result<Value> reply) {
            if (!reply) {
                foundation::logf("{}", reply.error().message());
                return;
            }
            if (auto listener = delegate.lock())
                listener->likesDidLoad(*reply);
        });
    });
}

void KRFacebook::loadUserPostsWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) {
    withAuthorizedSession([delegate](KRFacebook&, FacebookSession& session) {
        session.graphGet("me/posts", [delegate](Result<Value> reply) {
            // Locked ahead of the error check so that both branches share it; a failure is logged
            // even when no listener is left.
            auto listener = delegate.lock();
            if (!reply) {
                foundation::logf("{}", reply.error().message());
                if (listener)
                    listener->userPostsRequestFailedWithError(reply.error());
                return;
            }
            if (listener)
                listener->userPostsDidLoad(*reply);
        });
    });
}

void KRFacebook::loadUserPictureWithDelegate(const std::weak_ptr<KRFacebookDelegate>& /*delegate*/) {
    withAuthorizedSession([](KRFacebook&, FacebookSession& session) {
        // The reply handler captures nothing, as describe turns the reply into log text and the
        // picture is not kept.
        session.graphGet("me/picture?type=large",
                         [](Result<Value> reply) { foundation::logf("result: {}", describe(reply)); });
    });
}

} // namespace social
