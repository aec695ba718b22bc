/*
 * Reads byte regions of a file at 64-bit positions through a Seek that takes only an int offset.
 * ReadHmmRegion positions the file with SeekAbsolute, then copies exactly one region into memory,
 * through a decryptor if needed.
 */
#include "engine/parameters/dw_hmm_region.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/dw_size_restricted_input_stream.h"
#include "engine/foundation/dw_stream_decryptor.h"

namespace dwsinger2 {

bool SeekAbsolute(IInputRandomAccessStream& stream, std::uint64_t position) {
  constexpr std::uint64_t STEP = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  // Position 5000000000 is reached by two hops of 2147483647 and one of 705032706.
  std::uint64_t reached = stream.Seek(static_cast<int>(std::min(position, STEP)), std::ios_base::beg);
  while (reached < position) {
    const std::uint64_t before = reached;
    reached = stream.Seek(static_cast<int>(std::min(position - reached, STEP)), std::ios_base::cur);
    // A stream that stops advancing ends the loop here; otherwise it would never finish.
    if (reached <= before) return false;
  }
  return reached == position;
}

bool HoldsByteAt(IInputRandomAccessStream& stream, std::uint64_t position) {
  if (!SeekAbsolute(stream, position)) return false;
  unsigned char byte = 0;
  return stream.Read(&byte, 1) == 1;
}

bool ReadHmmRegion(IInputRandomAccessStream& file, bool enciphered, const StreamPosition& range, MemoryStream& out) {
  out.Clear();
  // Both ends are inclusive, so 10 to 19 is 10 bytes. The largest possible end is refused because
  // with begin 0 the length would wrap to 0.
  if (range.end < range.begin || range.end == std::numeric_limits<std::uint64_t>::max()) return false;
  const std::uint64_t length = range.end - range.begin + 1;
  if (!SeekAbsolute(file, range.begin)) return false;
  if (enciphered) {
    StreamDecryptor plain(file, length);
    SizeRestrictedInputStream view(plain, length);
    out.FromStream(view);
  } else {
    SizeRestrictedInputStream view(file, length);
    out.FromStream(view);
  }
  out.ResetPointer();
  // A file that ends early leaves fewer bytes than the range asks for, which counts as failure.
  return out.GetBuffer().size() == length;
}

}  // namespace dwsinger2
