/*
 * Points the Sandbox at the folder and away again in the destructor body, before m_directory
 * removes it.
 */
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/Sandbox.h"

namespace testing_support {

TemporaryHome::TemporaryHome() {
    foundation::Sandbox::setHome(m_directory.path());
}

TemporaryHome::~TemporaryHome() {
    foundation::Sandbox::setHome({});
}

} // namespace testing_support
