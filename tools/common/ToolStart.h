#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "tools/common/ToolOptions.h"

#include <functional>
#include <ostream>
#include <string>

namespace tool_support {

// A tool's start: its settings of the build into the environment (where the build settings
// read them), its home made and the sandbox set to it. The error says why the home could not
// be made.
foundation::Result<void> startInHome(const ToolOptions& options);

// Makes the URL opener of that name (xdg, record or fail) the shared one, a recorded address
// going to onRecord.
void useOpener(const std::string& name, std::function<void(const std::string& url)> onRecord);

// One line of JSON on out, flushed.
void printLine(std::ostream& out, const foundation::Dictionary& line);

} // namespace tool_support
