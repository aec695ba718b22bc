/*
 * Unwraps a track's stored bytes, framed or plain, and has the checked reader turn them into a
 * tree.
 */
#include "standalone/audio/plugin_data.h"

#include <cstdint>
#include <cstring>

#include "app/services/checked_value_tree_reader.h"

namespace {

constexpr std::size_t kFrameHeaderSize = 48;
constexpr std::size_t kFrameCountOffset = 40;

}  // namespace

juce::ValueTree DecodePluginData(const juce::MemoryBlock& block) {
  const auto* bytes = static_cast<const std::uint8_t*>(block.getData());
  const std::size_t size = block.getSize();
  // The size test comes first, so memcmp never reads past a short block.
  if (size < 5 || std::memcmp(bytes, "VST3", 4) != 0) return ReadCheckedValueTree(bytes, size);
  if (size <= kFrameHeaderSize) return {};
  std::uint64_t count = 0;
  // Lowest byte first: 0x10, 0x01 and six zeros give 16 + 256 = 272.
  for (std::size_t i = 0; i < 8; ++i) count |= static_cast<std::uint64_t>(bytes[kFrameCountOffset + i]) << (8 * i);
  const std::size_t payload = size - kFrameHeaderSize;
  return ReadCheckedValueTree(bytes + kFrameHeaderSize, count < payload ? static_cast<std::size_t>(count) : payload);
}
