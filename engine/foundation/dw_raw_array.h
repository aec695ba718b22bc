#pragma once

#include <algorithm>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Raw arrays: the elements' binary forms back to back, without a count of their own.

// Reads `count` elements into `values`, replacing what it held. The vector grows slice by slice as the bytes
// arrive, so a count taken from a broken stream ends at the stream's end instead of first allocating the
// whole declared size.
template <StreamScalar T>
void ReadRawArray(IInputStream& stream, std::vector<T>& values, unsigned long long count) {
  constexpr unsigned long long SLICE_ELEMENTS = (1ULL << 20) / sizeof(T);
  values.clear();
  while (values.size() < count) {
    const unsigned long long done = values.size();
    const unsigned long long slice = std::min(count - done, SLICE_ELEMENTS);
    values.resize(done + slice);
    ByteArrayReader reader(reinterpret_cast<unsigned char*>(values.data() + done), slice * sizeof(T));
    stream >> reader;
  }
}

template <StreamScalar T>
void WriteRawArray(IOutputStream& stream, const std::vector<T>& values) {
  stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(values.data()), values.size() * sizeof(T));
}

}  // namespace dwsinger2
