#include "tests/engine/synthesis/neural/dw_test_library_reply.h"

#include <string>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_encryptor.h"
#include "engine/synthesis/neural/dw_model_library_reply.h"

void DwWriteTestReply(const char* name, std::int64_t handle, char* reply) {
  std::string plain = std::string(name) + "\n" + std::to_string(handle);
  plain.resize(dwsinger2::REPLY_PLAIN_LENGTH, '\0');
  dwsinger2::MemoryStream stored;
  dwsinger2::StreamEncryptor encryptor(stored, dwsinger2::REPLY_PLAIN_LENGTH);
  encryptor.Write(reinterpret_cast<const unsigned char*>(plain.data()), dwsinger2::REPLY_PLAIN_LENGTH);
  static const char digits[] = "0123456789abcdef";
  const auto& bytes = stored.GetBuffer();
  for (std::size_t i = 0; i < dwsinger2::REPLY_PLAIN_LENGTH; ++i) {
    reply[2 * i] = digits[bytes[i] >> 4];
    reply[2 * i + 1] = digits[bytes[i] & 15];
  }
  reply[dwsinger2::REPLY_HEX_LENGTH] = '\0';
}
