#pragma once

#include <deque>
#include <string>
#include <utility>

#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_input_stream.h"

namespace dwtest {

// Writes `bytes` to the file at `path`, creating its folders; throws std::runtime_error when it cannot.
void WriteDataFile(const std::string& path, const std::string& bytes);

// Entries language + file ("en_US/dict.bin") of a StreamDictionary over in-memory streams it owns.
class LanguageEntries {
 public:
  explicit LanguageEntries(std::string language) : language_(std::move(language)) {}
  // `file` begins with "/".
  void Add(const std::string& file, const std::string& bytes);
  dwsinger2::StreamDictionary& Dictionary() { return dictionary_; }

 private:
  std::string language_;
  std::deque<dwsinger2::ConverterFromStringToInputStream> streams_;
  dwsinger2::StreamDictionary dictionary_;
};

}  // namespace dwtest
