/*
 * Creates a uniquely named folder for a test, writes and reads files in binary mode so bytes stay
 * unchanged, and deletes the folder at the end. Failures to create, write or read throw
 * std::runtime_error; failures to delete are ignored.
 */
#include "tests/support/dw_temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace dwtest {

TempDir::TempDir() {
  // mkdtemp replaces the six X in place, so it needs a writable buffer and the final name is read
  // back from it.
  std::string pattern = (std::filesystem::temp_directory_path() / "dwtest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("TempDir: cannot create " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code reports instead of throwing, as a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  // Lets `name` hold subfolders: "a/b.txt" first creates "a".
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("TempDir: cannot write " + path);
  return path;
}

std::string TempDir::ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("TempDir: cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dwtest
