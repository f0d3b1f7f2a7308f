#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Image;
class View;
} // namespace ui

namespace packs {

class InappItem;

// Fills any view of the pack screens from a content item: its subviews tagged 1001 to 1010
// get the item's catalogue texts, picture, download size, state text, action button and
// progress; a missing tag is skipped. Also the fade of the screens' busy indicators. Keeps
// no state. Main thread only.
class InappItemDataShown {
public:
    enum Tag {
        nameTag = 1001,                 // label: "name"
        descriptionTag = 1002,          // label: "description"
        shortDescriptionTag = 1003,     // label: "description-short" and the download size
        actionButtonTag = 1004,         // button: download, retry
        actionLabelTag = 1005,          // label: the action on row-style views
        imageTag = 1006,                // image view: the item's picture
        progressTag = 1007,             // label: the download's percentage
        descriptionScrollTag = 1008,    // scroll view around the description
        stateTag = 1009,                // label: the state text
        plainShortDescriptionTag = 1010 // label: "description-short" alone
    };

    // What the routine shows of an item.
    struct ItemData {
        std::string name;
        std::string description;
        std::string shortDescription;
        std::int64_t contentSize = 0; // bytes; below 1 while unknown
        int state = 0;                // InappItem::State
        bool downloading = false;
        double progress = -1;
        std::shared_ptr<ui::Image> image;
    };

    // Fills view from item (detailed: a full details view, else a row, tab or header) and
    // answers whether the item is downloading. Starts the item's picture download when the
    // picture is not cached yet and its size request while the size is unknown.
    static bool updateDataItem(InappItem& item, ui::View& view, bool isDetailedScreen);
    // The item's data, starting those requests.
    static ItemData dataOfItem(InappItem& item);
    // Fills view from data; answers data.downloading.
    static bool showData(const ItemData& data, ui::View& view, bool isDetailedScreen);

    // " (12.35 MB)" for 12345678 bytes, in the C locale.
    static std::string sizeText(std::int64_t bytes);
    // "99%" for 0.999: the whole percent below the progress, in the C locale.
    static std::string progressText(double progress);
    // The localised state text for 2 to 6 (downloading, unpacking, installed, retry,
    // download); empty for any other state.
    static std::string stateText(int state);
    // The bundle's picture named by "image-local" when that is a plain file name, else null.
    static std::shared_ptr<ui::Image> localImage(const std::string& name);

    // The busy indicators' fade: in over 0.1 s from transparent unless already opaque (the
    // indicator turns meanwhile); out over 0.1 s unless already transparent.
    static void showBusyView(ui::View* busyView);
    static void hideBusyView(ui::View* busyView);
    // show when busy, else hide.
    static void fadeBusyView(ui::View* busyView, bool busy);
};

} // namespace packs
