#include "engine/foundation/dw_streamable_string_list.h"

#include <algorithm>
#include <stdexcept>

namespace dwsinger2 {

namespace {

const char* const INVALID_FORMAT = "Failed to read string list. Invalid format.";

// Every string must lie inside the buffer and end with its NUL, so that GetString and PopBack never
// leave the buffer: the first string starts the buffer, each offset lies inside it and after its
// predecessor, each string starts right after a NUL and the buffer ends in one. Each offset is
// checked before the buffer is read at it.
void CheckLayout(const std::vector<uint64_t>& offsets, const std::vector<unsigned char>& buffer) {
  if (offsets.front() != 0) {
    throw StreamException("Failed to read string list: string 0 starts at offset " + std::to_string(offsets.front()) +
                          " instead of 0");
  }
  for (size_t i = 1; i < offsets.size(); ++i) {
    if (offsets[i] >= buffer.size()) {
      throw StreamException("Failed to read string list: offset " + std::to_string(offsets[i]) + " of string " +
                            std::to_string(i) + " lies beyond the " + std::to_string(buffer.size()) +
                            " bytes of the buffer");
    }
    if (offsets[i] <= offsets[i - 1] || buffer[offsets[i] - 1] != '\0') {
      throw StreamException("Failed to read string list: offset " + std::to_string(offsets[i]) + " of string " +
                            std::to_string(i) + " does not follow the end of string " + std::to_string(i - 1));
    }
  }
  if (buffer.back() != '\0') throw StreamException("Failed to read string list: the buffer does not end with NUL");
}

}  // namespace

void StreamableStringList::Clear() {
  offsets_.clear();
  buffer_.clear();
}

size_t StreamableStringList::PushBack(const std::string& s) {
  offsets_.push_back(buffer_.size());
  buffer_.insert(buffer_.end(), s.begin(), s.end());
  buffer_.push_back('\0');
  return offsets_.size() - 1;
}

void StreamableStringList::PopBack() {
  if (offsets_.empty()) return;
  buffer_.resize(static_cast<size_t>(offsets_.back()));
  offsets_.pop_back();
}

const char* StreamableStringList::GetString(size_t index) const {
  if (index >= offsets_.size()) throw std::out_of_range("StreamableStringList::GetString() Index is out of range.");
  return reinterpret_cast<const char*>(buffer_.data() + offsets_[index]);
}

IInputStream& StreamableStringList::FromStream(IInputStream& stream) {
  Clear();
  unsigned long long count = 0;
  unsigned long long bytes = 0;
  stream >> count >> bytes;
  if (count == 0 && bytes == 0) return stream;
  if (count == 0 || bytes == 0) throw StreamException(INVALID_FORMAT);
  // Each string takes at least its NUL byte.
  if (count > bytes) {
    throw StreamException("Failed to read string list: count " + std::to_string(count) + " exceeds the " +
                          std::to_string(bytes) + " bytes of the buffer");
  }
  std::vector<uint64_t> offsets = ReadArray<uint64_t>(stream, count);
  std::vector<unsigned char> buffer = ReadArray<unsigned char>(stream, bytes);
  if (offsets.back() >= bytes) throw StreamException(INVALID_FORMAT);
  CheckLayout(offsets, buffer);
  offsets_ = std::move(offsets);
  buffer_ = std::move(buffer);
  return stream;
}

IOutputStream& StreamableStringList::ToStream(IOutputStream& stream) const {
  stream << static_cast<unsigned long long>(offsets_.size()) << static_cast<unsigned long long>(buffer_.size());
  if (!offsets_.empty()) {
    stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(offsets_.data()),
                              offsets_.size() * sizeof(uint64_t));
  }
  if (!buffer_.empty()) stream << ByteArrayWriter(buffer_.data(), buffer_.size());
  return stream;
}

}  // namespace dwsinger2
