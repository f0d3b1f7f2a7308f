/*
 * Registers factories under names through static calls and checks what the registry makes from
 * those names. A factory stored by registerControllerClass or registerDelegateClass runs when
 * makeController or makeDelegate is given the same name. No registry object exists to reset, so
 * registrations outlast the statement that makes them, and the names carry a prefix of their own.
 */
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The number tells which factory made the object, so a replaced factory can be told from the
// first.
struct NamedDelegate : ApplicationDelegate {
    explicit NamedDelegate(int number) : generation(number) {}
    int generation;
};

} // namespace

TEST(ControllerRegistryTest, MakesRegisteredClassesByNameAndNothingForOthers) {
    ControllerRegistry::registerControllerClass(
        "RegistryTestScreen", [] { return std::make_shared<ViewController>("RegistryTestScreen"); });
    ControllerRegistry::registerDelegateClass("RegistryTestDelegate",
                                              [] { return std::make_unique<NamedDelegate>(1); });

    auto first = ControllerRegistry::makeController("RegistryTestScreen");
    auto second = ControllerRegistry::makeController("RegistryTestScreen");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second); // a new object each time
    EXPECT_EQ(first->className(), "RegistryTestScreen");
    EXPECT_NE(ControllerRegistry::makeDelegate("RegistryTestDelegate"), nullptr);

    // Controller and delegate names are separate, and unknown names make nothing.
    EXPECT_EQ(ControllerRegistry::makeDelegate("RegistryTestScreen"), nullptr);
    EXPECT_EQ(ControllerRegistry::makeController("RegistryTestDelegate"), nullptr);
    // Lookup is by exact spelling, so a difference in case alone finds nothing.
    EXPECT_EQ(ControllerRegistry::makeController("registrytestscreen"), nullptr);
    EXPECT_EQ(ControllerRegistry::makeController(""), nullptr);

    // Registering a name again replaces its factory.
    ControllerRegistry::registerDelegateClass("RegistryTestDelegate",
                                              [] { return std::make_unique<NamedDelegate>(2); });
    auto delegate = ControllerRegistry::makeDelegate("RegistryTestDelegate");
    ASSERT_NE(delegate, nullptr);
    // The downcast holds because both factories registered under this name make a NamedDelegate.
    EXPECT_EQ(static_cast<NamedDelegate&>(*delegate).generation, 2);
}
