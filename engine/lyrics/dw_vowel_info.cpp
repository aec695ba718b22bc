#include "engine/lyrics/dw_vowel_info.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/score/dw_score_phoneme_info.h"

namespace dwsinger2 {
namespace {

// Lists and rules are cut at their separator or any blank; runs count as one.
const std::string LIST_DELIMITERS = "," + GetBlanks();
const std::string RULE_DELIMITERS = ";" + GetBlanks();
const std::string VOWEL_DELIMITERS = ":" + GetBlanks();
const std::string UNKNOWN_PHONEME = "xx";

std::vector<std::string> Cut(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> tokens;
  StringTokenizer(text, delimiters, true, &tokens);
  return tokens;
}

}  // namespace

bool StretchRule::AddRule(const std::string& vowel, const std::string& first, const std::string& second) {
  return rules_.try_emplace(vowel, Result{first, second}).second;
}

bool StretchRule::AddRules(const std::string& text) {
  for (const std::string& rule : Cut(text, RULE_DELIMITERS)) {
    const std::vector<std::string> fields = Cut(rule, VOWEL_DELIMITERS);
    if (fields.size() != 2) return false;
    const std::vector<std::string> phonemes = Cut(fields[1], LIST_DELIMITERS);
    if (phonemes.size() != 2) return false;
    if (!AddRule(fields[0], phonemes[0], phonemes[1])) return false;
  }
  return true;
}

const StretchRule::Result& StretchRule::Stretch(const std::string& vowel) const {
  const auto found = rules_.find(vowel);
  return found != rules_.end() ? found->second : empty_result_;
}

void VowelInfo::Clear() {
  vowels_.clear();
  vowel_characters_.clear();
  stretch_rule_.Clear();
}

bool VowelInfo::SetConfiguration(const Configuration& configuration) {
  Clear();
  vowels_ = Cut(configuration.Get(VOWELS), LIST_DELIMITERS);
  vowel_characters_ = Cut(configuration.Get(VOWEL_CHARS), LIST_DELIMITERS);
  return stretch_rule_.AddRules(configuration.Get(VOWEL_STRETCH_RULES));
}

bool VowelInfo::IsVowel(const std::string& phoneme) const {
  return std::find(vowels_.begin(), vowels_.end(), phoneme) != vowels_.end();
}

bool VowelInfo::IsVowelCharacter(const char* text, size_t size) const {
  const std::string_view character(text, size);
  return std::find(vowel_characters_.begin(), vowel_characters_.end(), character) != vowel_characters_.end();
}

const std::string& VowelInfo::GetType(const std::string& phoneme) const {
  return IsVowel(phoneme) ? ScorePhonemeInfo::TYPE_VOWEL : ScorePhonemeInfo::TYPE_CONSONANT;
}

bool VowelInfo::Stretch(std::vector<std::string>& phonemes, std::vector<std::string>& continuation) const {
  continuation.clear();
  if (phonemes.empty()) {
    continuation.push_back(UNKNOWN_PHONEME);
    return false;
  }
  const auto vowel = std::find_if(phonemes.rbegin(), phonemes.rend(), [this](const std::string& p) { return IsVowel(p); });
  if (vowel != phonemes.rend()) {
    const auto held = std::prev(vowel.base());
    continuation.assign(held, phonemes.end());
    phonemes.erase(std::next(held), phonemes.end());
    const StretchRule::Result& result = stretch_rule_.Stretch(phonemes.back());
    if (!result.vowel_before.empty() || !result.vowel_after.empty()) {
      phonemes.back() = result.vowel_before;
      continuation.front() = result.vowel_after;
    }
    return true;
  }
  if (phonemes.size() >= 2) {
    continuation.push_back(std::move(phonemes.back()));
    phonemes.pop_back();
    return true;
  }
  continuation.push_back(phonemes.front());
  return true;
}

}  // namespace dwsinger2
