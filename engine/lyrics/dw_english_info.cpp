/*
 * Hands English phonemes over with their types and moves stress between flag bits and the text
 * marks. SetConfiguration chooses the mode that the other methods follow: plain English, or
 * conversion to Japanese, where stress is dropped in both directions and AddPhoneme sends phonemes
 * through the rules. Questions about vowels, such as type, stretching and lyric weight, go to the
 * vowel table filled by the same call.
 */
#include "engine/lyrics/dw_english_info.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_score_flags.h"
#include "engine/score/dw_score_phoneme_info.h"
#include "engine/text/dw_english_dependent_flag_analyzer.h"

namespace dwsinger2 {
namespace {

constexpr char STRESS_MARK = '*';
constexpr char ACCENT_MARK = '~';
constexpr unsigned long STRESS_BITS = EnglishDependentFlagAnalyzer::STRESS_FLAG | EnglishDependentFlagAnalyzer::ACCENT_FLAG;

}  // namespace

void EnglishInfo::Clear() {
  vowel_info_.Clear();
  phoneme_converter_.Clear();
  to_japanese_ = false;
  language_ = AnalysisLanguage::ENGLISH;
}

bool EnglishInfo::SetConfiguration(const Configuration& configuration, bool to_japanese) {
  // Starting from the cleared state keeps rules and mode of an earlier configuration out of this
  // one.
  Clear();
  if (!vowel_info_.SetConfiguration(configuration)) return false;
  if (!to_japanese) return true;
  to_japanese_ = true;
  language_ = AnalysisLanguage::JAPANESE;
  const std::string rules = configuration.Get(PHONEME_CONVERSION_RULES_TO_JAPANESE);
  // Missing rule text is accepted: AddPhoneme then finds no rules and hands phonemes over
  // unconverted, under the Japanese language value.
  return rules.empty() || phoneme_converter_.AddRules(rules);
}

std::string EnglishInfo::GetLanguageDependentFlagStr(unsigned long flags) const {
  std::string text;
  if (to_japanese_) return text;
  if ((flags & EnglishDependentFlagAnalyzer::STRESS_FLAG) != 0) text += STRESS_MARK;
  if ((flags & EnglishDependentFlagAnalyzer::ACCENT_FLAG) != 0) text += ACCENT_MARK;
  return text;
}

unsigned long EnglishInfo::EraseSyllableInfo(std::string& phoneme) const {
  unsigned long flags = 0;
  // std::erase returns the number removed, so repeated marks set a bit once: "ah*~" becomes "ah"
  // with both bits set.
  if (std::erase(phoneme, ACCENT_MARK) != 0) flags |= EnglishDependentFlagAnalyzer::ACCENT_FLAG;
  if (std::erase(phoneme, STRESS_MARK) != 0) flags |= EnglishDependentFlagAnalyzer::STRESS_FLAG;
  return to_japanese_ ? 0 : flags;
}

bool EnglishInfo::Stretch(std::vector<std::string>& phonemes, unsigned long flags,
                          std::vector<std::string>& continuation, unsigned long& continuation_flags) const {
  continuation_flags = flags & ~STRESS_BITS;
  return vowel_info_.Stretch(phonemes, continuation);
}

double EnglishInfo::GetStringScore(const std::string& text) const {
  double score = 0.0;
  // If "o" is a vowel character and "g" is not, "go" scores 1.0 + 2.0 = 3.0.
  for (const char& byte : text) score += vowel_info_.IsVowelCharacter(&byte, 1) ? 2.0 : 1.0;
  return score;
}

void EnglishInfo::AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const {
  // The type comes from the phoneme before conversion and is given to each of its pieces.
  const std::string& type = vowel_info_.GetType(phoneme);
  if (phoneme_converter_.GetNumRules() == 0) {
    adder.Add(type, phoneme, score_flags);
    return;
  }
  std::vector<std::string> pieces;
  StringTokenizer(phoneme_converter_.Convert(phoneme), PHONEME_DELIMITER, true, &pieces);
  unsigned char flags = score_flags;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // A vowel split into several Japanese vowels keeps its length on the first one only.
    if (i > 0 && IsVowel(phoneme)) SetShortDurationFlag(flags);
    adder.Add(type, CutBlanks(pieces[i]), flags);
  }
}

}  // namespace dwsinger2
