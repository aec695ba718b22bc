/*
 * Wraps the dlopen family around one handle, where a null handle means that nothing is loaded.
 */
#include "engine/foundation/dw_dynamic_library.h"

#include <dlfcn.h>

#include <string>

namespace dwsinger2 {

bool DynamicLibrary::Open(const char* name) {
  Close();
  const std::string path = std::string(name) + SUFFIX;
  handle_ = dlopen(path.c_str(), RTLD_NOW);
  return handle_ != nullptr;
}

void DynamicLibrary::Close() {
  if (handle_ == nullptr) return;
  dlclose(handle_);
  // Open and the destructor both call Close, so the null keeps a library from being closed twice.
  handle_ = nullptr;
}

void* DynamicLibrary::GetFunction(const char* name) { return handle_ == nullptr ? nullptr : dlsym(handle_, name); }

const char* DynamicLibrary::GetLastErrorMessage() {
  const char* message = dlerror();
  return message == nullptr ? "" : message;
}

}  // namespace dwsinger2
