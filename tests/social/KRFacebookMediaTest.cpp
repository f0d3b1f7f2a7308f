/*
 * Runs the facade's video, photo, likes, posts and picture operations against a local fake server
 * and checks the requests sent, the alerts shown and the delegate calls made. The fixture routes
 * one path for each operation, with a status the test can change between requests. An operation
 * returns before its outcome is known, so a test starts it, runs the main run loop until an alert,
 * a callback, a log line or a recorded request appears, and then inspects what the server
 * received. Where nothing should happen, the loop runs a little longer to let a late effect show
 * itself.
 */
#include "social/facebook/KRFacebookDelegate.h"
#include "social/facebook/NorvaneFacebook.h"

#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"

#include "tests/social/SocialTestServer.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <tuple>

using foundation::RunLoop;
using social::NorvaneFacebook;
using social::SocialAlert;
using social_testing::SocialTestServer;
using testing_support::TestHttpServer;

namespace {

// A success fills the third text and leaves the second empty; a failure does the reverse.
// Comparing whole alerts therefore also catches a message put in the wrong place.
const SocialAlert postedAlert{"Localizable_KRFacebook", "", "PostedSuccessfully", "OkButtonTitle"};
const SocialAlert failedAlert{"Localizable_KRFacebook", "InternetError", "", "OkButtonTitle"};
// The replies are parsed by the facade and serialized again by the recording delegate before being
// compared with these literals, so they must stay in the serializer's compact form, without extra
// spaces.
const char* const likesReply = R"({"data":[{"name":"Rain sounds","id":"7"}]})";
const char* const postsReply = R"({"data":[{"message":"Slept well","id":"42_9"}]})";

// Records what the facade told it, in order.
class RecordingDelegate : public social::KRFacebookDelegate {
public:
    void likesDidLoad(const foundation::Value& likes) override {
        calls.push_back("likesDidLoad " + json(likes));
    }
    void userPostsDidLoad(const foundation::Value& posts) override {
        calls.push_back("userPostsDidLoad " + json(posts));
    }
    void userPostsRequestFailedWithError(const foundation::Error& error) override {
        calls.push_back("userPostsRequestFailedWithError " + error.message());
    }
    std::vector<std::string> calls;

private:
    // A value that cannot be serialized gives a marker text, so the test fails on a readable
    // difference instead of on an empty optional.
    static std::string json(const foundation::Value& value) {
        return foundation::Json::serialize(value).value_or("<no json>");
    }
};

// A multipart request's parts by name: file name, type and content (a text field has neither
// file name nor type).
using Parts = std::map<std::string, std::tuple<std::string, std::string, std::string>>;

// Keyed by name, so the order of the parts does not matter to a comparison. If two parts shared a
// name, the later one would replace the earlier.
Parts partsOf(const TestHttpServer::Request& request) {
    Parts parts;
    for (const TestHttpServer::Part& part : request.parts)
        parts[part.name] = {part.fileName, part.contentType, part.content};
    return parts;
}

// The facade against the fake Graph, which also answers the media paths with the statuses
// the test sets.
class KRFacebookMediaTest : public testing::Test {
protected:
    void SetUp() override {
        // Failure alerts depend on reachability, so it is forced here and not left to the
        // machine's real network. The setting is static, which is why TearDown() has to lift it
        // again.
        net::Reachability::force(true);
        facebook = std::make_shared<NorvaneFacebook>(fake.presenter());
        answer("/videos", videosStatus, R"({"id":"v1"})", "application/json");
        answer("/photos", photosStatus, R"({"id":"p1","post_id":"42_1"})", "application/json");
        answer("/me/likes", likesStatus, likesReply, "application/json");
        answer("/me/posts", postsStatus, postsReply, "application/json");
        // The length is 4 escaped bytes plus the 8 characters of " picture", 12 in all; the
        // picture test expects that number in the log.
        answer("/me/picture", pictureStatus, std::string("\xFF\xD8\xFF\xE0 picture", 12), "image/jpeg");
    }
    void TearDown() override { net::Reachability::force(std::nullopt); }

    // The handler keeps a reference to the caller's status variable, so changing the member later
    // changes the next reply without a new route. Pass a variable that outlives the requests: a
    // literal would leave a dangling reference. Body and type are copied into the handler.
    void answer(const std::string& path, const int& status, std::string body, std::string type) {
        fake.server.route(path, [&status, body, type](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{.status = status, .body = body, .contentType = type};
        });
    }
    // Alerts and callbacks are delivered while the main run loop runs, so sleeping here would not
    // bring them. The limit of 30 matters only to a failing test, since the wait ends once the
    // condition holds.
    static bool waitUntil(const std::function<bool()>& condition) {
        return RunLoop::main().runUntil(condition, 30);
    }
    // The one request the fake received for path, once the alert or callback it leads to came.
    TestHttpServer::Request onlyRequestFor(const std::string& path) {
        auto requests = fake.requestsFor(path);
        // A fatal assertion cannot be used in a function that returns a value. With no request
        // recorded, an empty one is returned so that the caller's checks fail without reading the
        // front of an empty vector.
        EXPECT_EQ(requests.size(), 1u) << path;
        return requests.empty() ? TestHttpServer::Request{} : requests.front();
    }

    SocialTestServer fake;
    std::shared_ptr<NorvaneFacebook> facebook;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    testing_support::TemporaryDirectory folder;
    // Written by the main thread between requests, read by the server's threads.
    int videosStatus = 200;
    int photosStatus = 200;
    int likesStatus = 200;
    int postsStatus = 200;
    int pictureStatus = 200;
};

// What cannot be sent is left out without failing the upload: an empty title or description, a
// missing file and a folder each cost just their own part, and the success alert still comes.
TEST_F(KRFacebookMediaTest, TheVideoGoesWithTheFieldsGivenAndTheFileWhenItCanBeRead) {
    // Bytes a careless form would cut or mangle: a NUL, line breaks and a boundary's dashes.
    const std::string video("\0\0\0\x14"
                            "ftypqt  \r\n--\r\nmoov",
                            20);
    // Binary mode keeps the line breaks as they are on systems that would translate them. The
    // temporary stream closes at the end of the statement, so the bytes are on disk before the
    // upload reads them. The literal above is split after \x14 because the "f" that follows would
    // be read as another hex digit.
    std::ofstream(folder.path() / "night.mov", std::ios::binary) << video;
    // A path that exists and ends in .mov but cannot be read as a file, so a mere check for
    // existence would not be enough.
    std::filesystem::create_directory(folder.path() / "a folder.mov");
    // These two parts are expected in all four cases, even when there is no file.
    const Parts always = {{"privacy", {"", "", R"({"value":"EVERYONE"})"}},
                          {"contentType", {"", "", "video/quicktime"}}};
    struct Case {
        std::string file;
        std::string title;
        std::string description;
        Parts expected;
    };
    Parts full = always;
    full["title"] = {"", "", "My night"};
    full["description"] = {"", "", "Eight hours & a dream"};
    // The part's name and file name are both the fixed "video.mov", not the name on disk,
    // "night.mov".
    full["video.mov"] = {"video.mov", "video/quicktime", video};
    Parts fileOnly = always;
    fileOnly["video.mov"] = {"video.mov", "video/quicktime", video};
    Parts titleOnly = always;
    titleOnly["title"] = {"", "", "My night"};
    const Case cases[] = {
        {"night.mov", "My night", "Eight hours & a dream", full},
        {"night.mov", "", "", fileOnly},
        {"missing.mov", "My night", "", titleOnly},
        {"a folder.mov", "", "", always},
    };

    fake.signIn(*facebook, {"read_stream", "publish_actions"});
    for (const Case& c : cases) {
        // One upload gives one request and one alert, and both start at zero, so the number of
        // earlier requests also serves as the number of earlier alerts. In the third round before
        // is 2 and the wait is for the third alert.
        std::size_t before = fake.requestsFor("/videos").size();
        facebook->uploadVideoFile(folder.path() / c.file, c.title, c.description, {});
        ASSERT_TRUE(waitUntil([&] { return fake.alerts.size() == before + 1; })) << c.file;
        EXPECT_EQ(fake.alerts.back(), postedAlert) << c.file;
        auto request = fake.requestsFor("/videos").back();
        EXPECT_EQ(request.method, "POST");
        // The token travels in the query; the comparison of the parts below would fail if it were
        // in the form as well.
        EXPECT_EQ(request.query, std::string("access_token=") + SocialTestServer::token);
        EXPECT_TRUE(request.header("Content-Type").starts_with("multipart/form-data; boundary="));
        EXPECT_EQ(partsOf(request), c.expected) << c.file << " titled " << c.title;
    }
}

TEST_F(KRFacebookMediaTest, ThePhotoGoesAsAPngWithItsCaptionEachOnlyWhenGiven) {
    fake.signIn(*facebook, {"read_stream", "publish_actions"});
    // Unequal sides, so that a swapped width and height would show when the PNG is decoded again.
    auto picture = ui::Image::blank(3, 2);
    facebook->photosUploadWithCaption("Morning light", picture);
    ASSERT_TRUE(waitUntil([&] { return fake.alerts.size() == 1; }));
    EXPECT_EQ(fake.alerts.back(), postedAlert);
    auto request = onlyRequestFor("/photos");
    EXPECT_EQ(request.query, std::string("access_token=") + SocialTestServer::token);
    const TestHttpServer::Part* message = request.part("message");
    // Fatal, because the next line dereferences the pointer, which is null when the part is
    // absent.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->content, "Morning light");
    const TestHttpServer::Part* source = request.part("source");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->contentType, "image/png");
    EXPECT_FALSE(source->fileName.empty()) << "the picture goes as a file";
    auto received = ui::Image::fromData(foundation::Data(source->content.begin(), source->content.end()));
    ASSERT_TRUE(received) << received.error().message();
    EXPECT_EQ((std::pair{(*received)->pixelWidth(), (*received)->pixelHeight()}), (std::pair{3, 2}));

    facebook->photosUploadWithCaption("", nullptr);
    ASSERT_TRUE(waitUntil([&] { return fake.alerts.size() == 2; }));
    // Neither: an empty form, since a multipart body needs a part.
    EXPECT_EQ(fake.alerts.back(), postedAlert);
    EXPECT_EQ(fake.requestsFor("/photos").back().body, "");
    EXPECT_EQ(fake.requestsFor("/photos").back().header("Content-Type"), "application/x-www-form-urlencoded");
    facebook->photosUploadWithCaption("", picture);
    ASSERT_TRUE(waitUntil([&] { return fake.alerts.size() == 3; }));
    EXPECT_EQ(partsOf(fake.requestsFor("/photos").back()).count("message"), 0u);
    EXPECT_NE(fake.requestsFor("/photos").back().part("source"), nullptr);
}

// The failure is reported to the user only when the network seems to work. The request itself is
// sent in both states.
TEST_F(KRFacebookMediaTest, AFailedUploadShowsTheFailureAlertOnlyWhileTheNetworkCanBeReached) {
    fake.signIn(*facebook, {"read_stream", "publish_actions"});
    // One server error and one client error, to show that both kinds count as failures.
    videosStatus = 500;
    photosStatus = 403;
    const std::function<void()> uploads[] = {
        [&] { facebook->uploadVideoFile(folder.path() / "none.mov", "t", "", {}); },
        [&] { facebook->photosUploadWithCaption("c", nullptr); },
    };
    for (const auto& upload : uploads) {
        std::size_t before = fake.alerts.size();
        upload();
        ASSERT_TRUE(waitUntil([&] { return fake.alerts.size() == before + 1; }));
        EXPECT_EQ(fake.alerts.back(), failedAlert);
    }
    net::Reachability::force(false);
    for (const auto& upload : uploads)
        upload();
    // With no alert to wait for, the recorded requests mark progress: one for each path from the
    // first round and one from this.
    ASSERT_TRUE(waitUntil(
        [&] { return fake.requestsFor("/videos").size() == 2 && fake.requestsFor("/photos").size() == 2; }));
    // A request is recorded before its reply has been handled, so the loop runs on to give a
    // wrongly shown alert time to appear.
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(fake.alerts.size(), 2u);
}

TEST_F(KRFacebookMediaTest, TheLoadsTellTheDelegateWhatCame) {
    fake.signIn(*facebook, {"read_stream", "user_likes", "publish_actions"});
    facebook->loadLikesWithDelegate(delegate);
    facebook->loadUserPostsWithDelegate(delegate);
    ASSERT_TRUE(waitUntil([&] { return delegate->calls.size() == 2; }));
    // The two replies may come in either order.
    std::sort(delegate->calls.begin(), delegate->calls.end());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{std::string("likesDidLoad ") + likesReply,
                                                         std::string("userPostsDidLoad ") + postsReply}));
    EXPECT_EQ(onlyRequestFor("/me/likes").method, "GET");
    EXPECT_EQ(onlyRequestFor("/me/posts").query, std::string("access_token=") + SocialTestServer::token);

    // A failed likes load tells nothing; failed posts tell why.
    delegate->calls.clear();
    likesStatus = 500;
    postsStatus = 500;
    facebook->loadLikesWithDelegate(delegate);
    // A failed likes load makes no callback, so its request is waited for. The posts load starts
    // after that, and the single call recorded at the end must be its own.
    ASSERT_TRUE(waitUntil([&] { return fake.requestsFor("/me/likes").size() == 2; }));
    facebook->loadUserPostsWithDelegate(delegate);
    ASSERT_TRUE(waitUntil([&] { return !delegate->calls.empty(); }));
    RunLoop::main().runFor(0.2);
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_TRUE(delegate->calls[0].starts_with("userPostsRequestFailedWithError ")) << delegate->calls[0];
    EXPECT_NE(delegate->calls[0].find("500"), std::string::npos) << delegate->calls[0];
    EXPECT_TRUE(fake.alerts.empty());
}

// The base delegate's methods can be called without being overridden. The third load's delegate is
// released by the test right after the call, so its reply may arrive with nobody left to tell.
// Getting through the replies without a crash or an alert is the result.
TEST_F(KRFacebookMediaTest, ALoadWithADelegateThatAnswersNothingOrHasGoneIsHarmless) {
    fake.signIn(*facebook, {"read_stream", "user_likes", "publish_actions"});
    auto silent = std::make_shared<social::KRFacebookDelegate>();
    facebook->loadLikesWithDelegate(silent);
    facebook->loadUserPostsWithDelegate(silent);
    auto gone = std::make_shared<RecordingDelegate>();
    facebook->loadUserPostsWithDelegate(gone);
    gone.reset();
    // Two posts requests are expected: one for the silent delegate and one for the released one,
    // whose request is still sent.
    ASSERT_TRUE(waitUntil([&] {
        return fake.requestsFor("/me/likes").size() == 1 && fake.requestsFor("/me/posts").size() == 2;
    }));
    RunLoop::main().runFor(0.2);
    EXPECT_TRUE(fake.alerts.empty());
}

TEST_F(KRFacebookMediaTest, ThePictureLoadOnlyLogsWhatCameBack) {
    fake.signIn(*facebook, {"read_stream", "publish_actions"});
    // Cuts off whatever the logger writes before "result: ", so the comparison does not depend on
    // that prefix. It reads the log anew at each call, which lets it serve as a wait condition.
    auto resultLines = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : fake.loggedLines()) {
            if (line.find("result: ") != std::string::npos)
                lines.push_back(line.substr(line.find("result: ")));
        }
        return lines;
    };
    facebook->loadUserPictureWithDelegate(delegate);
    ASSERT_TRUE(waitUntil([&] { return resultLines().size() == 1; }));
    EXPECT_EQ(resultLines()[0], "result: <picture of 12 bytes>");
    EXPECT_EQ(onlyRequestFor("/me/picture").query,
              std::string("type=large&access_token=") + SocialTestServer::token);

    pictureStatus = 404;
    facebook->loadUserPictureWithDelegate(delegate);
    ASSERT_TRUE(waitUntil([&] { return resultLines().size() == 2; }));
    EXPECT_NE(resultLines()[1].find("status 404"), std::string::npos) << resultLines()[1];
    // The delegate was passed to both loads, yet neither the picture nor the failure is reported
    // to it.
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(fake.alerts.empty());
}

// Without a signed-in account each operation has to log in first. Refusing the login must end the
// operation with the login alert and no request to its path.
TEST_F(KRFacebookMediaTest, NothingIsRequestedWhenTheLoginDoesNotComplete) {
    std::filesystem::path video = folder.path() / "night.mov";
    std::ofstream(video) << "moov";
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"video", [&] { facebook->uploadVideoFile(video, "t", "d", {}); }},
        {"photo", [&] { facebook->photosUploadWithCaption("c", ui::Image::blank(1, 1)); }},
        {"likes", [&] { facebook->loadLikesWithDelegate(delegate); }},
        {"posts", [&] { facebook->loadUserPostsWithDelegate(delegate); }},
        {"picture", [&] { facebook->loadUserPictureWithDelegate(delegate); }},
    };
    const SocialAlert loginFailed{"Localizable_KRFacebook", "LoginFailed", "", "OkButtonTitle"};
    for (const auto& [name, operation] : operations) {
        // No account on the device: the login dialog opens, and the user refuses it.
        std::size_t dialogs = fake.openedDialogs().size();
        operation();
        ASSERT_TRUE(waitUntil([&] { return fake.openedDialogs().size() == dialogs + 1; })) << name;
        // The answer carries the state of the dialog just opened, so it can be built only after
        // the wait above.
        std::string refusal = "fb123://authorize#error=access_denied&state=" + fake.dialogState();
        ASSERT_TRUE(facebook->session()->handleOpenURL(refusal)) << name;
        ASSERT_TRUE(waitUntil([&] { return !fake.alerts.empty(); })) << name;
        EXPECT_EQ(fake.alerts.back(), loginFailed) << name;
        // Cleared for the next round, whose wait for a non-empty list would otherwise succeed at
        // once on this alert.
        fake.alerts.clear();
    }
    RunLoop::main().runFor(0.3);
    for (const char* path : {"/videos", "/photos", "/me/likes", "/me/posts", "/me/picture"})
        EXPECT_TRUE(fake.requestsFor(path).empty()) << path;
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(fake.alerts.empty());
}

} // namespace
