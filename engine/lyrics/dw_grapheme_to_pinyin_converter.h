#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/foundation/dw_stream.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_pinyin_table.h"

namespace dwsinger2 {

// Rewrites hanzi lyrics into pinyin with tone digits, word by word, and hands the rewritten notes to
// the next converter, which gives them their phonemes. The graphemes of all notes of a word are
// joined, so a table entry for a word can match across notes. Lyrics the table does not cover
// (typed pinyin, Latin text, unknown characters) reach the next converter unchanged.
class GraphemeToPinyinConverter : public ILyricConverter {
 public:
  // What ConvertGrapheme found: the pinyin and the number of grapheme bytes it stands for.
  class Result {
   public:
    Result() = default;
    Result(std::string pinyin, std::uint64_t length) : pinyin_(std::move(pinyin)), length_(length) {}
    virtual ~Result() = default;
    Result(const Result&) = default;
    Result& operator=(const Result&) = default;

    void Clear() {
      pinyin_.clear();
      length_ = 0;
    }
    // Empty when nothing matched.
    const std::string& GetPinyin() const { return pinyin_; }
    std::uint64_t GetLength() const { return length_; }

   private:
    std::string pinyin_;
    std::uint64_t length_ = 0;
  };

  // `next` receives the converted notes; not owned, it must outlive this converter.
  explicit GraphemeToPinyinConverter(const ILyricConverter& next) : next_(next) {}
  ~GraphemeToPinyinConverter() override = default;
  GraphemeToPinyinConverter(const GraphemeToPinyinConverter&) = delete;
  GraphemeToPinyinConverter& operator=(const GraphemeToPinyinConverter&) = delete;

  // Replaces the table with the one the stream holds (PinyinTable::LoadFromStream); only the table
  // changes, whatever else a derived converter holds stays.
  bool LoadTable(IInputStream& stream) { return table_.LoadFromStream(stream); }

  // Converts the notes of [first, last) and answers what the next converter's Convert answers.
  // A word still open at the last note of the range is converted there.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return next_.GetSilStr(); }
  bool IsSameLanguage(AnalysisLanguage language) const override { return next_.IsSameLanguage(language); }
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override {
    return next_.GetLanguageDependentFlagStr(flag, language, out);
  }

  virtual void Clear() { table_.Clear(); }
  // The pinyin of the longest table grapheme that begins `text`, with that grapheme's byte length;
  // an empty result when none does.
  virtual Result ConvertGrapheme(const std::string& text) const;

 protected:
  const PinyinTable& GetTable() const { return table_; }

 private:
  PinyinTable table_;
  const ILyricConverter& next_;
};

}  // namespace dwsinger2
