#pragma once

#include <filesystem>
#include <string>

namespace dwtest {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of an entry inside the folder (not created).
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` into a file inside the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The whole content of a file.
  static std::string ReadAll(const std::string& path);

 private:
  std::filesystem::path path_;
};

}  // namespace dwtest
