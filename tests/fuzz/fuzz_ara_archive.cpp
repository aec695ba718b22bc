// A document archive handed back by a host, read as the effect's restore reads it: the stored count, then per
// entry a 64-bit length, checked against what is left and the largest state, and that many bytes, which go
// through the checked value-tree reader. The host may misreport the archive's size and refuse reads.
//
// Input: a first byte of host behaviour, then (bit 0) the size the host claims as 8 little-endian bytes,
// (bit 1) the byte from which on the host refuses reads as 2 bytes, (bit 2) a position the stream is moved to
// after the walk as 8 bytes; the rest is the archive.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/checked_value_tree_reader.h"
#include "effect/ara/vocetta_document_controller.h"
#include "app/ara/ara_archive.h"

namespace {

// As many editor renderers as a large document has; the restore reads no more entries than it has renderers.
constexpr juce::int64 MAX_ENTRIES = 64;

class FuzzedHostReader : public dwara::ARAArchiveReader {
 public:
  FuzzedHostReader(const std::uint8_t* bytes, std::size_t size, juce::int64 claimed, std::size_t refuseFrom)
      : bytes_(bytes), size_(size), claimed_(claimed), refuse_from_(refuseFrom) {}

  juce::int64 getArchiveSize() const override { return claimed_; }

  bool readBytesFromArchive(juce::int64 position, std::size_t length, void* buffer) override {
    // A plug-in asks only for bytes inside the size the host gave it.
    if (position < 0 || length == 0 || position > claimed_ || static_cast<juce::int64>(length) > claimed_ - position)
      std::abort();
    const auto start = static_cast<std::size_t>(position);
    if (start > size_ || length > size_ - start || start + length > refuse_from_) return false;
    std::memcpy(buffer, bytes_ + start, length);
    return true;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  juce::int64 claimed_;
  std::size_t refuse_from_;
};

class Header {
 public:
  Header(const std::uint8_t*& data, std::size_t& size) : data_(data), size_(size) {}

  std::uint64_t Take(std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes && size_ > 0; ++i, ++data_, --size_) value |= std::uint64_t{*data_} << (8 * i);
    return value;
  }

 private:
  const std::uint8_t*& data_;
  std::size_t& size_;
};

// Where the stream may stand: never before the start, never past the end of a non-negative size.
void CheckPosition(dwara::ARAInputStream& stream) {
  const juce::int64 position = stream.getPosition();
  if (position < 0 || position > std::max<juce::int64>(stream.getTotalLength(), 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Header header(data, size);
  const auto behaviour = static_cast<unsigned>(header.Take(1));
  const juce::int64 claimed =
      (behaviour & 1U) ? static_cast<juce::int64>(header.Take(8)) : static_cast<juce::int64>(size);
  const std::size_t refuseFrom =
      (behaviour & 2U) ? static_cast<std::size_t>(header.Take(2)) : std::numeric_limits<std::size_t>::max();
  const juce::int64 moveTo = (behaviour & 4U) ? static_cast<juce::int64>(header.Take(8)) : 0;

  FuzzedHostReader reader(data, size, claimed, refuseFrom);
  dwara::ARAInputStream input(reader);
  const juce::int64 count = std::min(input.readInt64(), MAX_ENTRIES);
  for (juce::int64 i = 0; i < count; ++i) {
    CheckPosition(input);
    const juce::int64 length = input.getTotalLength() - input.getPosition() >= 8 ? input.readInt64() : -1;
    if (length < 0 || length > VocettaDocumentController::MAX_ARCHIVED_STATE_SIZE ||
        length > input.getTotalLength() - input.getPosition()) {
      break;
    }
    juce::MemoryBlock blob;
    if (length > 0 && input.readIntoMemoryBlock(blob, static_cast<ssize_t>(length)) != static_cast<size_t>(length))
      break;
    const juce::ValueTree tree = ReadCheckedValueTree(blob);
    static_cast<void>(tree.getNumChildren());
  }
  CheckPosition(input);
  if (behaviour & 4U) {
    input.setPosition(moveTo);
    CheckPosition(input);
    static_cast<void>(input.readInt64());
    CheckPosition(input);
  }
  return 0;
}
