#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Maps graphemes (hanzi or bopomofo, as UTF-8 bytes) to the pinyin they are read as. Keys are
// compared as bytes.
class PinyinTable {
 public:
  // A lookup answer pointing into the table; usable until the table changes.
  class Result {
   public:
    Result() = default;
    // Keeps the addresses of both texts.
    Result(const std::string& grapheme, const std::string& pinyin, std::uint64_t length)
        : grapheme_(&grapheme), pinyin_(&pinyin), length_(length) {}
    virtual ~Result() = default;
    Result(const Result&) = default;
    Result& operator=(const Result&) = default;

    bool IsValid() const { return grapheme_ != nullptr && pinyin_ != nullptr; }
    // The matched key; NULL_STR when nothing matched.
    const std::string& GetGrapheme() const { return grapheme_ != nullptr ? *grapheme_ : NULL_STR; }
    // The matched key's pinyin; NULL_STR when nothing matched.
    const std::string& GetPinyin() const { return pinyin_ != nullptr ? *pinyin_ : NULL_STR; }
    // The number of input bytes the match covers; 0 when nothing matched.
    std::uint64_t GetLength() const { return length_; }

    inline static const std::string NULL_STR;

   private:
    const std::string* grapheme_ = nullptr;  // not owned
    const std::string* pinyin_ = nullptr;    // not owned
    std::uint64_t length_ = 0;
  };

  PinyinTable() = default;
  virtual ~PinyinTable() = default;

  void Clear();
  // Replaces the content with the lines of the stream: text from "#" on is a comment; the rest is
  // cut into fields at runs of blanks, field 1 the grapheme and field 2 its pinyin (further fields
  // are ignored); lines without fields are skipped. False at a line with a single field or a
  // repeated grapheme; the entries read before that line stay.
  bool LoadFromStream(IInputStream& stream);
  // LoadFromStream on the file; false when it does not open or the reading throws a StreamException.
  bool Read(const std::string& path);

  // The longest key that is a prefix of `text`, lengths counted in bytes.
  Result Find(std::string_view text) const;
  // The key equal to the whole of `text`.
  Result Match(const std::string& text) const;

 private:
  std::map<std::string, std::string, std::less<>> table_;
  // The longest grapheme field read; no longer prefix can match.
  std::uint64_t max_key_length_ = 0;
};

}  // namespace dwsinger2
