#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_dynamic_library.h"

namespace dwsinger2 {

// A model or vocoder library named by voice data. The voice only names a file: the folders come from the
// application, and a name that could reach elsewhere is refused before anything is opened. The handshake
// checks that the library answers to its name; it proves nothing about who made it.
class ModelLibrary {
 public:
  // Not empty, no '/' or '\\', not "." or "..", no NUL.
  static bool IsPlainFileName(const std::string& name);
  // The session handle of a reply (see dw_model_library_reply.h) from the library `name`; 0 when the reply
  // is not whole hex text, names another library or carries handle 0.
  static std::int64_t ReadReply(const char* reply, const std::string& name);

  // Closes what was open, then opens <folder>/<name>.so from the first folder where that opens. False when
  // the name is not plain or no folder holds it; the platform's own search is never used.
  bool Open(const std::string& name, const std::vector<std::string>& folders);
  void Close() { library_.Close(); }
  // The exported symbol, or null.
  void* GetFunction(const char* name) { return library_.GetFunction(name); }

 private:
  DynamicLibrary library_;
};

}  // namespace dwsinger2
