#pragma once

#include <cstdint>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_stream_position.h"

namespace dwsinger2 {

// Moves the stream to an absolute position of up to 64 bits, in steps that a 32-bit Seek can take.
// False when the stream ends up elsewhere.
bool SeekAbsolute(IInputRandomAccessStream& stream, std::uint64_t position);

// True when the stream holds a byte at `position`; the stream position is left undefined.
bool HoldsByteAt(IInputRandomAccessStream& stream, std::uint64_t position);

// Reads the region [range.begin, range.end] of the file whole into `out`, de-scrambled when the file is
// enciphered (every region is scrambled on its own). The buffer grows only with the bytes that arrive.
// False for a range whose end lies below its begin, or a file that cannot reach or does not hold the region.
bool ReadHmmRegion(IInputRandomAccessStream& file, bool enciphered, const StreamPosition& range, MemoryStream& out);

}  // namespace dwsinger2
