/*
 * Makes a whole sample catalogue out of fixed tables: sounds are synthesised, pictures are drawn
 * with cairo, and the replies that describe them are put together in memory. packs() and
 * bonusPacks() feed both the files and the replies, which is what keeps ids, file names and links
 * in step. write() fills the server's tree and writeBundleCopies() the bundle's folder; both take
 * their replies from catalogueReplies() and differ in the base of the links. writeExtraPack() and
 * extraPackEntries() are a pair outside those tables, one making the files that the other's links
 * point to. A failed sound, picture or reply ends the call with its error.
 */
#include "tools/content-server/ContentTree.h"

#include "tools/content-server/ZipFiles.h"

#include "core/sound/SoundManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Image.h"
#include "tools/sounds/Noise.h"
#include "tools/sounds/Synthesis.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fstream>
#include <random>
#include <vector>

namespace orvelle {

namespace fs = std::filesystem;
using foundation::Array;
using foundation::Dictionary;
using foundation::Error;
using foundation::Value;

namespace {

// One synthesised track. The name is both the member name in the archive and, after "trimmed_",
// the preview's file name. Previews and scratch files of different packs share one folder each, so
// names must be unique over all packs.
struct Track {
    std::string name;
    std::string title;
    // Length of the archived track; the preview has a fixed length of 8 seconds instead.
    double seconds;
    // Sets the pitch of the bells and also seeds the noise, so two tracks with the same root get
    // the same noise bed.
    double root; // Hz
};

struct Pack {
    std::string id;
    std::string name;
    std::string bank;
    std::string bankType;
    // Goes into the reply as "sort-order" and is independent of the place in packs(): the ocean
    // pack stands first there but has 2, the theta pack has 1.
    int sortOrder;
    double hue; // of its picture, 0..1
    std::vector<Track> tracks;
};

// A pack without bank, picture or sort order; it is listed under "bonus-items" and not among the
// products.
struct Bonus {
    std::string id;
    std::string reason;
    std::vector<Track> tracks;
};

// The bundle's picture of a pack: "pack-" and the last part of its id.
std::string localPictureName(const Pack& pack) {
    // "org.orvelle.alarm.pack.ocean" gives "pack-ocean". An id without a dot would be used whole,
    // as npos + 1 is 0.
    return "pack-" + pack.id.substr(pack.id.rfind('.') + 1);
}

// A gentle piece: a slow arpeggio of soft bells with a chime now and then on the track's root,
// over a quiet low-passed noise bed, swelling in and fading out. Made longer and cut, so that
// the last notes ring out instead of wrapping round to the start.
synthesis::Sound piece(const Track& track, double seconds) {
    using namespace synthesis;
    Sound sound(1, seconds + 20);
    // The seed depends on the root alone (110 Hz gives 110001), so a track gets the same noise on
    // each run, and its preview starts from the same noise as the full track.
    Noise noise(static_cast<std::uint64_t>(track.root * 1000) + 1);
    LowPass soft(300);
    for (std::size_t frame = 0; frame < sound.frames; ++frame)
        sound.at(frame, 0) = float(0.2 * soft(noise.brown()));
    // Factors on the octave above the root: a 110 Hz track plays 220, 275, 330, 440, 330, 275 Hz
    // and starts again.
    const double steps[] = {1.0, 1.25, 1.5, 2.0, 1.5, 1.25};
    int index = 0;
    // No note starts in the last 1.5 seconds. An 8-second preview gets four, at 0.3, 1.9, 3.5 and
    // 5.1, since 6.7 is past the limit of 6.5. Pitch repeats after six notes and the choice of
    // bell after four, so the whole pattern repeats after twelve.
    for (double start = 0.3; start < seconds - 1.5; start += 1.6, ++index)
        strike(sound, start, track.root * 2 * steps[index % 6], 0.3, index % 4 == 0 ? chime : softBell);
    // Drops the 20 spare seconds. With one channel there is one sample per frame, so frames and
    // the size of samples must be cut to the same number.
    sound.frames = std::size_t(std::llround(seconds * sampleRate));
    sound.samples.resize(sound.frames);
    for (std::size_t frame = 0; frame < sound.frames; ++frame) {
        // Two-second ramps at both ends: the gain is 0.5 at one second, 1 from two seconds on, and
        // falls again over the last two. The clamp holds it at 1 in the middle, where the distance
        // to the nearer end is larger.
        double t = double(frame) / sampleRate;
        sound.at(frame, 0) *= float(std::clamp(std::min(t, seconds - t) / 2, 0.0, 1.0));
    }
    // Comes after the cut and the fades, so that the level is set from what is really kept.
    normalize(sound, 0.5);
    return sound;
}

// Turns the writer's bool and error text into a Result that names the path.
foundation::Result<void> writeOgg(const fs::path& path, const synthesis::Sound& sound) {
    std::string error;
    if (!synthesis::writeSound(path, sound, synthesis::SoundFormat::OggVorbis, error))
        return Error("write " + path.string() + ": " + error);
    return {};
}

// Reads the bytes unchanged. A file that cannot be opened comes back as an empty string rather
// than an error, so call it only after the write of that file has succeeded.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A colour of the given hue (0..1) at full saturation and value.
void setHue(cairo_t* cairo, double hue, double value, double alpha) {
    // Splits the hue into six sectors, with x as the channel that rises or falls within one. Hue
    // 0.55 gives h = 3.3, so sector 3 and x = 0.7, that is (0, 0.7, 1). Hues above 1 wrap round,
    // but a negative one would give a negative index.
    double h = std::fmod(hue, 1.0) * 6;
    double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
    double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const double* c = rgb[static_cast<int>(h) % 6];
    // Lifts each channel to at least 0.35 before scaling by value, which softens the colour: (0,
    // 0.7, 1) becomes (0.35, 0.805, 1).
    cairo_set_source_rgba(cairo, value * (0.35 + 0.65 * c[0]), value * (0.35 + 0.65 * c[1]),
                          value * (0.35 + 0.65 * c[2]), alpha);
}

// A picture of points width x height: a rounded card in a gradient of the hue with rings of
// sound spreading from its lower left corner, written as "<base>.png" and "<base>@2x.png".
foundation::Result<void> writePicture(const fs::path& base, double hue, double width = 60,
                                      double height = 60) {
    for (int scale : {1, 2}) {
        auto image =
            ui::Image::blank(static_cast<int>(width * scale), static_cast<int>(height * scale), scale);
        cairo_t* cairo = cairo_create(image->cairoSurface());
        // From here on everything is drawn in points, so the same numbers serve both sizes; a 60 x
        // 60 picture has 60 or 120 pixels a side.
        cairo_scale(cairo, scale, scale);
        double radius = 8;
        // The four corner arcs are joined by straight lines that cairo adds itself. The clip made
        // from them holds for all later drawing, so paint and rings stay inside the card.
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, width - radius, radius, radius, -M_PI / 2, 0);
        cairo_arc(cairo, width - radius, height - radius, radius, 0, M_PI / 2);
        cairo_arc(cairo, radius, height - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cairo, radius, radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cairo);
        cairo_clip(cairo);
        setHue(cairo, hue, 0.95, 1);
        cairo_paint(cairo);
        // Lays a shade over the plain hue, from a light tint at the top to a dark one at the
        // bottom. The context keeps its own reference to the pattern, so it can be released right
        // after painting.
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0.1, 0.45);
        cairo_set_source(cairo, shade);
        cairo_paint(cairo);
        cairo_pattern_destroy(shade);
        cairo_set_line_width(cairo, 2.5);
        // Quarter circles from straight up to straight right, fainter as they grow. At height 60
        // the centre is (9, 51), the radii are 12, 24, 36 and 48, and alpha goes from 0.72 to
        // 0.18. Both centre coordinates come from the height, so the rings keep their place in the
        // corner of the wide top picture.
        for (int ring = 1; ring <= 4; ++ring) {
            cairo_set_source_rgba(cairo, 1, 1, 1, 0.9 - 0.18 * ring);
            cairo_arc(cairo, 0.15 * height, 0.85 * height, 0.2 * height * ring, -M_PI / 2, 0);
            cairo_stroke(cairo);
        }
        // The dot at the centre takes the opposite hue; the sum may pass 1, which setHue wraps.
        setHue(cairo, hue + 0.5, 1, 0.8);
        cairo_arc(cairo, 0.15 * height, 0.85 * height, 0.09 * height, 0, 2 * M_PI);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        cairo_surface_mark_dirty(image->cairoSurface());
        fs::path file = base;
        // Appended rather than set as an extension: base may be a dotted id such as
        // "org.orvelle.alarm.pack.ocean", whose last part would be replaced.
        file += scale == 2 ? "@2x.png" : ".png";
        if (auto written = image->writePng(file); !written)
            return written;
    }
    return {};
}

// Builds a new list on each call. The first entry matters: its picture also stands for "All Music"
// and for the extra pack.
std::vector<Pack> packs() {
    const std::string id = ContentTree::bundleIdentifier;
    return {
        {id + ".pack.ocean",
         "Ocean Calm",
         "Relax",
         "regular",
         2,
         0.55,
         {{"ocean-1.ogg", "Low Tide", 24, 110},
          {"ocean-2.ogg", "Harbour", 28, 123.5},
          {"ocean-3.ogg", "Deep Blue", 32, 98}}},
        {id + ".pack.theta",
         "Theta Waves",
         "Relax",
         "binaural",
         1,
         0.75,
         {{"theta-1.ogg", "Drift", 22, 146.8},
          {"theta-2.ogg", "Float", 26, 130.8},
          {"theta-3.ogg", "Still", 30, 164.8}}},
        {id + ".pack.sunrise",
         "Sunrise",
         "Awake",
         "regular",
         3,
         0.1,
         {{"sunrise-1.ogg", "First Light", 20, 261.6},
          {"sunrise-2.ogg", "Dawn Song", 25, 293.7},
          {"sunrise-3.ogg", "Bright Sky", 30, 329.6}}},
        {id + ".pack.birds",
         "birds of morning",
         "Awake",
         "regular",
         4,
         0.3,
         {{"birds-1.ogg", "Meadow", 21, 392},
          {"birds-2.ogg", "Orchard", 27, 349.2},
          {"birds-3.ogg", "Garden", 34, 440}}},
    };
}

// The link is joined without a separator, so previewsPath has to bring its own slashes. It must
// lead to where write() and writeExtraPack() put the "trimmed_" files.
Array trackEntries(const std::vector<Track>& tracks, const std::string& base) {
    Array entries;
    for (const Track& track : tracks)
        entries.push_back(Dictionary{{"name", track.name},
                                     {"title", track.title},
                                     {"link", base + SoundManager::previewsPath + "trimmed_" + track.name}});
    return entries;
}

foundation::Result<void> writeJson(const fs::path& path, const Value& value) {
    auto text = foundation::Json::serialize(value);
    if (!text)
        return text.error();
    std::ofstream out(path, std::ios::binary);
    out << *text;
    // One test is enough for a failed open as well, since writing to a stream that did not open
    // leaves it failed.
    if (!out)
        return Error("write " + path.string());
    return {};
}

// The seven bonus packs, one track each, in the order of their ids.
std::vector<Bonus> bonusPacks() {
    const std::string id = ContentTree::bundleIdentifier;
    const char* suffixes[] = {".relaxpack_1", ".relaxpack_2", ".bonuspack_1", ".bonuspack_2",
                              ".bonuspack_3", ".bonuspack_4", ".bonuspack_5"};
    const char* reasons[] = {"facebook", "twitter", "rate", "share", "invite", "video", "offer"};
    std::vector<Bonus> bonus;
    // The two arrays run in parallel and the loop's 7 is their length, so all three change
    // together. Length and pitch rise with i: "bonus-1.ogg" has 20 seconds at 174.6 Hz,
    // "bonus-7.ogg" 26 seconds at 294.6 Hz.
    for (int i = 0; i < 7; ++i)
        bonus.push_back({id + suffixes[i],
                         reasons[i],
                         {{"bonus-" + std::to_string(i + 1) + ".ogg", std::string("Bonus ") + reasons[i],
                           20.0 + i, 174.6 + 20 * i}}});
    return bonus;
}

// Both catalogue replies, their links starting with base.
std::pair<Value, Value> catalogueReplies(const std::string& base) {
    const std::string id = ContentTree::bundleIdentifier;
    // Each product is entered twice under the same id: here with its enabled flag, and in
    // packetsProducts with its details. A new product needs both.
    Array productsInfo;
    Array packetsProducts;
    Array members;
    for (const Pack& pack : packs()) {
        // Collects the ids for the "items" of "All Music", so this loop has to run before that
        // entry is made.
        members.push_back(pack.id);
        productsInfo.push_back(Dictionary{{"id", pack.id}, {"enabled", true}});
        packetsProducts.push_back(Dictionary{{"id", pack.id},
                                             {"name", pack.name},
                                             {"description", pack.name + ": three tracks."},
                                             {"description-short", pack.name},
                                             {"type", "bank"},
                                             {"bank", pack.bank},
                                             {"bank-type", pack.bankType},
                                             {"sort-order", pack.sortOrder},
                                             {"archive-link", base + "/archives/" + pack.id + ".zip"},
                                             {"image-link", base + "/images/" + pack.id + ".png"},
                                             {"image-local", localPictureName(pack) + ".png"},
                                             {"tracks", trackEntries(pack.tracks, base)}});
    }
    const std::string allMusic = id + ".allmusic";
    productsInfo.push_back(Dictionary{{"id", allMusic}, {"enabled", true}});
    packetsProducts.push_back(Dictionary{{"id", allMusic},
                                         {"name", "All Music"},
                                         {"type", "union"},
                                         {"bank-type", "regular"},
                                         {"items", members},
                                         {"image-link", base + "/images/" + packs()[0].id + ".png"}});
    for (int mode : {4, 7}) {
        std::string modeId = id + ".mode." + std::to_string(mode);
        productsInfo.push_back(Dictionary{{"id", modeId}, {"enabled", true}});
        packetsProducts.push_back(
            Dictionary{{"id", modeId},
                       {"name", mode == 4 ? "Power Nap" : "Early Bird"},
                       {"type", "mode"},
                       {"mode-id", mode},
                       {"features-list",
                        Array{Dictionary{{"title", "Rings on time"}, {"description", "No recording."}}}}});
    }
    productsInfo.push_back(Dictionary{{"id", id + ".buildin"}, {"enabled", true}});
    packetsProducts.push_back(
        Dictionary{{"id", id + ".buildin"}, {"name", "Built-in sounds"}, {"type", "buildin"}});

    Array bonusItems;
    for (const Bonus& bonus : bonusPacks())
        bonusItems.push_back(Dictionary{{"id", bonus.id},
                                        {"reason", bonus.reason},
                                        {"archive-link", base + "/archives/" + bonus.id + ".zip"},
                                        {"tracks", trackEntries(bonus.tracks, base)}});

    Dictionary productsLocale{
        {"products", productsInfo},
        {"top-image-link", base + "/images/top.png"},
        {"bonus-title", "Bonus tracks"},
        {"show-bonus", true},
        {"badge-value", 1},
        {"banners", Dictionary{{"general", Dictionary{{"enabled", true}, {"id_ad", 12}}}}}};
    Dictionary products{{"status", 200}, {"version", 1}, {"locales", Dictionary{{"en", productsLocale}}}};
    Dictionary packetsLocale{
        {"products", packetsProducts}, {"bonus-items", bonusItems}, {"packets", Array{}}};
    Dictionary packets{{"status", 200}, {"locales", Dictionary{{"en", packetsLocale}}}};
    return {products, packets};
}

} // namespace

foundation::Result<void> ContentTree::write(const fs::path& root) {
    for (const char* folder : {"catalogue", "archives", "images"})
        fs::create_directories(root / folder);
    // relative_path() drops the leading slash of the URL path. Joined with an absolute path, root
    // would be discarded and the previews would land outside the tree.
    fs::path previews = root / fs::path(SoundManager::previewsPath).relative_path();
    fs::create_directories(previews);
    fs::path scratch = root / "scratch";
    fs::create_directories(scratch);

    // A pack's tracks, their previews and its archive (with a nested folder of notes).
    auto writePack = [&](const std::string& packId,
                         const std::vector<Track>& tracks) -> foundation::Result<void> {
        // Member names with their whole contents, held in memory until writeZip has them all.
        std::vector<std::pair<std::string, std::string>> members;
        for (const Track& track : tracks) {
            if (auto written = writeOgg(scratch / track.name, piece(track, track.seconds)); !written)
                return written;
            // The preview is composed anew at 8 seconds and not cut from the full track, so it has
            // its own fade-out.
            if (auto written = writeOgg(previews / ("trimmed_" + track.name), piece(track, 8)); !written)
                return written;
            members.emplace_back(track.name, readAll(scratch / track.name));
        }
        members.emplace_back("extras/notes/about.txt", "Tracks of " + packId + "\n");
        return writeZip(root / "archives" / (packId + ".zip"), members);
    };
    for (const Pack& pack : packs()) {
        if (auto written = writePack(pack.id, pack.tracks); !written)
            return written;
        if (auto written = writePicture(root / "images" / pack.id, pack.hue); !written)
            return written;
    }
    for (const Bonus& bonus : bonusPacks())
        if (auto written = writePack(bonus.id, bonus.tracks); !written)
            return written;
    if (auto written = writePicture(root / "images" / "top", 0.6, 320, 100); !written)
        return written;
    // The full tracks are now inside the archives, so the loose copies are not part of the
    // finished tree.
    fs::remove_all(scratch);

    auto [products, packets] = catalogueReplies(baseUrlMark);
    if (auto written = writeJson(root / "catalogue" / "products_info.json", products); !written)
        return written;
    return writeJson(root / "catalogue" / "packets_info.json", packets);
}

foundation::Result<void> ContentTree::writeBundleCopies(const fs::path& bundle) {
    // Creates the bundle folder too if it is absent, which the property lists below rely on.
    fs::create_directories(bundle / "images");
    for (const Pack& pack : packs())
        if (auto written = writePicture(bundle / "images" / localPictureName(pack), pack.hue); !written)
            return written;
    // The same replies as in the server's tree, but with a real address, since no server replaces
    // a mark in these copies.
    auto [products, packets] = catalogueReplies(defaultBaseUrl);
    using Format = foundation::PropertyList::Format;
    if (auto written =
            foundation::PropertyList::writeFile(products, bundle / "products_info.plist", Format::Xml);
        !written)
        return written;
    return foundation::PropertyList::writeFile(packets, bundle / "packets_info.plist", Format::Xml);
}

// The extra pack's one track; the rest of its archive is filler.
const Track extraTrack{"extra-1.ogg", "Long Night", 20, 87.3};

foundation::Result<void> ContentTree::writeExtraPack(const fs::path& root, int megabytes) {
    // Makes its own folders, so it does not depend on write() having run. The picture named in
    // extraPackEntries() does come from write().
    fs::create_directories(root / "archives");
    fs::path previews = root / fs::path(SoundManager::previewsPath).relative_path();
    fs::create_directories(previews);
    if (auto written = writeOgg(previews / ("trimmed_" + extraTrack.name), piece(extraTrack, 8)); !written)
        return written;
    fs::path track = root / "archives" / "extra-track.tmp";
    if (auto written = writeOgg(track, piece(extraTrack, extraTrack.seconds)); !written)
        return written;
    std::string trackData = readAll(track);
    // A temporary file that cannot be removed does not fail the call, as its data has already been
    // read.
    std::error_code ignored;
    fs::remove(track, ignored);
    // A fixed seed gives the same filler on each run. Random bytes hardly deflate, which keeps the
    // archive close to the size asked for.
    std::mt19937 random(7);
    // The cast comes before the multiplication because 2048 MiB would already overflow an int. The
    // filler is held in memory whole, and megabytes must not be negative, as the cast would make
    // it huge.
    std::string data(static_cast<std::size_t>(megabytes) * 1024 * 1024, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random());
    return writeZip(root / "archives" / "extra.zip",
                    {{extraTrack.name, trackData}, {"extras/filler.bin", data}});
}

// The size appears only in the name shown, so pass the same number as to writeExtraPack(). The
// entry has no "image-local", as writeBundleCopies() draws no picture for this pack.
std::pair<Dictionary, Dictionary> ContentTree::extraPackEntries(int megabytes) {
    const std::string base = baseUrlMark;
    const std::string packId = std::string(bundleIdentifier) + ".pack.extra";
    Dictionary product{{"id", packId}, {"enabled", true}};
    Dictionary details{{"id", packId},
                       {"name", "Extra (" + std::to_string(megabytes) + " MB)"},
                       {"description", "A large pack for trying downloads."},
                       {"description-short", "Extra"},
                       {"type", "bank"},
                       {"bank", "Relax"},
                       {"bank-type", "regular"},
                       {"sort-order", 5},
                       {"archive-link", base + "/archives/extra.zip"},
                       {"image-link", base + "/images/" + packs()[0].id + ".png"},
                       {"tracks", trackEntries({extraTrack}, base)}};
    return {product, details};
}

} // namespace orvelle
