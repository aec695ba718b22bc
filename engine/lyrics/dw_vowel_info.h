#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace dwsinger2 {

class Configuration;

// How each vowel changes when its syllable is held over a further note.
class StretchRule {
 public:
  struct Result {
    std::string vowel_before;  // replaces the held vowel at the end of the first part
    std::string vowel_after;   // replaces the vowel at the start of the continuation
  };

  virtual ~StretchRule() = default;

  void Clear() { rules_.clear(); }
  // False, changing nothing, when `vowel` already has a rule.
  bool AddRule(const std::string& vowel, const std::string& first, const std::string& second);
  // Rules "vowel:first,second" separated by ";" or blanks, so a rule holds no blank. Stops with false
  // at a malformed rule or a vowel named twice; the rules before it stay. The empty text adds none.
  bool AddRules(const std::string& text);
  // The vowel's rule, or a result of two empty texts.
  const Result& Stretch(const std::string& vowel) const;

 private:
  std::map<std::string, Result> rules_;
  Result empty_result_;
};

// The vowels of a language's phonemes and lyric script, and its stretch rules, from the
// configuration keys "VOWELS", "VOWEL_CHARS" and "VOWEL_STRETCH_RULES".
class VowelInfo {
 public:
  inline static const std::string VOWELS = "VOWELS";
  inline static const std::string VOWEL_CHARS = "VOWEL_CHARS";
  inline static const std::string VOWEL_STRETCH_RULES = "VOWEL_STRETCH_RULES";

  virtual ~VowelInfo() = default;

  void Clear();
  // Replaces the content. The lists are cut at "," and blanks; false only for stretch rules that
  // StretchRule::AddRules refuses (what was read before them stays).
  bool SetConfiguration(const Configuration& configuration);

  bool IsVowel(const std::string& phoneme) const;
  // The `size` bytes at `text` are one of the vowel characters.
  bool IsVowelCharacter(const char* text, size_t size) const;
  // ScorePhonemeInfo::TYPE_VOWEL for a vowel, else TYPE_CONSONANT.
  const std::string& GetType(const std::string& phoneme) const;

  // Splits a held syllable: `phonemes` keeps everything up to its last vowel, `continuation` gets
  // that vowel and what follows, both changed by the vowel's stretch rule. Without a vowel the last
  // phoneme moves on (or is repeated when it is the only one). An empty syllable gives the
  // continuation "xx" and false.
  bool Stretch(std::vector<std::string>& phonemes, std::vector<std::string>& continuation) const;

 private:
  std::vector<std::string> vowels_;
  std::vector<std::string> vowel_characters_;
  StretchRule stretch_rule_;
};

}  // namespace dwsinger2
