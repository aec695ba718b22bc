#pragma once

// The host's side of a document archive for tests: bytes kept in memory, a writer and a reader that can be made
// to fail at any byte, and a progress display that records what it is shown.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/ara/ara_archive.h"

namespace dwtest {

// An archive the host writes into memory. A write that would reach byte `fail_at` is refused whole.
class MemoryArchiveWriter : public dwara::ARAArchiveWriter {
 public:
  bool writeBytesToArchive(juce::int64 position, std::size_t length, const void* buffer) override;

  std::vector<std::uint8_t> bytes;
  std::size_t fail_at = std::numeric_limits<std::size_t>::max();
};

// An archive the host reads from memory. A read that would reach byte `fail_at` is refused whole.
class MemoryArchiveReader : public dwara::ARAArchiveReader {
 public:
  explicit MemoryArchiveReader(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}

  juce::int64 getArchiveSize() const override { return static_cast<juce::int64>(bytes.size()); }
  bool readBytesFromArchive(juce::int64 position, std::size_t length, void* buffer) override;

  std::vector<std::uint8_t> bytes;
  std::size_t fail_at = std::numeric_limits<std::size_t>::max();
};

// The host's progress display.
class RecordingArchivingController : public dwara::ARAArchivingController {
 public:
  void notifyDocumentArchivingProgress(float value) override { archiving.push_back(value); }
  void notifyDocumentUnarchivingProgress(float value) override { unarchiving.push_back(value); }

  std::vector<float> archiving;
  std::vector<float> unarchiving;
};

// `value` as 8 little-endian bytes appended to `bytes`, as the archive keeps counts and lengths.
void AppendInt64(std::vector<std::uint8_t>& bytes, std::int64_t value);

}  // namespace dwtest
