#pragma once

#include <ios>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Reads a scrambled region of known length that starts at the source's current position, giving back
// the plain bytes. Seeking is free; each Read fetches its range with at most two positioned reads.
// The source is moved on every read, so nothing else may use it meanwhile.
class StreamDecryptor : public IInputRandomAccessStream {
 public:
  StreamDecryptor(IInputRandomAccessStream& source, unsigned long length);

  // Throws StreamException when the source ends inside the region.
  unsigned long Read(unsigned char* buffer, unsigned long size) override;
  // A target past the region length throws StreamException and stays set: reads give 0 until the
  // next valid seek. The length itself is a valid target.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  unsigned long GetPosition() override { return position_; }

  // The plain value of one stored byte for the current position; the position does not move.
  unsigned char DecryptByte(unsigned char stored) const;

 private:
  // Fills `target` with `size` stored bytes from region offset `offset`.
  void ReadStored(unsigned long offset, unsigned char* target, unsigned long size);

  IInputRandomAccessStream& source_;
  unsigned long origin_;
  unsigned long length_;
  unsigned long position_ = 0;
  std::vector<unsigned char> scratch_;
};

}  // namespace dwsinger2
