#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dwsinger2 {

class DWSyllableSeparatorImpl;

// Splits English words into their written syllables.
class DWSyllableSeparator {
 public:
  DWSyllableSeparator();
  virtual ~DWSyllableSeparator();
  DWSyllableSeparator(const DWSyllableSeparator&) = delete;
  DWSyllableSeparator& operator=(const DWSyllableSeparator&) = delete;

  // Loads the English dictionaries of `dictionary_directory` ("e", "en", "en_US" ... name English),
  // then the optional configuration file. 5 for another language, 2 when loading fails; either way
  // the separator is left without dictionaries.
  unsigned long Load(const std::string& language, const std::string& dictionary_directory,
                     const std::string& configuration_path);
  // One string per syllable, an empty string for each further syllable end after the same letter.
  // 6 before a successful Load, 5 for a word the dictionaries cannot split.
  unsigned long Separate(const std::string& word, std::vector<std::string>& syllables) const;

 private:
  std::unique_ptr<DWSyllableSeparatorImpl> impl_;
};

}  // namespace dwsinger2
