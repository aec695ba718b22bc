/*
 * Assembles model-set bytes in memory from the inside out. ModelSetBody joins the serialised
 * configuration and the models, ScrambledBlocks passes bytes through the engine's block encryptor,
 * and ModelSetFile uses it on a body and puts two header words in front, which stay unscrambled.
 */
#include "tests/support/dw_model_set_writer.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_block_encryptor.h"
#include "tests/support/dw_byte_fixtures.h"

namespace dwtest {

namespace {

std::string Content(const dwsinger2::MemoryStream& stream) {
  const std::vector<unsigned char>& bytes = stream.GetBuffer();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string ModelSetBody(const std::map<std::string, std::string>& configuration,
                         const std::vector<std::string>& models) {
  dwsinger2::Configuration values;
  for (const auto& [key, value] : configuration) values.Set(key, value);
  dwsinger2::MemoryStream stream;
  stream << values;
  // The count is cast to a single byte, so `models` may hold at most 255 entries.
  std::string body = Content(stream) + Encoded(static_cast<unsigned char>(models.size()));
  for (const std::string& model : models) body += Encoded(static_cast<unsigned long long>(model.size())) + model;
  return body;
}

std::string ScrambledBlocks(const std::string& plain) {
  dwsinger2::MemoryStream stream;
  {
    // The encryptor writes into `stream`, so it is flushed and then destroyed at the end of this
    // block, before the stream's bytes are copied out.
    dwsinger2::StreamBlockEncryptor encryptor(stream);
    encryptor.Write(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    encryptor.Flush();
  }
  return Content(stream);
}

std::string ModelSetFile(std::uint32_t first_word, std::uint32_t second_word, const std::string& body) {
  return Encoded(first_word) + Encoded(second_word) + ScrambledBlocks(body);
}

std::string LabelCompilerRecord(const std::string& question_set) {
  return Encoded(static_cast<unsigned long long>(question_set.size())) + question_set;
}

}  // namespace dwtest
