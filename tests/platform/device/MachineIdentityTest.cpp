/*
 * Checks two sources of machine identity, the id read from a file and the hardware address of a
 * network interface, mainly for how they report that there is nothing to give.
 */
#include "platform/device/HardwareAddress.h"
#include "platform/device/MachineId.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using device::HardwareAddress;
using device::MachineId;

namespace {

TEST(MachineId, ReadsTheFirstLineOrNothing) {
    testing_support::TemporaryDirectory folder;
    struct Case {
        const char* contents;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"0123456789abcdef0123456789abcdef\n", "0123456789abcdef0123456789abcdef"},
        {"  0123456789abcdef0123456789abcdef  \nsecond line\n", "0123456789abcdef0123456789abcdef"},
        {"\n", std::nullopt},
        {"", std::nullopt},
    };
    // Each round rewrites the same file. The stream is a temporary, closed at the end of its
    // statement, so the contents are on file before read() opens it. A blank first line counts as
    // no id, and surrounding spaces are dropped.
    for (const Case& entry : cases) {
        auto path = folder.path() / "machine-id";
        std::ofstream(path, std::ios::trunc) << entry.contents;
        EXPECT_EQ(MachineId::read(path), entry.expected) << entry.contents;
    }
    EXPECT_EQ(MachineId::read(folder.path() / "missing"), std::nullopt);
}

TEST(HardwareAddress, TellsAnUnknownInterfaceFromOneWithoutAnAddress) {
    auto unknown = HardwareAddress::ofInterface("no-such-if0");
    EXPECT_FALSE(unknown.address);
    EXPECT_EQ(unknown.failure, HardwareAddress::Failure::NoSuchInterface);
    EXPECT_EQ(HardwareAddress::ofInterface("").failure, HardwareAddress::Failure::NoSuchInterface);

    // The loopback interface is always there; its link-level address is six zero bytes.
    auto loopback = HardwareAddress::ofInterface("lo");
    ASSERT_TRUE(loopback.address);
    // An address of zeros is still an address: it is present and equals a value-initialised array,
    // unlike the unknown interface, which has none and gives a failure.
    EXPECT_EQ(*loopback.address, (std::array<std::uint8_t, 6>{}));
}

} // namespace
