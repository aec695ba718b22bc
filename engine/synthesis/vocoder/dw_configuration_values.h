#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/dw_configuration.h"

namespace dwsinger2 {

// Number settings of a voice or synthesizer configuration. Values are blank-trimmed; text that is not a
// number reads as 0.

// Absent or empty reads as 0.
std::uint64_t GetUnsignedValue(const Configuration& configuration, const std::string& key);
// Absent or empty keeps `out`, the caller's default.
void GetValueWhenPresent(const Configuration& configuration, const std::string& key, std::uint64_t& out);
void GetValueWhenPresent(const Configuration& configuration, const std::string& key, double& out);

}  // namespace dwsinger2
