#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Maps a written unit of a lyric (a kana or kana pair, a hangul or pinyin syllable) to the
// phoneme names it is sung with. Keys and names are compared as bytes.
class PhonemeTable {
 public:
  // A lookup answer pointing into the table; usable until the table is cleared or reloaded.
  class Result {
   public:
    Result() = default;
    // Keeps the addresses of both arguments.
    Result(const std::string& syllable, const std::vector<std::string>& phonemes)
        : syllable_(&syllable), phonemes_(&phonemes) {}
    virtual ~Result() = default;
    Result(const Result&) = default;
    Result& operator=(const Result&) = default;

    bool IsValid() const { return syllable_ != nullptr; }
    // The matched key; the empty text when nothing matched.
    const std::string& GetSyllable() const;
    // The matched key's phoneme names; null when nothing matched.
    const std::vector<std::string>* GetPhonemeList() const { return phonemes_; }
    // The byte length of the matched key; 0 when nothing matched.
    size_t GetMatchedLength() const { return syllable_ != nullptr ? syllable_->size() : 0; }

   private:
    const std::string* syllable_ = nullptr;            // not owned
    const std::vector<std::string>* phonemes_ = nullptr;  // not owned
  };

  PhonemeTable() = default;
  virtual ~PhonemeTable() = default;

  void Clear();
  // Replaces the content with the lines of the stream: a key followed by its phoneme names,
  // separated by runs of blanks. False at a line with a single field or a repeated key; the
  // entries read before that line stay.
  bool LoadFromStream(IInputStream& stream);
  // LoadFromStream on the file opened in text mode; false when it does not open or the
  // reading throws a StreamException.
  bool Read(const std::string& path);

  // The longest key that is a prefix of `text`, lengths counted in bytes.
  Result Find(std::string_view text) const;
  // The key equal to the whole of `text`.
  Result Match(const std::string& text) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> table_;
  // No prefix longer than the longest key can match, so Find starts its tries there.
  size_t max_key_length_ = 0;
};

}  // namespace dwsinger2
