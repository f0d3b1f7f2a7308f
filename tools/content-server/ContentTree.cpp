#include "tools/content-server/ContentTree.h"

#include "tools/content-server/ZipFiles.h"

#include "core/sound/SoundManager.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sndfile.h>
#include <vector>

namespace orvelle {

namespace fs = std::filesystem;
using foundation::Array;
using foundation::Dictionary;
using foundation::Error;
using foundation::Value;

namespace {

constexpr int sampleRate = 22050;

struct Track {
    std::string name;
    std::string title;
    double seconds;
    double root; // Hz
};

struct Pack {
    std::string id;
    std::string name;
    std::string bank;
    std::string bankType;
    int sortOrder;
    std::vector<Track> tracks;
};

// A soft pad: a chord of gently beating partials that swells in and fades out.
std::vector<float> pad(const Track& track, double seconds) {
    auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> samples(frames);
    const double ratios[] = {1.0, 1.25, 1.5, 2.0};
    for (std::size_t i = 0; i < frames; ++i) {
        double t = double(i) / sampleRate;
        double value = 0;
        for (double ratio : ratios) {
            double f = track.root * ratio;
            value += std::sin(2 * M_PI * f * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 0.1 * ratio * t)) / ratio;
        }
        double swell = std::min({1.0, t / 3.0, (seconds - t) / 3.0});
        samples[i] = static_cast<float>(0.18 * value * std::max(0.0, swell));
    }
    return samples;
}

foundation::Result<void> writeOgg(const fs::path& path, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return Error("write " + path.string() + ": " + sf_strerror(nullptr));
    double quality = 0.3;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    auto frames = static_cast<sf_count_t>(samples.size());
    bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    if (!written)
        return Error("write " + path.string());
    return {};
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

foundation::Result<void> writePicture(const fs::path& folder, const std::string& name) {
    for (int scale : {1, 2}) {
        auto image = ui::Image::blank(60 * scale, 60 * scale, scale);
        auto written = image->writePng(folder / (name + (scale == 2 ? "@2x.png" : ".png")));
        if (!written)
            return written;
    }
    return {};
}

std::vector<Pack> packs() {
    const std::string id = ContentTree::bundleIdentifier;
    return {
        {id + ".pack.ocean",
         "Ocean Calm",
         "Relax",
         "regular",
         2,
         {{"ocean-1.ogg", "Low Tide", 24, 110},
          {"ocean-2.ogg", "Harbour", 28, 123.5},
          {"ocean-3.ogg", "Deep Blue", 32, 98}}},
        {id + ".pack.theta",
         "Theta Waves",
         "Relax",
         "binaural",
         1,
         {{"theta-1.ogg", "Drift", 22, 146.8},
          {"theta-2.ogg", "Float", 26, 130.8},
          {"theta-3.ogg", "Still", 30, 164.8}}},
        {id + ".pack.sunrise",
         "Sunrise",
         "Awake",
         "regular",
         3,
         {{"sunrise-1.ogg", "First Light", 20, 261.6},
          {"sunrise-2.ogg", "Dawn Song", 25, 293.7},
          {"sunrise-3.ogg", "Bright Sky", 30, 329.6}}},
        {id + ".pack.birds",
         "birds of morning",
         "Awake",
         "regular",
         4,
         {{"birds-1.ogg", "Meadow", 21, 392},
          {"birds-2.ogg", "Orchard", 27, 349.2},
          {"birds-3.ogg", "Garden", 34, 440}}},
    };
}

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
    if (!out)
        return Error("write " + path.string());
    return {};
}

} // namespace

foundation::Result<void> ContentTree::write(const fs::path& root) {
    const std::string base = baseUrlMark;
    const std::string id = bundleIdentifier;
    for (const char* folder : {"catalogue", "archives", "images"})
        fs::create_directories(root / folder);
    fs::path previews = root / fs::path(SoundManager::previewsPath).relative_path();
    fs::create_directories(previews);
    fs::path scratch = root / "scratch";
    fs::create_directories(scratch);

    Array productsInfo;
    Array packetsProducts;
    std::vector<std::string> musicIds;
    // A pack's tracks, their previews and its archive (with a nested folder of notes).
    auto writePack = [&](const std::string& packId,
                         const std::vector<Track>& tracks) -> foundation::Result<void> {
        std::vector<std::pair<std::string, std::string>> members;
        for (const Track& track : tracks) {
            if (auto written = writeOgg(scratch / track.name, pad(track, track.seconds)); !written)
                return written;
            if (auto written = writeOgg(previews / ("trimmed_" + track.name), pad(track, 8)); !written)
                return written;
            members.emplace_back(track.name, readAll(scratch / track.name));
        }
        members.emplace_back("extras/notes/about.txt", "Tracks of " + packId + "\n");
        return writeZip(root / "archives" / (packId + ".zip"), members);
    };
    for (const Pack& pack : packs()) {
        if (auto written = writePack(pack.id, pack.tracks); !written)
            return written;
        if (auto written = writePicture(root / "images", pack.id); !written)
            return written;
        musicIds.push_back(pack.id);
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
                                             {"image-local", "pack-" + pack.name + ".png"},
                                             {"tracks", trackEntries(pack.tracks, base)}});
    }
    Array members;
    for (const auto& member : musicIds)
        members.push_back(member);
    const std::string allMusic = id + ".allmusic";
    productsInfo.push_back(Dictionary{{"id", allMusic}, {"enabled", true}});
    packetsProducts.push_back(Dictionary{{"id", allMusic},
                                         {"name", "All Music"},
                                         {"type", "union"},
                                         {"bank-type", "regular"},
                                         {"items", members},
                                         {"image-link", base + "/images/" + musicIds[0] + ".png"}});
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
    const char* bonusSuffixes[] = {".relaxpack_1", ".relaxpack_2", ".bonuspack_1", ".bonuspack_2",
                                   ".bonuspack_3", ".bonuspack_4", ".bonuspack_5"};
    const char* reasons[] = {"facebook", "twitter", "rate", "share", "invite", "video", "offer"};
    for (int i = 0; i < 7; ++i) {
        std::string bonusId = id + bonusSuffixes[i];
        std::vector<Track> tracks = {{"bonus-" + std::to_string(i + 1) + ".ogg",
                                      std::string("Bonus ") + reasons[i], 20.0 + i, 174.6 + 20 * i}};
        if (auto written = writePack(bonusId, tracks); !written)
            return written;
        bonusItems.push_back(Dictionary{{"id", bonusId},
                                        {"reason", reasons[i]},
                                        {"archive-link", base + "/archives/" + bonusId + ".zip"},
                                        {"tracks", trackEntries(tracks, base)}});
    }
    if (auto written = writePicture(root / "images", "top"); !written)
        return written;
    fs::remove_all(scratch);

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
    if (auto written = writeJson(root / "catalogue" / "products_info.json", products); !written)
        return written;
    return writeJson(root / "catalogue" / "packets_info.json", packets);
}

foundation::Result<void> ContentTree::writeExtraPack(const fs::path& root, int megabytes) {
    std::mt19937 random(7);
    std::string data(static_cast<std::size_t>(megabytes) * 1024 * 1024, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random());
    fs::create_directories(root / "archives");
    return writeZip(root / "archives" / "extra.zip", {{"extra.bin", data}}, true);
}

} // namespace orvelle
