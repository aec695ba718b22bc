/*
 * Copies archive bytes into and out of vectors, checking the range first so that a refused call
 * changes nothing.
 */
#include "tests/support/dw_ara_archive.h"

#include <cstring>

namespace dwtest {

bool MemoryArchiveWriter::writeBytesToArchive(juce::int64 position, std::size_t length, const void* buffer) {
  const auto start = static_cast<std::size_t>(position);
  // With fail_at 10, four bytes at 6 still fit, but four at 7 are refused.
  if (position < 0 || start + length > fail_at) return false;
  // Only ever grows, so rewriting an earlier position keeps what follows it.
  if (bytes.size() < start + length) bytes.resize(start + length);
  std::memcpy(bytes.data() + start, buffer, length);
  return true;
}

bool MemoryArchiveReader::readBytesFromArchive(juce::int64 position, std::size_t length, void* buffer) {
  const auto start = static_cast<std::size_t>(position);
  if (position < 0 || start + length > bytes.size() || start + length > fail_at) return false;
  std::memcpy(buffer, bytes.data() + start, length);
  return true;
}

void AppendInt64(std::vector<std::uint8_t>& bytes, std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // Lowest byte first: 258 becomes 2, 1 and six zeros.
  for (int shift = 0; shift < 64; shift += 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

}  // namespace dwtest
