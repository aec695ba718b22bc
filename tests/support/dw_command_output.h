#pragma once

#include <string>

namespace dwtest {

// The standard output of a shell command; empty when it cannot be started.
std::string CommandOutput(const std::string& command);

}  // namespace dwtest
