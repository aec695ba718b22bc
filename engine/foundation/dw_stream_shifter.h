#pragma once

#include <ios>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Presents a seekable stream with its position at construction as position 0.
// Does not own the inner stream.
class InputRandomAccessStreamShifter : public IInputRandomAccessStream {
 public:
  explicit InputRandomAccessStreamShifter(IInputRandomAccessStream& inner);

  unsigned long Read(unsigned char* buffer, unsigned long size) override { return inner_.Read(buffer, size); }
  // A target before the origin throws std::range_error; a `beg` target is refused before the
  // inner stream moves, a `cur` or `end` target after it has moved.
  unsigned long Seek(int offset, std::ios_base::seekdir base) override;
  // Throws std::range_error when someone moved the inner stream before the origin.
  unsigned long GetPosition() override;

 private:
  // The inner position relative to the origin; one before the origin throws std::range_error(message).
  unsigned long Relative(unsigned long inner_position, const char* message) const;

  IInputRandomAccessStream& inner_;
  unsigned long origin_;
};

}  // namespace dwsinger2
