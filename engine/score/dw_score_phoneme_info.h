#pragma once

#include <string>

namespace dwsinger2 {

// Phoneme texts shared by the lyric converters and the label makers.
inline const std::string PHONEME_DELIMITER = ",";
inline const std::string SYLLABLE_DELIMITER = "|";
inline const std::string DEFAULT_SIL_STR = "sil";
inline const std::string DEFAULT_PAU_STR = "pau";

// One phoneme as a lyric converter hands it back to a note: type letter, name and score flags.
class ScorePhonemeInfo {
 public:
  inline static const std::string TYPE_SILENT = "s";
  inline static const std::string TYPE_PAUSE = "p";
  inline static const std::string TYPE_VOWEL = "v";
  inline static const std::string TYPE_CONSONANT = "c";
  inline static const std::string TYPE_BREAK = "b";

  ScorePhonemeInfo() = default;
  // Stored as given; the type is not checked against the type letters.
  ScorePhonemeInfo(const std::string& type, const std::string& phoneme, unsigned char score_flag)
      : type_(type), phoneme_(phoneme), score_flag_(score_flag) {}
  ScorePhonemeInfo(const ScorePhonemeInfo&) = default;
  ScorePhonemeInfo& operator=(const ScorePhonemeInfo&) = default;
  virtual ~ScorePhonemeInfo() = default;

  const std::string& GetType() const { return type_; }
  const std::string& GetPhoneme() const { return phoneme_; }
  void SetPhoneme(const std::string& phoneme) { phoneme_ = phoneme; }
  unsigned char GetScoreFlag() const { return score_flag_; }

 private:
  std::string type_;
  std::string phoneme_;
  unsigned char score_flag_ = 0;
};

}  // namespace dwsinger2
