#pragma once

#include <ios>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// A growable byte buffer with one position shared by reading and writing. Its stream form is
// its bytes with no count; FromStream loads everything a source has.
class MemoryStream : public IStreamReadable,
                     public IStreamWritable,
                     public IInputRandomAccessStream,
                     public IOutputRandomAccessStream {
 public:
  // Bytes asked of a source per read while loading, and the slack Reserve adds.
  static constexpr unsigned long LOAD_CHUNK = 1024000;

  MemoryStream() = default;

  // Replaces the content with what the source delivers until its first short read; position 0.
  IInputStream& FromStream(IInputStream& source) override;
  // Writes all content from offset 0, whatever the position.
  IOutputStream& ToStream(IOutputStream& sink) const override;

  unsigned long Read(unsigned char* buffer, unsigned long size) override;
  // Writes at the position, overwriting and extending; a position past the end leaves a zero-filled gap.
  unsigned long Write(const unsigned char* buffer, unsigned long size) override;
  // Accepts `beg` and `cur`; the target may lie past the end.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  unsigned long GetPosition() override { return position_; }

  // Length 0, position 0, capacity kept.
  void Clear();
  // Capacity of at least n bytes plus LOAD_CHUNK.
  void Reserve(unsigned long n);
  // Length n, new bytes zero; a position beyond n is pulled back to n.
  void Resize(unsigned long n);
  // Position 0, content kept.
  void ResetPointer() { position_ = 0; }
  const std::vector<unsigned char>& GetBuffer() const { return content_; }

 private:
  std::vector<unsigned char> content_;
  unsigned long position_ = 0;
};

// Reads the caller's bytes in place; they must outlive the stream.
class ConstMemoryStream : public IStreamWritable, public IInputRandomAccessStream {
 public:
  ConstMemoryStream(const unsigned char* data, unsigned long size) : data_(data), size_(size) {}

  // Writes all bytes from offset 0, whatever the position.
  IOutputStream& ToStream(IOutputStream& sink) const override;

  unsigned long Read(unsigned char* buffer, unsigned long size) override;
  // Accepts `beg` and `cur`; the target may lie past the end.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  unsigned long GetPosition() override { return position_; }

  void ResetPointer() { position_ = 0; }

 private:
  const unsigned char* data_;
  unsigned long size_;
  unsigned long position_ = 0;
};

}  // namespace dwsinger2
