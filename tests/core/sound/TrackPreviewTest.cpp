/*
 * Follows a track preview from the request to the sound: played from an installed pack, taken from
 * the cache, or downloaded from a local HTTP server first. A PreviewWorld wires server, manager,
 * delegate and alerts together, and the tests compare the exact order of the delegate's calls.
 * Downloads finish through the run loop, so a test must run it before looking at the outcome. No
 * simulated time is used here.
 */
#include "core/sound/SoundManager.h"

#include "core/sound/TrackPreviewDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "tests/core/sound/SoundTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace orvelle;
using foundation::RunLoop;
using testing_support::TestHttpServer;

namespace {

// Writes down what the screen is told, as "select 2", "start 1", ...
struct RecordingDelegate : TrackPreviewDelegate {
    // One list for all four callbacks, so a comparison also checks their order relative to each
    // other.
    std::vector<std::string> calls;
    void selectPlayingTrackRow(int index) override { calls.push_back("select " + std::to_string(index)); }
    void deselectPlayingTrackRow(int index) override { calls.push_back("deselect " + std::to_string(index)); }
    void startAnimatingDownloadingTrackRow(int index) override {
        calls.push_back("start " + std::to_string(index));
    }
    void stopAnimatingDownloadingTrackRow(int index) override {
        calls.push_back("stop " + std::to_string(index));
    }
};

using Calls = std::vector<std::string>;

// A preview world: a server for previews, a pack (not installed unless asked), a delegate
// and the alerts shown.
struct PreviewWorld {
    PreviewWorld() {
        // Must come before makeManager(), which copies the address into the manager's services.
        world.previewsUrl = server.url(SoundManager::previewsPath);
        packFolder = world.folders.path() / "pack";
        // Written outside both the pack and the cache folder: it only supplies the bytes that the
        // server sends.
        sound_testing::writeTone(world.folders.path() / "preview.caf", 440, 0.2);
        previewBytes = testing_support::readFileBytes(world.folders.path() / "preview.caf");
        pack = {.productId = "com.example.pack.storm",
                .type = SoundPack::soundPackType,
                .state = 0,
                .haveContentData = false,
                .bank = "Relax",
                .bankType = 0,
                .contentFolder = packFolder,
                .tracks = {{"Rain & Thunder #1.caf", "Rain and Thunder"}}};
        auto& made = world.makeManager();
        manager = &made;
        manager->setPlayingTrackPreviewDelegate(&delegate);
        // Keeps the caption and the button and drops the message between them. The callback holds
        // this object's address, so a PreviewWorld must not be copied or moved.
        manager->setAlertPresenter(
            [this](const std::string& caption, const std::string&, const std::string& button) {
                alerts.push_back(caption + " / " + button);
            });
    }

    // The name holds spaces, an ampersand and a '#'. Left unescaped in a URL, the '#' would start
    // the fragment and cut the name short.
    std::string servedPath() const {
        return std::string(SoundManager::previewsPath) + "trimmed_Rain & Thunder #1.caf";
    }
    std::filesystem::path cachedFile() const {
        return manager->previewsFolder() / "trimmed_Rain & Thunder #1.caf";
    }
    void serve(TestHttpServer::Reply reply) {
        // The handler owns a copy of the reply, so the caller's may change or go away. Serving
        // again gives later requests the new reply.
        server.route(servedPath(), [reply](const TestHttpServer::Request&) { return reply; });
    }
    TestHttpServer::Reply previewReply() const {
        return {.status = 200,
                .body = std::string(previewBytes.begin(), previewBytes.end()),
                .contentType = "audio/x-caf"};
    }
    bool waitForDownload() {
        // The condition also holds if no download ever began, so tests check the delegate's calls
        // as well.
        return RunLoop::current().runUntil([&] { return !manager->isDownloadingTrackPreview(); }, 30);
    }

    // Declared before the world, so the server is still there while the manager is being
    // destroyed.
    TestHttpServer server;
    sound_testing::SoundWorld world;
    std::filesystem::path packFolder;
    std::vector<std::uint8_t> previewBytes;
    SoundPack pack;
    // Owned by the world; valid until the world makes another manager or drops this one.
    SoundManager* manager = nullptr;
    RecordingDelegate delegate;
    std::vector<std::string> alerts;
};

} // namespace

TEST(TrackPreviewTest, AnInstalledPacksTrackPlaysFromThePackWithoutADownload) {
    PreviewWorld preview;
    // The pack's contentFolder points at this folder, and the file has the plain track name,
    // without the prefix used for downloaded previews.
    sound_testing::writeTone(preview.packFolder / "Rain & Thunder #1.caf", 440, 0.1);
    preview.pack.state = SoundPack::installedState;
    preview.pack.haveContentData = true;
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 2, preview.pack);
    // No "start" comes first, since nothing has to be downloaded.
    EXPECT_EQ(preview.delegate.calls, (Calls{"select 2"}));
    EXPECT_EQ(preview.manager->playingTrackPreviewIndex(), 2);
    ASSERT_NE(preview.manager->previewAudioPlayer(), nullptr);
    EXPECT_TRUE(preview.manager->previewAudioPlayer()->isPlaying());
    EXPECT_TRUE(preview.server.requests().empty());

    // Played once: its end deselects the row and forgets the preview.
    std::vector<float> out(48000 * 2);
    // Ten blocks of 4800 frames are one second, well past the 0.1 s tone. Each block overwrites
    // the start of the same buffer, as its content doesn't matter here.
    for (int block = 0; block < 10; ++block) {
        preview.world.mixer->render(out.data(), 4800);
        preview.world.mixer->service();
    }
    // The end of the sound reaches the manager through the run loop; -1 then stands for no
    // preview.
    RunLoop::current().runPending();
    EXPECT_EQ(preview.delegate.calls, (Calls{"select 2", "deselect 2"}));
    EXPECT_EQ(preview.manager->playingTrackPreviewIndex(), -1);
    EXPECT_EQ(preview.manager->previewAudioPlayer(), nullptr);
}

TEST(TrackPreviewTest, ATrackNotInstalledIsDownloadedOnceThenPlaysFromTheCache) {
    PreviewWorld preview;
    preview.serve(preview.previewReply());
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 1, preview.pack);
    // Only the start is reported before the run loop has run; the rest follows when the download
    // completes.
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 1"}));
    ASSERT_TRUE(preview.waitForDownload());
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 1", "stop 1", "select 1"}));
    auto requests = preview.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, preview.servedPath()); // sent percent-encoded, one path segment
    // The cached file must match the served one byte for byte.
    EXPECT_EQ(testing_support::readFileBytes(preview.cachedFile()), preview.previewBytes);
    EXPECT_TRUE(preview.manager->previewAudioPlayer()->isPlaying());

    preview.manager->stopTrackPreviewPlaying();
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 1, preview.pack);
    // The second start selects the row at once, with no "start" or "stop" between, because the
    // file now comes from the cache.
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 1", "stop 1", "select 1", "select 1"}));
    EXPECT_EQ(preview.server.requests().size(), 1u);
    EXPECT_TRUE(preview.alerts.empty());
}

TEST(TrackPreviewTest, AnErrorStatusIsAFailedDownloadWithTheAlertAndNothingCached) {
    PreviewWorld preview;
    // The error reply has a body, which must not end up in the cache as a preview.
    preview.serve({.status = 404, .body = "<html>not here</html>", .contentType = "text/html"});
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 0, preview.pack);
    ASSERT_TRUE(preview.waitForDownload());
    // The row stops animating but is never selected.
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 0", "stop 0"}));
    EXPECT_EQ(preview.alerts, (std::vector<std::string>{"No Internet Connection / OK"}));
    EXPECT_FALSE(std::filesystem::exists(preview.cachedFile()));
    EXPECT_EQ(preview.manager->previewAudioPlayer(), nullptr);
}

TEST(TrackPreviewTest, ACancelledDownloadShowsNoAlertAndALaterFailureStillDoes) {
    PreviewWorld preview;
    auto reply = preview.previewReply();
    // Holds the reply back partway, so the download stays open until releaseStalls().
    reply.stallAfter = 10;
    preview.serve(reply);
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 3, preview.pack);
    // Waits until the server has the request, so that the cancellation meets a download under way.
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return !preview.server.requests().empty(); }, 30));
    EXPECT_TRUE(preview.manager->isDownloadingTrackPreview());
    preview.manager->cancelPreviousDownloadingTrackPreview();
    EXPECT_FALSE(preview.manager->isDownloadingTrackPreview());
    // Lets the rest of the reply go and gives the loop half a second, so a late completion would
    // show as an extra call, an alert or a cached file.
    preview.server.releaseStalls();
    RunLoop::current().runFor(0.5);
    // Cancelling deselects the row; no "stop" is reported.
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 3", "deselect 3"}));
    EXPECT_TRUE(preview.alerts.empty());
    EXPECT_FALSE(std::filesystem::exists(preview.cachedFile()));

    // The same track fails for real this time. The single alert shows that the earlier
    // cancellation does not keep later failures quiet.
    preview.serve({.status = 500, .body = "", .contentType = "text/plain"});
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 3, preview.pack);
    ASSERT_TRUE(preview.waitForDownload());
    EXPECT_EQ(preview.alerts.size(), 1u);
}

TEST(TrackPreviewTest, PreviewsThatCannotBeDecodedAreNotKept) {
    PreviewWorld preview;
    // A damaged cached preview is deleted and fetched again.
    std::filesystem::create_directories(preview.manager->previewsFolder());
    // The file exists under the right name but is no CAF sound, so finding it is not enough; it
    // has to decode.
    std::ofstream(preview.cachedFile()) << "truncated";
    preview.serve(preview.previewReply());
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 1, preview.pack);
    ASSERT_TRUE(preview.waitForDownload());
    EXPECT_EQ(preview.server.requests().size(), 1u);
    // The fetched preview has replaced the damaged file.
    EXPECT_EQ(testing_support::readFileBytes(preview.cachedFile()), preview.previewBytes);
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 1", "stop 1", "select 1"}));

    // A download that is no sound is not cached, and its row is deselected.
    std::filesystem::remove(preview.cachedFile());
    preview.delegate.calls.clear();
    // A success status with a web page as its body: only decoding can tell that this is no sound.
    preview.serve({.status = 200, .body = "<html>a captive portal</html>", .contentType = "text/html"});
    preview.manager->startPlayingTrackPreview("Rain & Thunder #1.caf", 1, preview.pack);
    ASSERT_TRUE(preview.waitForDownload());
    // The download itself ends normally, hence "stop"; the row is then deselected because nothing
    // can play.
    EXPECT_EQ(preview.delegate.calls, (Calls{"start 1", "stop 1", "deselect 1"}));
    EXPECT_FALSE(std::filesystem::exists(preview.cachedFile()));
    EXPECT_EQ(preview.manager->playingTrackPreviewIndex(), -1);
}

TEST(TrackPreviewTest, TrackNamesThatAreNoPlainFileNameAreRefusedBeforeAnyPathOrRequest) {
    PreviewWorld preview;
    // Two names with separators, one of which climbs out of the folder, and the two special
    // directory names.
    for (const char* name : {"../../Documents/.Settings.archive", "a/b.caf", "..", "."}) {
        preview.delegate.calls.clear();
        preview.manager->startPlayingTrackPreview(name, 4, preview.pack);
        // The refusal is immediate: the row is deselected without a "start".
        EXPECT_EQ(preview.delegate.calls, (Calls{"deselect 4"})) << name;
        EXPECT_EQ(preview.manager->playingTrackPreviewIndex(), -1);
    }
    // Gives a request sent late the time to arrive, so that the empty list means something.
    RunLoop::current().runFor(0.2);
    EXPECT_TRUE(preview.server.requests().empty());
}
