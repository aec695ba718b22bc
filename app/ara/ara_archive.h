#pragma once

// The document archive as a plug-in sees it: the host's archive reader and writer behind JUCE-style streams that
// remember a failed transfer, and the host's progress display for storing and restoring.

#include <algorithm>
#include <cstddef>

#include <juce_core/juce_core.h>

namespace dwara {

// The host's archive being written. Bytes go to `position`; false when the host could not take them.
class ARAArchiveWriter {
 public:
  virtual ~ARAArchiveWriter() = default;
  virtual bool writeBytesToArchive(juce::int64 position, std::size_t length, const void* buffer) = 0;
};

// The host's archive being read. False when the host could not deliver the bytes.
class ARAArchiveReader {
 public:
  virtual ~ARAArchiveReader() = default;
  virtual juce::int64 getArchiveSize() const = 0;
  virtual bool readBytesFromArchive(juce::int64 position, std::size_t length, void* buffer) = 0;
};

// Where the host shows how far storing or restoring a document has come, each from 0 to 1.
class ARAArchivingController {
 public:
  virtual ~ARAArchivingController() = default;
  virtual void notifyDocumentArchivingProgress(float value) = 0;
  virtual void notifyDocumentUnarchivingProgress(float value) = 0;
};

// The host's choice of objects to store or restore; a null filter means all of them.
struct StoreObjectsFilter {};
struct RestoreObjectsFilter {};

// Writes into the host's archive. A refused write leaves the position where it was and marks the stream failed.
class ARAOutputStream : public juce::OutputStream {
 public:
  explicit ARAOutputStream(ARAArchiveWriter& writer) : writer_(writer) {}

  bool failed() const noexcept { return failure_; }

  juce::int64 getPosition() override { return position_; }
  // Moves the write position; the host's archive has no end to check against.
  bool setPosition(juce::int64 position) override;
  bool write(const void* data, std::size_t numBytes) override;
  void flush() override {}

 private:
  ARAArchiveWriter& writer_;
  juce::int64 position_ = 0;
  bool failure_ = false;
};

// Reads the host's archive. A read the host refuses delivers nothing and marks the stream failed; a read past
// the archive's end delivers what is left. A size the host reports below zero is an empty archive.
class ARAInputStream : public juce::InputStream {
 public:
  explicit ARAInputStream(ARAArchiveReader& reader)
      : reader_(reader), size_(std::max<juce::int64>(reader.getArchiveSize(), 0)) {}

  bool failed() const noexcept { return failure_; }

  juce::int64 getTotalLength() override { return size_; }
  bool isExhausted() override { return position_ >= size_; }
  int read(void* destBuffer, int maxBytesToRead) override;
  juce::int64 getPosition() override { return position_; }
  bool setPosition(juce::int64 position) override;

 private:
  ARAArchiveReader& reader_;
  const juce::int64 size_;
  juce::int64 position_ = 0;
  bool failure_ = false;
};

}  // namespace dwara
