#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/lyrics/dw_encoding_char_range.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_macron_table.h"
#include "engine/lyrics/dw_phoneme_table.h"

namespace dwsinger2 {

class StreamDictionary;
namespace detail {
class InfoAdder;
}

// The first vowel-reduction mark, in list order, that begins `lyric`; null when none does.
const std::string* GetMatchedVowelReductionSymbol(std::string_view lyric, const std::vector<std::string>& marks);

// Converts kana lyrics (Japanese, language 1) into syllables: kana units by longest match in the
// grapheme table, closure kana, long-vowel and vowel-reduction marks, the stretching of a syllable
// into a following note that only continues it, preset pronunciations and score-flag marks.
class JapaneseLyricAnalyzer : public ILyricConverter, public IEncodingCharRange {
 public:
  inline static const std::string SIL_STR = "sil";
  inline static const std::string SEPARATOR = ",";
  inline static const std::string SCORE_MARKS = "SCORE_MARKS";
  inline static const std::string MACRON = "MACRON";
  inline static const std::string PHONEME_CL = "PHONEME_CL";
  inline static const std::string VOWEL_REDUCTION = "VOWEL_REDUCTION";
  inline static const std::string VOWELS = "VOWELS";
  inline static const std::string DEFAULT_VOWELS = "a,i,u,e,o,N";
  inline static const std::string PHONEME_SEPARATOR = ",";

  // Tells the type of a phoneme from the vowel and break (closure) names of the data.
  class PhonemeJudge {
   public:
    virtual ~PhonemeJudge() = default;
    // Each text is cut at PHONEME_SEPARATOR; blanks around the pieces are dropped and empty pieces skipped.
    void Set(const std::string& vowels, const std::string& breaks);
    // TYPE_VOWEL for a vowel, else TYPE_BREAK for a break, else TYPE_CONSONANT.
    const std::string& GetType(const std::string& phoneme) const;
    void Clear();

   private:
    std::set<std::string> vowels_;
    std::set<std::string> breaks_;
  };

  // `encodings`: the accepted encoding names, separated by SEPARATOR and compared in lower case.
  // Throws std::logic_error when the UTF-8 character table cannot be set up.
  explicit JapaneseLyricAnalyzer(const std::string& encodings);
  ~JapaneseLyricAnalyzer() override = default;

  // Drops the loaded data; the accepted encodings and the character table stay.
  void Clear();
  // Loads the entries "/japanese.utf_8.table", "/japanese.utf_8.conf" and "/japanese.macron".
  // False when one is missing or does not load; what loaded before the failure stays.
  bool LoadDict(StreamDictionary& dictionary);
  // Loads the same three files from `directory` after checking that each is the shipped file
  // (its count and XOR of 32-bit little-endian words).
  bool LoadDict(const std::string& directory);

  // A lower-cased copy of `encoding` is one of the accepted names.
  bool CheckEncoding(const std::string& encoding) const override;
  // Erases the first long-vowel mark, in list order, that begins `lyric`; false when none does.
  bool EraseMacron(std::string& lyric) const;
  const ICharRange* GetMultibyteCharRange() const override { return &char_range_; }

  // Writes the syllables of each note it can read once it has seen the whole range, so that a
  // later note can still change the last syllable of an earlier one. A note whose lyric starts
  // with a unit the table lacks is left unconverted; an encoding it does not accept leaves every
  // note untouched. Always true.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return SIL_STR; }
  bool IsSameLanguage(AnalysisLanguage language) const override { return language == AnalysisLanguage::JAPANESE; }
  // Japanese has no language-dependent flags: `out` is emptied for Japanese.
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override;

 private:
  // Takes the first long-vowel mark, in list order, off the start of `lyric`; false when none begins it.
  bool SkipMacron(std::string_view& lyric) const;
  // Reads the kana of one note; `previous` is the record of the note before it in the call, if any.
  void ConvertLyric(std::string_view lyric, detail::InfoAdder* previous, detail::InfoAdder& record) const;
  // Gives the note its preset syllables when its lyric reads as kana throughout.
  void ConvertPreset(std::string_view lyric, const std::vector<std::vector<std::string>>& preset,
                     detail::InfoAdder& record) const;

  std::set<std::string> encodings_;
  MultibyteCharRange char_range_;
  PhonemeTable phoneme_table_;
  MacronTable macron_table_;
  std::vector<std::vector<std::string>> score_marks_;  // row k spells score-flag index k
  PhonemeJudge judge_;
  std::vector<std::string> macrons_;  // long-vowel marks, never empty texts
  std::string closure_;               // the closure phoneme; empty when the data names none
  std::vector<std::string> vowel_reduction_marks_;  // never empty texts
};

}  // namespace dwsinger2
