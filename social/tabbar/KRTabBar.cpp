/*
 * Places the items once, in the constructor, at a running x without gaps: pictures 80 and 100 wide
 * stand at 0 and 80. A picture changed later does not move them.
 */
#include "social/tabbar/KRTabBar.h"

#include "platform/ui/Image.h"
#include "social/tabbar/KRTabBarItem.h"

namespace social {

namespace {

constexpr ui::Size itemSizeWithoutPicture{60, 44};

} // namespace

KRTabBar::KRTabBar(std::vector<std::shared_ptr<KRTabBarItem>> items) : m_items(std::move(items)) {
    double x = 0;
    for (const auto& item : m_items) {
        auto picture = item->backgroundImage(ui::StateNormal);
        ui::Size size = picture ? picture->size() : itemSizeWithoutPicture;
        item->setFrame({x, 0, size.width, size.height});
        addSubview(item);
        x += size.width;
    }
}

} // namespace social
