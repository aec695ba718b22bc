#pragma once

#include <ios>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Writes a region of known length, scrambled, starting at the sink's current position. Every byte is
// written at its own stored place, so the sink must fill gaps (a MemoryStream does). The sink is moved
// on every write, so nothing else may use it meanwhile.
class StreamEncryptor : public IOutputRandomAccessStream {
 public:
  StreamEncryptor(IOutputRandomAccessStream& sink, unsigned long length);

  // Returns the bytes the sink accepted: a sink that refuses a byte ends the write there.
  unsigned long Write(const unsigned char* buffer, unsigned long size) override;
  // As StreamDecryptor::Seek.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  unsigned long GetPosition() override { return position_; }

  // Scrambles one byte for the current position and writes it at its stored place; the position does
  // not move. False when the position lies at or past the region's end or the sink refused the byte.
  bool SetByte(unsigned char plain);

 private:
  IOutputRandomAccessStream& sink_;
  unsigned long origin_;
  unsigned long length_;
  unsigned long position_ = 0;
};

}  // namespace dwsinger2
