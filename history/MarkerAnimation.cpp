/*
 * Advances the tree of sound markers by one frame and returns the sprites to draw. The list holds
 * the nodes now shown; a node with room is replaced by its two children, and children without room
 * slide together until their parent takes their place. Each node's animation counter carries the
 * progress between calls: negative while splitting, positive while merging, 0 at rest. Only
 * pointers enter and leave the list; no node is created or deleted.
 */
#include "history/MarkerAnimation.h"

#include <algorithm>

namespace orvelle {

namespace {

constexpr std::int32_t Frames = 10;
constexpr std::int32_t Margin = 20;

// p + (q - p) * k / 10 in integers.
std::int32_t between(std::int32_t p, std::int32_t q, std::int32_t k) {
    // The 64-bit difference keeps the product from overflowing. From 100 to 200, step 3 gives 130
    // and step 10 lands exactly on 200.
    return std::int32_t(p + (std::int64_t(q) - p) * k / Frames);
}

} // namespace

std::vector<MarkerSprite> animateMarkers(std::vector<SoundEventGraphItem*>& list,
                                         const SoundEventGraphItem* root, const GraphViewport& viewport,
                                         double scale, const SoundEventInfo* playing) {
    std::vector<MarkerSprite> sprites;
    if (!(viewport.zoom > 0))
        return sprites;
    double pixelsPerSecond = 1 / viewport.zoom;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SoundEventGraphItem* node = list[i];
        // Only a node at rest may split or merge, so a running slide finishes before it can
        // reverse.
        if (node->animation == 0) {
            if (node->canSplit(pixelsPerSecond, scale)) {
                SoundEventGraphItem* first = node->first();
                SoundEventGraphItem* second = node->second();
                list[i] = first;
                // The second child goes right after the first, so this same pass reaches it and
                // both start together.
                list.insert(list.begin() + std::ptrdiff_t(i) + 1, second);
                first->animation = second->animation = -1;
                node = first;
            } else if (node != root && node->parent() && !node->parent()->canSplit(pixelsPerSecond, scale)) {
                // Both children get the counter at once, to keep them in step on their way to the
                // parent.
                node->parent()->first()->animation = 1;
                node->parent()->second()->animation = 1;
            }
        }
        MarkerSprite sprite;
        sprite.stop = playing && node->haveItemInTree(*playing);
        std::int32_t ownX = viewport.soundEventDisplayX(node->x);
        bool mergedIntoParent = false;
        if (node->animation < 0 && node->parent()) {
            std::int32_t k = -node->animation;
            SoundEventGraphItem* parent = node->parent();
            sprite.x = between(viewport.soundEventDisplayX(parent->x), ownX, k);
            sprite.y = between(parent->y, node->y, k);
            // The counter runs from -1 to -10 and then to 0, so a split takes ten frames.
            node->animation = k >= Frames ? 0 : -(k + 1);
        } else if (node->animation > 0 && node->parent()) {
            std::int32_t k = node->animation;
            SoundEventGraphItem* parent = node->parent();
            sprite.x = between(ownX, viewport.soundEventDisplayX(parent->x), k);
            sprite.y = between(node->y, parent->y, k);
            node->animation = k >= Frames ? 0 : k + 1;
            mergedIntoParent = k >= Frames;
        } else {
            node->animation = 0;
            sprite.x = ownX;
            sprite.y = node->y;
        }
        // Tested after the counters have moved, so markers outside the view still finish their
        // slides.
        if (sprite.x > viewport.graphRect.x - Margin &&
            sprite.x < viewport.graphRect.x + viewport.graphRect.w + Margin)
            sprites.push_back(sprite);
        if (mergedIntoParent) {
            SoundEventGraphItem* parent = node->parent();
            // Cleared so that the children are at rest if the parent splits again.
            parent->first()->animation = parent->second()->animation = 0;
            list[i] = parent;
            // Erasing the sibling before the loop reaches it prevents a second sprite at the
            // parent's place in this frame.
            auto sibling = std::find(list.begin() + std::ptrdiff_t(i) + 1, list.end(), parent->second());
            if (sibling != list.end())
                list.erase(sibling);
            auto earlier = std::find(list.begin(), list.begin() + std::ptrdiff_t(i), parent->first());
            if (earlier != list.begin() + std::ptrdiff_t(i)) {
                list.erase(earlier);
                // The erase moved the parent down one place; stepping back keeps the loop from
                // skipping the next node. i is at least 1 here, since an earlier entry was found.
                --i;
            }
        }
    }
    return sprites;
}

} // namespace orvelle
