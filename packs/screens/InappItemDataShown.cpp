/*
 * Paints an item's catalogue texts, image, state and download progress into the tagged views of a
 * screen. updateDataItem() first collects a snapshot with dataOfItem(), which may also ask the
 * item for a missing image, and showData() then spreads it over the views. A tag a layout lacks is
 * skipped, so different screens share the one routine. Inside showData() the state label's alpha
 * is settled first and the other texts take theirs from it. The returned flag lets the caller
 * choose between showing and hiding its busy view, whose fades are here too.
 */
#include "packs/screens/InappItemDataShown.h"

#include "core/localization/Localization.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "platform/foundation/FileName.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <charconv>
#include <cmath>

namespace packs {

namespace {

using Catalogue = NWPurchasesManager;

constexpr double busyFadeDuration = 0.1;
// The description is measured up to this height inside its scroll view.
constexpr double descriptionHeightBound = 10000;
// A left-aligned action button keeps its title this far from its left edge.
constexpr double actionTitleInset = 40;

std::string entryText(const InappItem& item, const char* key) {
    const std::string* text = item.additionalInfoDictionary()[key].string();
    return text ? *text : std::string();
}

template <typename T>
T* tagged(ui::View& view, int tag) {
    return dynamic_cast<T*>(view.viewWithTag(tag));
}

void setText(ui::View& view, int tag, const std::string& text) {
    if (auto* label = tagged<ui::Label>(view, tag))
        label->setText(text);
}

void setAlpha(ui::View& view, int tag, double alpha) {
    if (ui::View* shown = view.viewWithTag(tag))
        shown->setAlpha(alpha);
}

// A missing view counts as transparent: without a state label the action text is then fully shown.
double alphaOf(ui::View& view, int tag) {
    ui::View* shown = view.viewWithTag(tag);
    return shown ? shown->alpha() : 0;
}

void showDescription(ui::View& view, const std::string& description) {
    auto* label = tagged<ui::Label>(view, InappItemDataShown::descriptionTag);
    if (!label)
        return;
    // Compared before the text is set, or it would match on every call.
    const bool sameText = label->text() == description;
    label->setText(description);
    auto* scroll = tagged<ui::ScrollView>(view, InappItemDataShown::descriptionScrollTag);
    if (!scroll)
        return;
    // Measured already for this text at this width (a new width changes the label's size
    // away from the content size): the routine runs on every progress report of a download.
    if (sameText && label->numberOfLines() == 0 && scroll->contentSize() == label->frame().size)
        return;
    // The label keeps its width and takes the height of its whole text.
    ui::Rect frame = label->frame();
    ui::Size text = label->font().sizeOfText(description, frame.width());
    // Zero lifts the line limit and also marks the label as measured for the early return above.
    label->setNumberOfLines(0);
    // A text 450 high at width 280 makes both the label and the scroll content 280 by 450, the
    // equality that the early return tests.
    label->setFrame(
        {frame.origin.x, frame.origin.y, frame.width(), std::min(text.height, descriptionHeightBound)});
    scroll->setContentSize(label->frame().size);
}

} // namespace

// Counts a megabyte as 1,000,000 bytes: 12345678 becomes " (12.35 MB)". The leading space lets it
// follow the description directly. Even the largest 64-bit size has 13 digits before the point, so
// the buffer holds any value.
std::string InappItemDataShown::sizeText(std::int64_t bytes) {
    char digits[64];
    auto end =
        std::to_chars(digits, digits + sizeof digits, double(bytes) / 1000000.0, std::chars_format::fixed, 2);
    return " (" + std::string(digits, end.ptr) + " MB)";
}

// Rounds down, so 0.999 gives 99% and a running download does not claim 100%.
std::string InappItemDataShown::progressText(double progress) {
    return std::to_string(int(std::floor(progress * 100))) + "%";
}

// Failed and ready items get the text of the action on offer, the other known states the text of
// what is going on; an unknown state gives an empty string.
std::string InappItemDataShown::stateText(int state) {
    const char* key = nullptr;
    switch (state) {
    case InappItem::stateDownloading:
        key = "_Loc_Downloading";
        break;
    case InappItem::stateUnpacking:
        key = "_Loc_Unpacking";
        break;
    case InappItem::stateInstalled:
        key = "_Loc_Installed";
        break;
    case InappItem::stateFailed:
        key = "_Loc_Retry";
        break;
    case InappItem::stateReady:
        key = "_Loc_Download";
        break;
    default:
        return {};
    }
    return orvelle::Localization::Instance().localizationForKey(key);
}

std::shared_ptr<ui::Image> InappItemDataShown::localImage(const std::string& name) {
    // The name comes from catalogue data; only a plain file name goes on to the image lookup, not
    // a path.
    if (name.empty() || !foundation::isPlainFileName(name))
        return nullptr;
    return ui::Image::named(name);
}

InappItemDataShown::ItemData InappItemDataShown::dataOfItem(InappItem& item) {
    ItemData data;
    data.name = entryText(item, Catalogue::NWPurchasesManagerProductInfoNameKey);
    data.description = entryText(item, Catalogue::NWPurchasesManagerProductInfoDescriptionKey);
    data.shortDescription = entryText(item, Catalogue::NWPurchasesManagerProductInfoShortDescriptionKey);
    const std::string link = entryText(item, Catalogue::NWPurchasesManagerProductInfoImageLinkKey);
    data.image = link.empty() ? nullptr : item.getImageForURL(link);
    // The local image stands in while the linked one is not at hand, and the link is asked for
    // again on each pass until getImageForURL() returns an image.
    if (!data.image) {
        data.image = localImage(entryText(item, Catalogue::NWPurchasesManagerProductInfoImageLocalKey));
        item.asyncDowloadImageFromURL(link);
    }
    data.contentSize = item.contentSize(); // asks for the size while it is unknown
    data.state = item.state();
    data.downloading = item.haveAsyncReqests();
    data.progress = item.asyncRequestProgress();
    return data;
}

bool InappItemDataShown::updateDataItem(InappItem& item, ui::View& view, bool isDetailedScreen) {
    return showData(dataOfItem(item), view, isDetailedScreen);
}

bool InappItemDataShown::showData(const ItemData& data, ui::View& view, bool isDetailedScreen) {
    if (auto* image = tagged<ui::ImageView>(view, imageTag))
        image->setImage(data.image);
    setText(view, nameTag, data.name);
    showDescription(view, data.description);
    // A size below 1 is one not known yet, and the text then goes without it.
    setText(view, shortDescriptionTag,
            data.contentSize >= 1 ? data.shortDescription + sizeText(data.contentSize)
                                  : data.shortDescription);

    // Each view gets its final look once: the routine runs on every progress report of a
    // download, and a setter given what a view shows already repaints nothing.
    auto* button = tagged<ui::Button>(view, actionButtonTag);
    const std::string text = stateText(data.state);
    const bool offersAction = data.state == InappItem::stateFailed || data.state == InappItem::stateReady;
    if (button) {
        button->setAlpha(offersAction ? 1 : 0);
        button->setContentHorizontalAlignment(offersAction ? ui::ContentHorizontalAlignment::Center
                                                           : ui::ContentHorizontalAlignment::Left);
        button->setTitleEdgeInsets(offersAction ? ui::EdgeInsets{}
                                                : ui::EdgeInsets{0, actionTitleInset, 0, 0});
    }
    // An action hides the state text where a button shows it; without a button the state
    // label keeps its last text.
    setAlpha(view, stateTag, offersAction && button ? 0 : 1);

    switch (data.state) {
    case InappItem::stateDownloading:
    case InappItem::stateUnpacking:
    case InappItem::stateInstalled:
        setText(view, stateTag, text);
        setText(view, actionLabelTag, text);
        break;
    case InappItem::stateFailed:
    case InappItem::stateReady:
        // The detailed screen writes the action on the button itself and empties the label, so
        // that it does not appear twice; elsewhere the label carries it.
        if (isDetailedScreen) {
            if (button)
                button->setTitle(text);
            setText(view, actionLabelTag, "");
        } else {
            setText(view, actionLabelTag, text);
        }
        break;
    default:
        break;
    }
    setText(view, plainShortDescriptionTag, data.shortDescription);

    // A state text hides the action text, and the action text the short description.
    const double actionAlpha = 1 - alphaOf(view, stateTag);
    // These three share one alpha. A ready item with a button has its state label at 0, so they
    // show at 1; while downloading, a state label is at 1 and they vanish.
    setAlpha(view, actionLabelTag, actionAlpha);
    setAlpha(view, shortDescriptionTag, actionAlpha);
    setAlpha(view, plainShortDescriptionTag, actionAlpha);

    // From 0 up to but not including 1: 0.5 shows 50%, while a negative or complete progress hides
    // the label.
    if (data.downloading && data.progress >= 0 && data.progress < 1) {
        setText(view, progressTag, progressText(data.progress));
        setAlpha(view, progressTag, 1);
    } else {
        setAlpha(view, progressTag, 0);
    }
    return data.downloading;
}

void InappItemDataShown::showBusyView(ui::View* busyView) {
    if (!busyView)
        return;
    if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(busyView))
        indicator->startAnimating();
    // Keeps a view already shown from dropping to 0 and fading in again on each progress report.
    if (busyView->alpha() == 1)
        return;
    busyView->setAlpha(0);
    ui::View::animate(busyFadeDuration, [busyView] { busyView->setAlpha(1); });
}

void InappItemDataShown::hideBusyView(ui::View* busyView) {
    if (!busyView || busyView->alpha() == 0)
        return;
    // The view may be gone when the fade ends, so the completion holds it weakly; for a lost view
    // the cast below gives null.
    std::weak_ptr<ui::View> weak = busyView->weak_from_this();
    ui::View::animate(
        busyFadeDuration, [busyView] { busyView->setAlpha(0); },
        [weak](bool finished) {
            auto view = weak.lock();
            auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(view.get());
            // A view shown again during the fade is back above 0 and keeps spinning.
            if (finished && indicator && indicator->alpha() == 0)
                indicator->stopAnimating();
        });
}

void InappItemDataShown::fadeBusyView(ui::View* busyView, bool busy) {
    if (busy)
        showBusyView(busyView);
    else
        hideBusyView(busyView);
}

} // namespace packs
