#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace social {

class KRTabBarItem;

// The bar of the custom tab bar controller: its items side by side from the left edge, each
// as large as its normal background picture (60 x 44 without one). Main thread only.
class KRTabBar : public ui::View {
public:
    explicit KRTabBar(std::vector<std::shared_ptr<KRTabBarItem>> items);

    const std::vector<std::shared_ptr<KRTabBarItem>>& items() const { return m_items; }

private:
    std::vector<std::shared_ptr<KRTabBarItem>> m_items;
};

} // namespace social
