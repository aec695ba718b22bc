/*
 * Makes random bytes and drains a stream in uneven pieces, both drawing on the caller's generator,
 * so each call also moves on what the next one draws.
 */
#include "tests/support/dw_byte_fixtures.h"

namespace dwtest {

std::string RandomBytes(unsigned long size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string ReadInPieces(dwsinger2::IInputStream& stream, std::mt19937& random, unsigned long max_piece) {
  std::string out;
  std::string piece(max_piece, '\0');
  while (true) {
    // `max_piece` must be at least 1, or the distribution's range is invalid.
    const unsigned long want = std::uniform_int_distribution<unsigned long>(1, max_piece)(random);
    const unsigned long got = stream.Read(reinterpret_cast<unsigned char*>(piece.data()), want);
    if (got == 0) return out;
    out.append(piece, 0, got);
  }
}

}  // namespace dwtest
