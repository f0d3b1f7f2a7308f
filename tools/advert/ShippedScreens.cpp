// Writes the list of the promotional screens the bundle ships ("screens.kras", the more-apps
// page's set until the advert service sends one): three screens about the program itself,
// whose pictures orvelle-promotion-images draws into "screens/ipad". They link nowhere.
//
//   orvelle-shipped-screens OUTPUT_FILE

#include "advert/records/KRASScreen.h"
#include "platform/foundation/KeyedArchiver.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvelle-shipped-screens OUTPUT_FILE\n");
        return 2;
    }
    struct Shipped {
        const char* id;
        const char* title;
        const char* text;
    };
    const Shipped shipped[] = {
        {"orvelle_night", "Sleep, watched over",
         "Orvelle listens to your night and wakes you gently at the lightest moment before your alarm."},
        {"orvelle_sounds", "Sounds to fall asleep and wake to",
         "Lull yourself to sleep with calm sounds and wake to a melody that rises slowly."},
        {"orvelle_chart", "Your nights at a glance",
         "See how deeply you slept, hear what woke you and compare your nights month by month."},
    };
    foundation::Array list;
    for (const Shipped& entry : shipped) {
        auto screen = std::make_shared<advert::KRASScreen>();
        std::string id = entry.id;
        screen->setScreenId(id);
        screen->setTitle(std::string(entry.title));
        screen->setText(std::string(entry.text));
        screen->setIcon(id + "_icon.png");
        screen->setPortrait(id + "_portrait.png");
        screen->setLandscape(id + "_landscape.png");
        list.emplace_back(std::move(screen));
    }
    std::filesystem::path output = argv[1];
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    if (auto written = foundation::KeyedArchiver::writeFile(list, output, "root", 0644); !written) {
        std::fprintf(stderr, "orvelle-shipped-screens: %s\n", written.error().message().c_str());
        return 1;
    }
    return 0;
}
