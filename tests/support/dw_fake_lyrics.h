#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/lyrics/dw_encoding_char_range.h"
#include "engine/lyrics/dw_lyric_converter.h"

namespace dwtest {

// A note that records the syllables converters give it. Its preset pronunciation is extracted from
// its lyric the way the score model's notes do it.
class FakeNote : public dwsinger2::IConvertable {
 public:
  struct Syllable {
    std::vector<dwsinger2::ScorePhonemeInfo> phonemes;
    dwsinger2::AnalysisLanguage language;
    std::string info;
  };

  explicit FakeNote(std::string lyric, dwsinger2::AnalysisLanguage language = dwsinger2::AnalysisLanguage::UNKNOWN)
      : lyric_(std::move(lyric)), language_(language) {}
  static FakeNote Rest(std::string lyric = "") {
    FakeNote rest(std::move(lyric));
    rest.rest_ = true;
    return rest;
  }

  FakeNote& Syllabic(const dwsinger2::ScoreSyllabic& syllabic) { syllabic_ = syllabic; return *this; }
  FakeNote& BreathToNext() { breath_ = true; return *this; }

  bool IsRest() const override { return rest_; }
  bool IsConverted() const override { return !syllables_.empty(); }
  // Extracts with AnalyzePronunciation while no preset is held; remembers the table it was given.
  bool AnalyzePresetPronunciation(const dwsinger2::ICharRange* range) override;
  std::string GetLyric() const override { return lyric_; }
  dwsinger2::AnalysisLanguage GetLanguage() const override { return language_; }
  dwsinger2::ScoreSyllabic GetSyllabic() const override { return syllabic_; }
  bool HasBreathToNext() const override { return breath_; }
  const std::vector<std::vector<std::string>>& GetPresetPronunciation() const override { return preset_; }
  void AddInfo(const std::vector<dwsinger2::ScorePhonemeInfo>& phonemes, dwsinger2::AnalysisLanguage language,
               const std::string& info) override {
    syllables_.push_back({phonemes, language, info});
  }

  const std::vector<Syllable>& Syllables() const { return syllables_; }
  // The syllables as one text: "type/name/flags" per phoneme joined by ",", then "@" language ":" info;
  // syllables joined by " | ". A rest given "pau" reads "p/pau/00@0:".
  std::string Describe() const;
  // The table of the last AnalyzePresetPronunciation call, and how many calls there were.
  const dwsinger2::ICharRange* LastRange() const { return last_range_; }
  int PresetCalls() const { return preset_calls_; }

 private:
  std::string lyric_;
  dwsinger2::AnalysisLanguage language_;
  dwsinger2::ScoreSyllabic syllabic_;
  bool rest_ = false;
  bool breath_ = false;
  std::vector<std::vector<std::string>> preset_;
  std::vector<Syllable> syllables_;
  const dwsinger2::ICharRange* last_range_ = nullptr;
  int preset_calls_ = 0;
};

// Pointers to the notes, in order, as the converters take them.
std::vector<dwsinger2::IConvertable*> Pointers(std::vector<FakeNote>& notes);

// A converter that records every piece it is handed and, when asked, converts each note of a piece
// into one syllable holding its name as the only phoneme (type "v", language of the note).
class FakeConverter : public dwsinger2::ILyricConverter {
 public:
  FakeConverter(std::string name, std::vector<dwsinger2::AnalysisLanguage> languages)
      : name_(std::move(name)), languages_(std::move(languages)) {}
  ~FakeConverter() override {
    if (live_ != nullptr) --*live_;
  }
  FakeConverter(const FakeConverter&) = delete;
  FakeConverter& operator=(const FakeConverter&) = delete;

  // Counts this converter in `live` until it is destroyed, so tests see who frees it.
  FakeConverter& CountIn(int& live) { live_ = &live; ++live; return *this; }
  FakeConverter& ConvertsAll() { converts_ = true; return *this; }
  FakeConverter& SilStr(std::string sil) { sil_ = std::move(sil); return *this; }
  // The text GetLanguageDependentFlagStr gives for a language it takes.
  FakeConverter& FlagStr(std::string text) { flag_str_ = std::move(text); return *this; }

  bool Convert(const std::string& encoding, dwsinger2::ConvertableIterator first,
               dwsinger2::ConvertableIterator last) const override;
  std::string GetSilStr() const override { return sil_; }
  bool IsSameLanguage(dwsinger2::AnalysisLanguage language) const override;
  bool GetLanguageDependentFlagStr(unsigned long flag, dwsinger2::AnalysisLanguage language,
                                   std::string& out) const override;

  const std::string& Name() const { return name_; }
  // Every piece received, in order, as the notes' lyrics.
  const std::vector<std::vector<std::string>>& Pieces() const { return pieces_; }
  const std::vector<std::string>& Encodings() const { return encodings_; }

 private:
  std::string name_;
  std::vector<dwsinger2::AnalysisLanguage> languages_;
  bool converts_ = false;
  std::string sil_ = "sil";
  std::string flag_str_;
  int* live_ = nullptr;
  mutable std::vector<std::vector<std::string>> pieces_;
  mutable std::vector<std::string> encodings_;
};

// A converter with a character-size table of its own (UTF-8) for one encoding, as the Japanese
// analyser has.
class FakeCharRangeConverter : public FakeConverter, public dwsinger2::IEncodingCharRange {
 public:
  FakeCharRangeConverter(std::string name, std::vector<dwsinger2::AnalysisLanguage> languages, std::string encoding)
      : FakeConverter(std::move(name), std::move(languages)), encoding_(std::move(encoding)) {}

  bool CheckEncoding(const std::string& encoding) const override { return encoding == encoding_; }
  const dwsinger2::ICharRange* GetMultibyteCharRange() const override { return &range_; }

 private:
  std::string encoding_;
  dwsinger2::Utf8CharRange range_;
};

}  // namespace dwtest
