/*
 * Follows a pack from ready through downloading and unpacking to installed or failed, and checks
 * what the rest of the program sees of it: the sound list, the alerts, the idle timer and the
 * unions that contain it. Each test builds a PackWorld with its own server and catalogue, acts
 * through buy or downloadContent, lets the main loop run with settle or settleDownloads, and then
 * reads the recorded notifications. Two states matter throughout: storedState is the last one
 * recorded for the pack, while state also takes the content folder into account. The last tests
 * cover images, archive sizes and archiving.
 */
#include "packs/items/InappItem.h"

#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundManager.h"
#include "packs/loaders/KRItemLoader.h"
#include "platform/device/IdleTimer.h"
#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "tests/packs/PackWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using packs::InappItem;
using packs_testing::PackWorld;
using testing::ElementsAre;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

constexpr const char* changed = InappItem::kInappItemChangedNotification;
constexpr const char* available = InappItem::kInappItemAvailableNotification;

const std::vector<std::string> oceanTracks = {"ocean-1.ogg", "ocean-2.ogg", "ocean-3.ogg"};

// The files under folder, relative to it, sorted.
std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ignored;
    // A folder that does not exist gives an empty list here; the iterator below would throw
    // instead.
    if (!fs::is_directory(folder, ignored))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no fixed order, so the list is sorted to make it comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// The pack sounds of the sound list, as "<file name>:<type>".
std::vector<std::string> packSounds(orvelle::SoundManager& sounds, const std::string& productId) {
    // The type is part of each text, so one comparison checks both which tracks a pack added and
    // what kind of sound they became.
    std::vector<std::string> found;
    for (const auto& sound : sounds.allSounds())
        if (auto* inapp = dynamic_cast<orvelle::SoundItemInapp*>(sound.get()))
            if (inapp->itunesId() == productId)
                if (auto file = inapp->fileName())
                    found.push_back(file->filename().string() + ":" + std::to_string(sound->soundType()));
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(InappItem, BuyDownloadsUnpacksAndInstallsAPackThatJoinsTheSounds) {
    PackWorld world;
    auto& sounds = world.sounds();
    const std::string id = PackWorld::id("pack.ocean");
    auto ocean = world.item("pack.ocean");
    ASSERT_TRUE(ocean);
    EXPECT_EQ(ocean->state(), InappItem::stateReady);
    EXPECT_TRUE(packSounds(sounds, id).empty());

    // The unpacking shows 3 for as long as the content folder is missing.
    bool unpackingSeenWithoutFolder = false;
    auto watch = foundation::NotificationCenter::defaultCenter().addObserver(
        changed, ocean.get(), [&](const foundation::Notification&) {
            // Limited to moments without the folder, because state may differ from the stored one
            // as soon as the content is there. The |= keeps one sighting, whatever later
            // notifications show.
            if (ocean->storedState() == InappItem::stateUnpacking && !fs::exists(ocean->contentDir()))
                unpackingSeenWithoutFolder |= ocean->state() == InappItem::stateUnpacking;
        });
    ocean->buy();
    // The change happens inside buy, before the main loop has run and before data could arrive.
    EXPECT_EQ(ocean->state(), InappItem::stateDownloading);
    EXPECT_TRUE(ocean->haveAsyncReqests());
    EXPECT_TRUE(device::IdleTimer::shared().isIdleTimerDisabled());
    ASSERT_TRUE(world.settleDownloads());

    EXPECT_EQ(ocean->state(), InappItem::stateInstalled);
    EXPECT_TRUE(unpackingSeenWithoutFolder);
    // Each state appears once in this list although downloading is posted several times; the
    // progress values below come from those repeats.
    EXPECT_THAT(world.states(changed, id), ElementsAre(InappItem::stateDownloading, InappItem::stateUnpacking,
                                                       InappItem::stateInstalled));
    std::vector<double> progress;
    for (const auto& entry : world.posted)
        if (entry.name == changed && entry.id == id && entry.state == InappItem::stateDownloading)
            progress.push_back(entry.progress);
    // Two values are the least that can show progress rising, and make sure back() has something
    // to return.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_EQ(world.count(available, id), 2u);
    EXPECT_EQ(world.count(changed, PackWorld::id("allmusic")), world.count(changed, id))
        << "the union that holds the pack hears every change";
    EXPECT_THAT(filesUnder(ocean->contentDir()),
                ElementsAre("extras/notes/about.txt", "ocean-1.ogg", "ocean-2.ogg", "ocean-3.ogg"));
    // concat adds to the name itself, so this is the folder's neighbour "<content folder>.tmp" and
    // not a file inside it. It must not be left behind after unpacking.
    EXPECT_FALSE(fs::exists(fs::path(ocean->contentDir()).concat(".tmp")));
    // The timer was switched off once for the whole purchase and on again at its end; progress in
    // between caused no further change.
    EXPECT_EQ(world.idleTimer, (std::vector<bool>{true, false}));
    EXPECT_TRUE(world.alerts.empty());

    const int lull = orvelle::kSoundTypeLull;
    EXPECT_THAT(packSounds(sounds, id),
                ElementsAre("ocean-1.ogg:" + std::to_string(lull), "ocean-2.ogg:" + std::to_string(lull),
                            "ocean-3.ogg:" + std::to_string(lull)));
    // Three tracks joined, but the sound list announced itself once.
    EXPECT_EQ(world.count(orvelle::kSoundManagerChangedNotification), 1u);

    // Bought again once installed: nothing at all.
    std::size_t before = world.posted.size();
    ocean->buy();
    // Gives a download started by mistake the time to post something. The result is not checked,
    // since there should be nothing to wait for.
    world.settleDownloads();
    EXPECT_EQ(world.posted.size(), before);
}

TEST(InappItem, TwoPacksBoughtAtOnceDownloadInTurnAndKeepTheMachineAwakeUntilBothEnd) {
    // With a night started while they download (the engine's own flag), the machine stays
    // awake until the night ends as well.
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "with a night" : "alone");
        PackWorld world;
        auto& timer = device::IdleTimer::shared();
        auto ocean = world.item("pack.ocean");
        auto sunrise = world.item("pack.sunrise");
        ocean->buy();
        sunrise->buy();
        // Both packs show downloading from the moment they are bought, although the second one's
        // data has yet to wait its turn.
        EXPECT_EQ(ocean->state(), InappItem::stateDownloading);
        EXPECT_EQ(sunrise->state(), InappItem::stateDownloading);
        // One hold for each pack, which is why the end of the first does not let the machine
        // sleep.
        EXPECT_EQ(timer.state().holds, 2);
        if (night)
            timer.setIdleTimerDisabled(true);
        ASSERT_TRUE(world.settleDownloads());
        EXPECT_EQ(ocean->state(), InappItem::stateInstalled);
        EXPECT_EQ(sunrise->state(), InappItem::stateInstalled);

        // Gives the size of the list when nothing matches, an index that lies past every real one.
        auto firstIndex = [&](const std::string& id, auto&& predicate) {
            for (std::size_t i = 0; i < world.posted.size(); ++i)
                if (world.posted[i].name == changed && world.posted[i].id == id && predicate(world.posted[i]))
                    return i;
            return world.posted.size();
        };
        // The first unpacking notification marks the end of the first pack's download.
        auto oceanEnded = firstIndex(
            ocean->productId(), [](const auto& entry) { return entry.state == InappItem::stateUnpacking; });
        auto sunriseData =
            firstIndex(sunrise->productId(), [](const auto& entry) { return entry.progress > 0; });
        EXPECT_LT(oceanEnded, sunriseData) << "the second pack's data comes only after the first ended";
        // Needed beside the check above: had the second pack never received data, its index would
        // be the size of the list and still be larger than the first one's. With 10 notifications,
        // 4 and 6 pass both checks, while 4 and 10 fail this one.
        EXPECT_LT(sunriseData, world.posted.size());

        // The holds of both packs are gone by now, so what remains is the night's own flag: true
        // in the second pass, false in the first.
        EXPECT_EQ(timer.isIdleTimerDisabled(), night);
        // Ends the night. In the second pass this is what produces the final false in the record,
        // and it leaves the shared timer free for whatever runs next.
        timer.setIdleTimerDisabled(false);
        EXPECT_FALSE(timer.isIdleTimerDisabled());
        EXPECT_EQ(world.idleTimer, (std::vector<bool>{true, false}))
            << "one stretch awake, ended by the last";
    }
}

TEST(InappItem, AUnionInstallsItsMembersAndShowsTheirCombinedState) {
    PackWorld world;
    auto& sounds = world.sounds();
    auto all = world.item("allmusic");
    EXPECT_EQ(all->type(), InappItem::typeUnion);
    EXPECT_EQ(all->state(), InappItem::stateReady);
    EXPECT_FALSE(all->haveContentData());
    // Buying the union is the only purchase made here; the four packs are bought through it.
    all->buy();
    ASSERT_TRUE(world.settleDownloads());
    for (const char* pack : {"pack.ocean", "pack.theta", "pack.sunrise", "pack.birds"})
        EXPECT_EQ(world.item(pack)->state(), InappItem::stateInstalled) << pack;
    // The union has no archive of its own that is checked here: its state is worked out from its
    // members.
    EXPECT_EQ(all->state(), InappItem::stateInstalled);
    // Ready (not downloading) while its last member unpacks.
    EXPECT_THAT(world.states(changed, all->productId()),
                ElementsAre(InappItem::stateDownloading, InappItem::stateReady, InappItem::stateInstalled));
    EXPECT_EQ(all->contentSize(), 0) << "sizes are asked for, none answered yet";
    // A binaural pack gives lull sounds, an "Awake" pack alarm sounds.
    const std::string lull = ":" + std::to_string(orvelle::kSoundTypeLull);
    const std::string alarm = ":" + std::to_string(orvelle::kSoundTypeAlarm);
    EXPECT_THAT(packSounds(sounds, PackWorld::id("pack.theta")),
                ElementsAre("theta-1.ogg" + lull, "theta-2.ogg" + lull, "theta-3.ogg" + lull));
    EXPECT_THAT(packSounds(sounds, PackWorld::id("pack.sunrise")),
                ElementsAre("sunrise-1.ogg" + alarm, "sunrise-2.ogg" + alarm, "sunrise-3.ogg" + alarm));
}

TEST(InappItem, AUnionsStateFollowsItsMembersAndTheLocalMemberList) {
    // The setup brings the packs into four different states: ocean installed, birds failed,
    // sunrise downloading and theta never bought. The cases then combine them by changing the
    // member list of the union.
    PackWorld world;
    auto ocean = world.item("pack.ocean");
    ocean->buy();
    ASSERT_TRUE(world.settleDownloads());
    // A failed pack: its archive is missing, and the alert names it.
    ASSERT_TRUE(world.server.setFaults("missing"));
    auto birds = world.item("pack.birds");
    birds->buy();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_EQ(birds->state(), InappItem::stateFailed);
    ASSERT_EQ(world.alerts.size(), 1u);
    EXPECT_EQ(world.alerts[0].title, "birds of morning could not be downloaded");
    EXPECT_EQ(world.alerts[0].message, "Check your connection to the Internet and try again.");
    EXPECT_EQ(world.alerts[0].button, "Ok");
    EXPECT_FALSE(device::IdleTimer::shared().isIdleTimerDisabled());
    // A pack that downloads: its archive stalls.
    ASSERT_TRUE(world.server.setFaults("stall=3"));
    // The main loop does not run again until the cases are through, so this pack stays in its
    // downloading state for all of them.
    auto sunrise = world.item("pack.sunrise");
    sunrise->buy();

    auto all = world.item("allmusic");
    struct Case {
        std::vector<std::string> members;
        int state;
        bool installed;
    };
    // An id that the catalogue has no item for.
    const std::string nowhere = PackWorld::id("pack.nowhere");
    // One failed member makes the union failed, even beside one that downloads. Without a failure
    // a downloading member decides, and an installed pack beside an unbought one gives ready. The
    // unknown id keeps the union at ready but does not count against its content being present. An
    // empty list is installed, as no member is lacking.
    const Case cases[] = {
        {{ocean->productId(), birds->productId()}, InappItem::stateFailed, false},
        {{birds->productId(), sunrise->productId()}, InappItem::stateFailed, false},
        {{sunrise->productId(), PackWorld::id("pack.theta")}, InappItem::stateDownloading, false},
        {{ocean->productId(), PackWorld::id("pack.theta")}, InappItem::stateReady, false},
        {{ocean->productId(), nowhere}, InappItem::stateReady, true},
        {{ocean->productId()}, InappItem::stateInstalled, true},
        {{}, InappItem::stateInstalled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.members));
        foundation::Array members(c.members.begin(), c.members.end());
        // The local list takes the place of the catalogue's one, and takes effect at once on the
        // item already in hand.
        world.catalogue->setProductLocalInfoObject(members, "items", all->productId());
        EXPECT_EQ(all->unionItems(), c.members);
        EXPECT_EQ(all->state(), c.state);
        EXPECT_EQ(all->haveContentData(), c.installed);
        // True exactly when the list names the pack, whatever states the members are in.
        EXPECT_EQ(all->isDependFromItem(*ocean),
                  std::find(c.members.begin(), c.members.end(), ocean->productId()) != c.members.end());
    }
    // The stalled download is resumed and gets through, so a stall alone does not end in a
    // failure.
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_EQ(sunrise->state(), InappItem::stateInstalled);

    // Tried again once the archive is back, the failed pack installs.
    ASSERT_TRUE(world.server.setFaults(""));
    birds->buy();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_EQ(birds->state(), InappItem::stateInstalled);
    // Still the alert of the first failure; the successful second try adds none.
    EXPECT_EQ(world.alerts.size(), 1u);
}

TEST(InappItem, ServerFaultsEndInstalledOrFailedWithTheOldContentKept) {
    struct Case {
        const char* fault;
        bool installs;
    };
    const Case cases[] = {
        {"drop-once=5000", true}, // resumed where the scratch file ends
        {"missing", false},       {"short", false}, {"bad-archive", false}, {"hostile-archive", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        PackWorld world;
        auto ocean = world.item("pack.ocean");
        const fs::path caches = foundation::Sandbox::cachesPath();
        // A pack installed before, reinstalled through the fault.
        ocean->buy();
        ASSERT_TRUE(world.settleDownloads());
        // A file that is not in the archive. If it survives, the old folder was left alone; if it
        // is gone, the folder was replaced and not merely written over.
        std::ofstream(ocean->contentDir() / "left-over.txt") << "from before";
        const auto before = filesUnder(ocean->contentDir());
        // A pack never installed, bought through the fault.
        auto theta = world.item("pack.theta");
        // Set after the first install, so that the fault meets both the reinstall and the new
        // purchase but not the preparation.
        ASSERT_TRUE(world.server.setFaults(c.fault));
        // Calls downloadContent because buy does nothing for a pack that is already installed.
        ocean->downloadContent();
        theta->buy();
        ASSERT_TRUE(world.settleDownloads());

        if (c.installs) {
            EXPECT_EQ(theta->state(), InappItem::stateInstalled);
            EXPECT_THAT(filesUnder(ocean->contentDir()),
                        ElementsAre("extras/notes/about.txt", "ocean-1.ogg", "ocean-2.ogg", "ocean-3.ogg"))
                << "a reinstall replaces the folder whole";
            EXPECT_TRUE(world.alerts.empty());
            continue;
        }
        EXPECT_EQ(theta->state(), InappItem::stateFailed);
        EXPECT_FALSE(fs::exists(theta->contentDir()));
        // The two states part here: the stored one records the failed reinstall, while the one
        // shown follows the content that still exists.
        EXPECT_EQ(ocean->storedState(), InappItem::stateFailed);
        EXPECT_EQ(ocean->state(), InappItem::stateInstalled) << "its old content is still there";
        EXPECT_EQ(filesUnder(ocean->contentDir()), before);
        // One alert for each pack. The reinstall reports its failure even though the pack stays
        // usable.
        EXPECT_EQ(world.alerts.size(), 2u);
        // Searches the whole home folder and not just the neighbours of the content, since a stray
        // entry could have ended up at any depth.
        for (const auto& entry : fs::recursive_directory_iterator(world.world.home.path()))
            EXPECT_NE(entry.path().filename(), "outside.txt") << entry.path();
        EXPECT_FALSE(fs::exists(fs::path(ocean->contentDir()).concat(".tmp")));
        // A failed unpacking must clear its temporary folder too, also for a pack that never had
        // any content.
        EXPECT_FALSE(fs::exists(fs::path(theta->contentDir()).concat(".tmp")));
    }
}

TEST(InappItem, ModeAndBuiltInItemsAreInstalledAtOnce) {
    PackWorld world;
    for (const char* suffix : {"mode.4", "buildin"}) {
        SCOPED_TRACE(suffix);
        auto item = world.item(suffix);
        EXPECT_EQ(item->state(), InappItem::stateInstalled);
        std::size_t before = world.posted.size();
        item->buy();
        // One notification comes even though nothing is downloaded, so that a listener learns the
        // item is there. An installed pack posts none. The ASSERT also guards the back() calls
        // below.
        ASSERT_EQ(world.posted.size(), before + 1);
        EXPECT_EQ(world.posted.back().name, changed);
        EXPECT_EQ(world.posted.back().id, item->productId());
        EXPECT_EQ(item->state(), InappItem::stateInstalled);
        EXPECT_EQ(item->storedState(), InappItem::stateInstalled);
    }
    // Without a download there is no reason to keep the machine awake.
    EXPECT_TRUE(world.idleTimer.empty());
}

TEST(InappItem, APackWithoutAnArchiveLinkStaysAsItWas) {
    PackWorld world;
    // The stored pack details lose the pack's link before any item is made.
    const fs::path stored = foundation::Sandbox::cachesPath() / "packets_info.plist";
    auto details = foundation::PropertyList::readFile(stored);
    ASSERT_TRUE(details);
    // The pointers found below lead into this copy, so erasing the link changes it in place, and
    // the copy is what gets written back.
    foundation::Value edited = *details;
    foundation::Value* products =
        edited.dictionary()->find("locales")->dictionary()->find("en")->dictionary()->find("products");
    for (foundation::Value& product : *products->array())
        if (product["id"].stringValue() == PackWorld::id("pack.ocean"))
            product.dictionary()->erase("archive-link");
    ASSERT_TRUE(foundation::PropertyList::writeFile(edited, stored, foundation::PropertyList::Format::Xml));
    // The catalogue had read the details when the world was made, so without a reread it would go
    // on using the old link.
    world.catalogue->readPacketsInfo();

    auto ocean = world.item("pack.ocean");
    ocean->buy();
    // The purchase stops before anything is recorded: no downloading state, no loader and no hold
    // on the idle timer.
    EXPECT_EQ(ocean->state(), InappItem::stateReady);
    EXPECT_FALSE(ocean->haveAsyncReqests());
    EXPECT_FALSE(ocean->itemLoader());
    EXPECT_TRUE(world.idleTimer.empty());
    // Asked of another pack, because a purchase that never started must not count as an active
    // download there.
    EXPECT_FALSE(world.item("pack.theta")->isOtherMusicDownloadingsStillActive());
}

TEST(InappItem, WithoutTheNetworkBuyDoesNothing) {
    PackWorld world;
    net::Reachability::force(false);
    auto ocean = world.item("pack.ocean");
    ocean->buy();
    EXPECT_EQ(ocean->state(), InappItem::stateReady);
    // Unlike a bonus item, which announces itself even offline, a pack posts nothing at all.
    EXPECT_TRUE(world.posted.empty());
}

TEST(InappItem, ImagesAreAskedForOncePerAddressAndNeverBesideASizeRequest) {
    PackWorld world;
    auto ocean = world.item("pack.ocean");
    const std::string plain = ocean->imageLink();
    std::string doubled = plain;
    doubled.replace(doubled.rfind(".png"), 4, "@2x.png");
    const std::string missing = world.server.url("/images/none.png");
    auto changes = [&] { return world.count(changed, ocean->productId()); };
    // Waits for a change beyond the number taken before the request, so an earlier one does not
    // end the wait too soon.
    auto waitForChange = [&](std::size_t before) { return world.settle([&] { return changes() > before; }); };

    // A second address cancels the first: only the second is kept, with one change.
    std::size_t before = changes();
    ocean->asyncDowloadImageFromURL(plain);
    ocean->asyncDowloadImageFromURL(doubled);
    ASSERT_TRUE(waitForChange(before));
    EXPECT_EQ(changes(), before + 1);
    auto image = ocean->getImageForURL(doubled);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_FALSE(ocean->getImageForURL(plain));
    // Being cancelled is not the same as having failed: the first address may be asked for again
    // and is then loaded.
    ocean->asyncDowloadImageFromURL(plain);
    ASSERT_TRUE(waitForChange(before + 1));
    EXPECT_EQ(changes(), before + 2);
    ASSERT_TRUE(ocean->getImageForURL(plain));
    EXPECT_EQ(ocean->getImageForURL(plain)->scale(), 1.0);

    // A failed image posts one change and is not asked for again.
    before = changes();
    ocean->asyncDowloadImageFromURL(missing);
    ASSERT_TRUE(waitForChange(before));
    ocean->asyncDowloadImageFromURL(missing);
    // This image is already kept, so the call neither posts a change nor reaches the server, as
    // the counts below confirm.
    ocean->asyncDowloadImageFromURL(doubled);
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(world.requestsTo("/images/none.png"), 1u);
    EXPECT_EQ(world.requestsTo("/images/" + ocean->productId() + "@2x.png"), 1u);

    // While the size request runs, no image is asked for.
    auto theta = world.item("pack.theta");
    // Asking for the size is what sends the size request, so this has to come before the image is
    // asked for.
    EXPECT_EQ(theta->contentSize(), 0);
    theta->asyncDowloadImageFromURL(theta->imageLink());
    ASSERT_TRUE(world.settle([&] { return theta->contentSize() > 0; }));
    // The image request was dropped and not put off: even after the size has arrived, the server
    // has seen none.
    EXPECT_EQ(world.requestsTo("/images/" + theta->productId() + ".png"), 0u);
}

TEST(InappItem, ArchiveSizesAreAskedForOnceAndStored) {
    struct Case {
        std::vector<std::string> serverArguments;
        bool known;
    };
    // The second server sends no length, so the size cannot be learned from its reply.
    const Case cases[] = {{{}, true}, {{"--fault", "no-length"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.serverArguments));
        PackWorld world(c.serverArguments);
        auto ocean = world.item("pack.ocean");
        const std::string archive = "/archives/" + ocean->productId() + ".zip";
        EXPECT_EQ(ocean->contentSize(), 0) << "unknown before the answer";
        // The second call comes while the first request is still open and must not send another.
        EXPECT_EQ(ocean->contentSize(), 0);
        // Either answer ends the wait, a real size or the -1 that stands for an unknown one.
        ASSERT_TRUE(world.settle([&] { return ocean->contentSize() != 0; }));
        // An answer of -1 counts as well: the pack must not ask again each time its size is shown.
        for (int refresh = 0; refresh < 3; ++refresh)
            ocean->contentSize();
        world.settleDownloads();
        // Has to come before the archive is fetched below, as that request goes to the same path
        // and would be counted too.
        EXPECT_EQ(world.requestsTo(archive), 1u);
        const std::int64_t size = ocean->contentSize();
        if (c.known) {
            auto whole = net::HttpClient::send(net::HttpRequest::get(world.server.url(archive)));
            ASSERT_TRUE(whole);
            EXPECT_EQ(size, static_cast<std::int64_t>(whole->body.size()));
        } else
            EXPECT_EQ(size, -1);
        // The answer is also written to the catalogue's local details, -1 included.
        EXPECT_EQ(
            world.catalogue->productLocalInfoObjectForKey("content-size", ocean->productId()).intValue(),
            size);
    }
}

TEST(InappItem, ArchivesItsIdAndEntriesInOrder) {
    PackWorld world;
    auto ocean = world.item("pack.ocean");
    auto fields = ocean->encode();
    // The order is part of what is checked, so adding a field or moving one shows up here.
    EXPECT_EQ(fields.keys(),
              (std::vector<std::string>{"productId", "infoDictionary", "additionalInfoDictionary"}));
    foundation::ArchiveClassRegistry registry;
    // The registry is told how to make the class, and is given the catalogue because a decoded
    // item belongs to one.
    InappItem::registerClass(registry, *world.catalogue);
    auto data = foundation::KeyedArchiver::archivedData(
        foundation::Value(std::shared_ptr<foundation::Archivable>(ocean)));
    ASSERT_TRUE(data);
    // "data" is the key the archiver uses when it is given none, as in the call above.
    auto decoded = foundation::KeyedUnarchiver::unarchivedValue(*data, "data", registry);
    ASSERT_TRUE(decoded) << decoded.error().message();
    ASSERT_TRUE(decoded->object());
    // Points into the decoded value without owning it, so decoded has to stay alive while the copy
    // is looked at.
    auto* copy = dynamic_cast<const InappItem*>(decoded->object()->get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->productId(), ocean->productId());
    EXPECT_EQ(copy->infoDictionary(), ocean->infoDictionary());
    EXPECT_EQ(copy->additionalInfoDictionary(), ocean->additionalInfoDictionary());
    EXPECT_EQ(copy->name(), "Ocean Calm");
}
