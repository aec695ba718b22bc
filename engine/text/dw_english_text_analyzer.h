#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_crf_classifier.h"
#include "engine/foundation/dw_id_converter.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_id_map.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_word_dictionary.h"
#include "engine/text/dw_english_phrase_analyzer.h"
#include "engine/text/dw_english_pos_analyzer.h"
#include "engine/text/dw_english_pos_info.h"
#include "engine/text/dw_english_text_normalizer.h"
#include "engine/text/dw_english_tobi_analyzer.h"
#include "engine/text/dw_english_unknown_word_analyzer.h"
#include "engine/text/dw_linking_converter.h"
#include "engine/text/dw_structured_text_analyzer.h"

namespace dwsinger2 {

// The English text-analysis pipeline: normaliser, word separator, POS tags and word classes,
// pronunciation and its adjustments, phrase breaks, linking, flapping and ToBI labels. Loads its data
// from the "en_US" folder of the engine data (the compiled "/dict.bin" or the source files) or from the
// entries of a dictionary bundle, and answers the written syllables of single words.
class EnglishTextAnalyzer : public IStructuredTextAnalyzerAndDictCompiler, public ISyllableSeparator {
 public:
  static constexpr unsigned short MAJOR_VERSION = 1;
  static constexpr unsigned short MINOR_VERSION = 0;
  static constexpr const char* COMPILED_DICT_FILE = "/dict.bin";
  static constexpr const char* TOBI_FILE = "/tobi.bin";
  static constexpr const char* SYLLABLE_FILE = "/ssep.bin";
  static constexpr const char* USER_DICT_FILE = "/user.dict";
  static constexpr const char* CONFIGURATION_FILE = "/english.conf";
  static constexpr const char* NUMBER_FILE = "/number.fst";
  static constexpr const char* POS_NGRAM_FILE = "/pos.ngram.bin";
  static constexpr const char* POS_TABLE_FILE = "/pos.table";
  static constexpr const char* POS_CLASS_FILE = "/pos.class";
  static constexpr const char* PHRASE_NGRAM_FILE = "/phrase.ngram.bin";
  static constexpr const char* PHRASE_POS_NGRAM_FILE = "/phrase_pos.ngram.bin";
  static constexpr const char* WORD_CLASS_FILE = "/word.class";
  static constexpr const char* SYSTEM_DICT_FILE = "/system.dict";
  static constexpr const char* G2P_FOLDER = "/g2p";
  static constexpr const char* ENGLISH_LINKING = "ENGLISH_LINKING";
  static constexpr const char* ENGLISH_FLAPPING = "ENGLISH_FLAPPING";
  static constexpr const char* PHRASE_BREAK_SCALE = "PHRASE_BREAK_SCALE";
  static constexpr const char* SYLLABLE_OPTION = "SYLLABLE";
  static constexpr double LOADED_BREAK_SCALE = 2.5;

  EnglishTextAnalyzer();
  EnglishTextAnalyzer(const EnglishTextAnalyzer&) = delete;
  EnglishTextAnalyzer& operator=(const EnglishTextAnalyzer&) = delete;
  ~EnglishTextAnalyzer() override { Clear(); }

  bool Analyze(StructuredText& text, const std::vector<std::string>* phonemes) override;
  const ICharRange* GetCharRange() const override { return &char_range_; }
  // Empties every member and turns linking and flapping on.
  virtual void Clear();
  // The compiled directory load with no user dictionary.
  bool LoadNotCompiledDict(const std::string& directory) override;
  // Writes "en_US/dict.bin" under the directory, which must exist; an earlier file is replaced only
  // when the new one was written whole.
  bool SaveCompiledDict(const std::string& directory) const override;
  // The dictionary's written syllables; for a known word without them, as many syllables as its vowels; for
  // an unknown word, the classifier's, never leaving a syllable without a vowel letter or a silent-e tail.
  bool GetSyllableBoundaries(const std::string& word, std::vector<size_t>& boundaries) const override;

  // Applies "ENGLISH_LINKING", "ENGLISH_FLAPPING" and "PHRASE_BREAK_SCALE" in that order; absent or empty
  // values change nothing. False at a switch value that is no boolean word, or a scale that is no
  // number or negative (the scale then stays); the settings before it stay applied.
  bool SetAdditionalConfiguration(const Configuration& configuration);

  // From the "en_US" folder under `directory`; an empty `user_dictionary` path means none. The compiled
  // route changes nothing when a file cannot be opened; the source route keeps what loaded before a failure.
  bool Load(const std::string& directory, const std::string& user_dictionary, bool compiled);
  // From the entries "en_US/dict.bin", "en_US/tobi.bin", "en_US/ssep.bin" and the optional
  // "en_US/user.dict". A missing ToBI or syllable entry throws the dictionary's exception.
  bool Load(StreamDictionary& dictionary);
  // Reads the compiled file at `path` into the dictionary members only.
  bool LoadCompiledDict(const std::string& path);
  // Throws StreamException on a version mismatch or a short stream.
  void LoadCompiledDictFromStream(IInputStream& stream);
  void SaveCompiledDictToStream(IOutputStream& stream) const;

  // The POS id of every unit with a detailed POS id.
  void ClassifyPos(EnglishPosInfo& info) const;
  // The word class of every unit with a word id: its POS tag when that names a class, else its word's
  // class, else the class of the spelling before an apostrophe, else "content".
  void ClassifyWord(EnglishPosInfo& info) const;

  // The pronunciation adjustments of English words.
  bool ModifyEnglishPronunciation(StructuredText& text) const;
  bool ModifyPronunciationOfThe(StructuredText& text) const;
  bool ModifyPronunciationAroundApostrophe(StructuredText& text) const;

  // Syllable ends from the first candidate of `word` with a "SYLLABLE" option ("2|5": 1-based byte
  // positions, ascending). False for an empty or unknown word, no such option or a malformed one.
  bool GetSyllableBoundariesFromDictionary(const WordDictionary& dictionary, const std::string& word,
                                           std::vector<size_t>& boundaries) const;
  // Vowels of the first candidate of `word`; 0 for an unknown word or one without stress digits.
  size_t CountDictionaryVowels(const WordDictionary& dictionary, const std::string& word) const;
  // Syllable ends labelled byte by byte by the syllable classifier; the last byte always ends one.
  // Throws std::logic_error when the classifier's label count differs from the byte count.
  bool EstimateSyllableBoundaries(const std::string& word, std::vector<size_t>& boundaries) const;

  const Configuration& GetConfiguration() const { return configuration_; }
  bool IsLinkingOn() const { return linking_; }
  bool IsFlappingOn() const { return flapping_; }
  double GetBreakScale() const { return phrase_analyzer_.GetBreakScale(); }

 private:
  bool LoadSources(const std::string& directory, const std::string& user_dictionary);

  Configuration configuration_;
  StringIdTree word_id_tree_;
  StringIdMap detailed_pos_ids_;
  StringIdMap pos_ids_;
  StringIdMap word_class_ids_;
  StringIdMap break_ids_;
  EnglishTextNormalizer normalizer_;
  WordDictionary system_dictionary_;
  WordDictionary user_dictionary_;
  EnglishPosAnalyzer pos_analyzer_;
  IdConverter pos_converter_;
  IdConverter word_class_converter_;
  EnglishPhraseAnalyzer phrase_analyzer_;
  EnglishTobiAnalyzer tobi_analyzer_;
  LinkingConverter linking_converter_;
  CrfClassifier syllable_classifier_;
  EnglishUnknownWordAnalyzer unknown_word_analyzer_;
  bool flapping_ = true;
  bool linking_ = true;
  Utf8CharRange char_range_;
};

}  // namespace dwsinger2
