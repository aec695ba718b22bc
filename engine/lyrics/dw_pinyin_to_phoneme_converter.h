#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream.h"
#include "engine/lyrics/dw_diphthong_converter.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_mandarin_syllable_to_phoneme.h"
#include "engine/lyrics/dw_phoneme_table.h"

namespace dwsinger2 {

namespace detail {
class NoteAdder;
}

// The position of the first apostrophe or tone digit at or after `from` in `text`; its size when none.
size_t GetSyllableBoundary(const std::string& text, size_t from);

// Turns pinyin syllables with tone digits into phonemes and spreads each syllable over the note or
// notes that carry it, with the tone digit as the syllable's information. Syllables the table lacks
// are estimated from their letters.
class PinyinToPhonemeConverter : public ILyricConverter {
 public:
  inline static const std::string STR_TONES = "01234";
  inline static const std::string DEFAULT_TONE_STR = "0";
  inline static const std::string SIL_STR = "sil";
  inline static const std::string VOWELS = "VOWELS";
  inline static const std::string VOWEL_STRETCH_RULES = "VOWEL_STRETCH_RULES";
  inline static const std::string PHONEME_SEPARATOR = ",";
  inline static const std::string VOWEL_STRETCH_RULE_DELIMITER = ";";
  inline static const std::string VOWEL_STRETCH_RULE_SRC_DST_DELIMITER = ":";
  static constexpr char SYLLABLE_SEPARATOR = '\'';

  explicit PinyinToPhonemeConverter(AnalysisLanguage language) : language_(language) {}
  ~PinyinToPhonemeConverter() override = default;

  // Empties the syllable table, the models, the vowels and the rules.
  void Clear();
  // Reads the vowels ("VOWELS", comma-separated) and the diphthong rules ("VOWEL_STRETCH_RULES":
  // "key:front,back" separated by ";"). Malformed rules, and rules with an empty front or back, are
  // ignored; for a key given twice the first rule stays.
  void SetConfiguration(const Configuration& configuration);
  // Loads the syllable table and the two models. False, leaving everything empty (vowels and rules
  // too), when one does not load or a stream fails.
  bool LoadFromStream(IInputStream& table, IInputStream& initial_model, IInputStream& final_model);
  // The same with the models read from files.
  bool Load(IInputStream& table, const std::string& initial_model_path, const std::string& final_model_path);

  // Always true; the encoding is not used.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return SIL_STR; }
  bool IsSameLanguage(AnalysisLanguage language) const override { return language == language_; }
  // `out` becomes the flag in decimal digits for this converter's language.
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const override;

  // The table's phonemes for exactly `syllable`, else the estimate from its letters.
  bool AnalyzePronunciation(const std::string& syllable, std::vector<std::string>& out) const;
  // Appends to `adder` the notes after `first`, up to `last`, whose lyric is empty once its flag
  // marks and blanks are gone; a note with a preset pronunciation or another lyric stops the scan.
  // The answer is the last note appended, or `first` when none was.
  ConvertableIterator AddBlankNotes(ConvertableIterator first, ConvertableIterator last,
                                    detail::NoteAdder& adder) const;

 private:
  // Gives the note's preset syllables to it; the last one is spread over the empty notes after it.
  // The answer is the last note used.
  ConvertableIterator ConvertPreset(ConvertableIterator note, ConvertableIterator last, unsigned char flags) const;

  AnalysisLanguage language_;
  PhonemeTable syllable_table_;
  std::set<std::string> vowels_;
  DiphthongConverter rules_;
  MandarinSyllableToPhoneme estimator_;
};

}  // namespace dwsinger2
