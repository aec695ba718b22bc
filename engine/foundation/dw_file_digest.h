#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dwsinger2 {

// A 64-bit FNV-1a digest of a file's bytes, so that files of the same path and content can be told from
// changed ones; nothing when the file cannot be read to its end.
std::optional<std::uint64_t> FileDigest(const std::string& path);

}  // namespace dwsinger2
