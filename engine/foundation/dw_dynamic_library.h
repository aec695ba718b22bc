#pragma once

namespace dwsinger2 {

// One loaded shared library at a time, found by base name; unloaded on destruction.
class DynamicLibrary {
 public:
  // Appended to the base name given to Open: the suffix of the platform's shared libraries.
  static constexpr const char* SUFFIX = ".so";

  DynamicLibrary() = default;
  ~DynamicLibrary() { Close(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Unloads the library held before, then loads `name` plus SUFFIX with every symbol bound at
  // once. The name may carry a folder; a bare name is searched by the platform's loader.
  bool Open(const char* name);
  void Close();
  // The address of an exported symbol; null when nothing is loaded or the symbol is missing.
  void* GetFunction(const char* name);
  // The loader's most recent error text on this thread; empty when there is none.
  const char* GetLastErrorMessage();

 private:
  void* handle_ = nullptr;
};

}  // namespace dwsinger2
