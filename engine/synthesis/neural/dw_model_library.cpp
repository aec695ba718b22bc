#include "engine/synthesis/neural/dw_model_library.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_decryptor.h"
#include "engine/synthesis/neural/dw_model_library_reply.h"

namespace dwsinger2 {
namespace {

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

bool ModelLibrary::IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::int64_t ModelLibrary::ReadReply(const char* reply, const std::string& name) {
  std::vector<unsigned char> stored(REPLY_PLAIN_LENGTH);
  for (std::size_t i = 0; i < REPLY_PLAIN_LENGTH; ++i) {
    // A NUL ends the text early and fails the hex test, so nothing is read past it.
    const int high = HexValue(reply[2 * i]);
    if (high < 0) return 0;
    const int low = HexValue(reply[2 * i + 1]);
    if (low < 0) return 0;
    stored[i] = static_cast<unsigned char>(high * 16 + low);
  }
  ConstMemoryStream source(stored.data(), static_cast<unsigned long>(stored.size()));
  StreamDecryptor decryptor(source, static_cast<unsigned long>(stored.size()));
  std::vector<unsigned char> plain(REPLY_PLAIN_LENGTH);
  decryptor.Read(plain.data(), static_cast<unsigned long>(plain.size()));
  const std::string text(plain.begin(), plain.end());
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos || text.substr(0, newline) != name) return 0;
  const std::size_t end = text.find('\0', newline + 1);
  return FromStr<std::int64_t>(text.substr(newline + 1, end == std::string::npos ? std::string::npos : end - newline - 1));
}

bool ModelLibrary::Open(const std::string& name, const std::vector<std::string>& folders) {
  library_.Close();
  if (!IsPlainFileName(name)) return false;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    if (library_.Open((folder + "/" + name).c_str())) return true;
  }
  return false;
}

}  // namespace dwsinger2
