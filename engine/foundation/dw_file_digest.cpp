/*
 * Hashes a file in chunks of 1 MiB; the chunk size does not affect the digest, and an empty file
 * gives the starting value.
 */
#include "engine/foundation/dw_file_digest.h"

#include <fstream>
#include <vector>

namespace dwsinger2 {

std::optional<std::uint64_t> FileDigest(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  constexpr std::uint64_t PRIME = 0x100000001b3ULL;
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  std::vector<char> chunk(1 << 20);
  while (file) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize read = file.gcount();
    for (std::streamsize i = 0; i < read; ++i) {
      // Without the cast a signed char of 0xFF would widen to 64 set bits.
      digest = (digest ^ static_cast<unsigned char>(chunk[static_cast<std::size_t>(i)])) * PRIME;
    }
  }
  // A short last read sets both the end and fail bits, so the end bit tells success.
  if (!file.eof()) return std::nullopt;
  return digest;
}

}  // namespace dwsinger2
