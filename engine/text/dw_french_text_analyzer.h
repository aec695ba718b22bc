#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/foundation/dw_word_dictionary.h"
#include "engine/text/dw_french_phrase_analyzer.h"
#include "engine/text/dw_french_pronunciation_analyzer.h"
#include "engine/text/dw_french_text_normalizer.h"
#include "engine/text/dw_french_unknown_word_analyzer.h"
#include "engine/text/dw_structured_text_analyzer.h"

namespace dwsinger2 {

// The French text-analysis pipeline: normaliser, word separator, phrase ends, pronunciation. Loads its
// data from the "fr_FR" folder of the engine data (plain files or the compiled "/dict.bin") or from the
// entries of a dictionary bundle.
class FrenchTextAnalyzer : public IStructuredTextAnalyzerAndDictCompiler {
 public:
  static constexpr unsigned short MAJOR_VERSION = 1;
  static constexpr unsigned short MINOR_VERSION = 0;
  static constexpr const char* COMPILED_DICT_FILE = "/dict.bin";
  static constexpr const char* CONFIGURATION_FILE = "/french.conf";
  static constexpr const char* SYSTEM_DICT_FILE = "/system.dict";
  static constexpr const char* G2P_FILE = "/g2p.wfst";
  static constexpr const char* USER_DICT_FILE = "/user.dict";
  static constexpr const char* LOWER_RULES = "LOWER_RULES";
  static constexpr const char* MULTIBYTE_CHARS = "MULTIBYTE_CHARS";

  FrenchTextAnalyzer();
  FrenchTextAnalyzer(const FrenchTextAnalyzer&) = delete;
  FrenchTextAnalyzer& operator=(const FrenchTextAnalyzer&) = delete;
  ~FrenchTextAnalyzer() override { Clear(); }

  bool Analyze(StructuredText& text, const std::vector<std::string>* phonemes) override;
  const ICharRange* GetCharRange() const override { return &char_range_; }
  // The directory load with no user dictionary, compiled.
  bool LoadNotCompiledDict(const std::string& directory) override;
  // Writes "fr_FR/dict.bin" under the directory, which must exist; an earlier file is replaced only
  // when the new one was written whole.
  bool SaveCompiledDict(const std::string& directory) const override;
  // Takes no setting.
  virtual bool SetAdditionalConfiguration(const Configuration& configuration);

  void Clear();
  // From the "fr_FR" folder under `directory`; an empty `user_dictionary` path means none.
  bool Load(const std::string& directory, const std::string& user_dictionary, bool compiled);
  // From the entries "fr_FR/..." the caller registered.
  bool Load(StreamDictionary& dictionary, bool compiled);
  // Reads the compiled file at `path` into the dictionary members only.
  bool LoadCompiledDict(const std::string& path);
  // Throws StreamException on a version mismatch or a short stream.
  void LoadCompiledDictFromStream(IInputStream& stream);
  void SaveCompiledDictToStream(IOutputStream& stream) const;

  const Configuration& GetConfiguration() const { return configuration_; }

 private:
  Configuration configuration_;
  StringIdTree word_id_tree_;
  FrenchTextNormalizer normalizer_;
  WordDictionary system_dictionary_;
  WordDictionary user_dictionary_;
  FrenchUnknownWordAnalyzer unknown_word_analyzer_;
  FrenchPronunciationAnalyzer pronunciation_analyzer_;
  StringConverter lower_converter_;
  FrenchPhraseAnalyzer phrase_analyzer_;
  std::vector<std::string> multibyte_chars_;
  Utf8CharRange char_range_;
};

}  // namespace dwsinger2
