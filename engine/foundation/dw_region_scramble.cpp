#include "engine/foundation/dw_region_scramble_internal.h"

#include <bit>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2::detail {

namespace {

// The free parameters of the scramble, fixed for every file the engine reads or writes.
constexpr unsigned long ROTATION_SHIFT_BASE = 0x5A;        // added to a third of the length
constexpr unsigned long BYTE_CYCLE_LENGTH = 7;             // the byte transform repeats every 7 positions
constexpr int BYTE_ROTATIONS[BYTE_CYCLE_LENGTH] = {3, 5, 1, 6, 2, 7, 4};  // left rotation per phase
constexpr unsigned char BYTE_MASK = 0xA7;                   // XORed into every byte before rotating

// How far the region is rotated: stored offset = (position + shift) mod length.
unsigned long RotationShift(unsigned long length) { return (length / 3 + ROTATION_SHIFT_BASE) % length; }

}  // namespace

unsigned long ScrambledOffset(unsigned long position, unsigned long length) {
  const unsigned long shift = RotationShift(length);
  // position < length and shift < length, so the sum is compared rather than taken modulo.
  return position >= length - shift ? position - (length - shift) : position + shift;
}

unsigned char ScrambleByte(unsigned char plain, unsigned long position) {
  return std::rotl(static_cast<unsigned char>(plain ^ BYTE_MASK), BYTE_ROTATIONS[position % BYTE_CYCLE_LENGTH]);
}

unsigned char UnscrambleByte(unsigned char stored, unsigned long position) {
  return static_cast<unsigned char>(std::rotr(stored, BYTE_ROTATIONS[position % BYTE_CYCLE_LENGTH]) ^ BYTE_MASK);
}

unsigned long RegionSeekTarget(int offset, std::ios_base::seekdir base, unsigned long position, unsigned long length) {
  const auto step = static_cast<unsigned long>(static_cast<long>(offset));
  if (base == std::ios_base::beg) return step;
  if (base == std::ios_base::cur) return position + step;
  if (base == std::ios_base::end) return length + step;
  throw std::logic_error("Unknown base type for seed.");
}

int UnderlyingSeekOffset(unsigned long origin, unsigned long offset, const char* where) {
  constexpr auto REACH = static_cast<unsigned long>(std::numeric_limits<int>::max());
  if (origin > REACH || offset > REACH - origin)
    throw StreamException(std::string(where) + " Region offset " + std::to_string(offset) + " after origin " +
                          std::to_string(origin) + " lies beyond the " + std::to_string(REACH) +
                          " bytes a Seek can reach");
  return static_cast<int>(origin + offset);
}

}  // namespace dwsinger2::detail
