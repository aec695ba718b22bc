/*
 * Supplies language data to tests, either as files on disk or as dictionary entries over in-memory
 * streams.
 */
#include "tests/support/dw_language_data.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dwtest {

void WriteDataFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  std::ofstream file(target, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path);
}

void LanguageEntries::Add(const std::string& file, const std::string& bytes) {
  // Appending to a deque leaves its existing elements in place, so references to earlier streams
  // stay valid.
  streams_.emplace_back(bytes);
  dictionary_.Add(language_ + file, streams_.back());
}

}  // namespace dwtest
