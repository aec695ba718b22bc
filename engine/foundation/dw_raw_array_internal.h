#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2::detail {

// Reads `count` raw little-endian elements. The vector grows block by block as the bytes arrive, so a
// count larger than the stream holds fails at the stream's end instead of sizing one huge allocation.
template <typename T>
void ReadRawArray(IInputStream& stream, std::vector<T>& target, std::uint64_t count) {
  constexpr std::uint64_t BLOCK_ELEMENTS = (std::uint64_t{1} << 20) / sizeof(T);
  target.clear();
  while (target.size() < count) {
    const std::uint64_t start = target.size();
    const std::uint64_t n = std::min(count - start, BLOCK_ELEMENTS);
    target.resize(start + n);
    ByteArrayReader reader(reinterpret_cast<unsigned char*>(target.data() + start), n * sizeof(T));
    stream >> reader;
  }
}

template <typename T>
void WriteRawArray(IOutputStream& stream, const std::vector<T>& source) {
  if (!source.empty()) {
    stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(source.data()), source.size() * sizeof(T));
  }
}

}  // namespace dwsinger2::detail
