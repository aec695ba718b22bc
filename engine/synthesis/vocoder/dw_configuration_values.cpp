/*
 * Reads numeric settings through one shared path: fetch, trim, then convert only if text remains.
 */
#include "engine/synthesis/vocoder/dw_configuration_values.h"

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {
namespace {

std::string GetTrimmed(const Configuration& configuration, const std::string& key) {
  std::string value = configuration.Get(key);
  return CutBlanks(value);
}

// The emptiness test follows the trimming, so a value of blanks alone counts as empty and leaves
// `out` untouched.
template <typename T>
void ReadWhenPresent(const Configuration& configuration, const std::string& key, T& out) {
  const std::string value = GetTrimmed(configuration, key);
  if (!value.empty()) out = FromStr<T>(value);
}

}  // namespace

std::uint64_t GetUnsignedValue(const Configuration& configuration, const std::string& key) {
  // This 0 is the result for an empty setting, because ReadWhenPresent() writes nothing then.
  std::uint64_t value = 0;
  ReadWhenPresent(configuration, key, value);
  return value;
}

void GetValueWhenPresent(const Configuration& configuration, const std::string& key, std::uint64_t& out) {
  ReadWhenPresent(configuration, key, out);
}

void GetValueWhenPresent(const Configuration& configuration, const std::string& key, double& out) {
  ReadWhenPresent(configuration, key, out);
}

}  // namespace dwsinger2
