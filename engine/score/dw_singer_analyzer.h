#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/lyrics/dw_score_converter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_context_extractor.h"
#include "engine/score/dw_score_label_maker.h"
#include "engine/score/dw_singer_analyzed_score.h"

namespace dwsinger2 {

// Receives the label text lines of an analysis, one per phoneme in order.
class LabelStrings {
 public:
  virtual ~LabelStrings() = default;
  virtual void Add(const std::string& line) = 0;
};

// The analysis front: loads the lyric converters and the engine configuration, and turns any score
// into singing context labels, one per phoneme. Every failure, those of the converters included,
// is reported as false.
class SingerAnalyzer {
 public:
  // A named resource in the caller's memory: name, bytes, size.
  using MemoryResource = std::tuple<std::string, const unsigned char*, size_t>;

  SingerAnalyzer();
  // An analyser whose converters set languages up with `rows` instead of the engine's own.
  explicit SingerAnalyzer(std::vector<LanguageRow> rows);
  virtual ~SingerAnalyzer() = default;
  SingerAnalyzer(const SingerAnalyzer&) = delete;
  SingerAnalyzer& operator=(const SingerAnalyzer&) = delete;

  // Loads the configuration file when `configuration_path` is not empty (false, converters
  // untouched, when it cannot be read), then the languages' converters from the directory.
  bool Load(const std::string& languages, const std::string& dictionary_directory,
            const std::string& configuration_path);
  // The same from memory: each resource is found under its name, as a file of that name in the
  // directory would be; null configuration bytes keep the configuration. The bytes are read during
  // the call only.
  bool Load(const std::string& languages, const std::vector<MemoryResource>& dictionaries,
            const unsigned char* configuration, size_t configuration_size);
  // Drops the converters and the configuration.
  void Clear();
  const Configuration& GetConfiguration() const { return configuration_; }
  // The configuration the next loads and the analyses use.
  void SetConfiguration(const Configuration& configuration) { configuration_ = configuration; }

  // Empties `label` and fills it with the score's labels. `keep_rests_whole` keeps long rests
  // uncut at barlines; `remove_pronunciations` drops the pronunciations written into the lyrics so
  // that the converters derive every one. False, `label` empty, when the configuration is refused
  // or the analysis fails.
  bool Analyze(const IScoreWriter& score, AnalyzedLabel& label, const ScoreLabelMaker::LabelOutputOptions& options,
               bool keep_rests_whole, bool remove_pronunciations) const;
  // The same into an analysed score, with each vowel's language-dependent flag text; false also
  // when a vowel's language has no converter (later vowels then keep empty flag texts).
  bool Analyze(const IScoreWriter& score, SingerAnalyzedScore& analyzed, const ScoreLabelMaker::LabelOutputOptions& options,
               bool keep_rests_whole, bool remove_pronunciations) const;
  // The same as text lines: the label (the phoneme alone when monophone), after "begin end " in
  // units of 100 ns (-1 unset) when times are output. Nothing is delivered on failure.
  bool Analyze(const IScoreWriter& score, LabelStrings& lines, const ScoreLabelMaker::LabelOutputOptions& options,
               bool keep_rests_whole, bool remove_pronunciations) const;

  // Rewrites a MusicXML file with the converters' pronunciations written into its lyrics, following
  // the timed label file `phoneme_sequence_path` when it is not empty; `remove_first` drops the
  // written ones first. `clef`: 0 keeps the clefs, 1 G, 2 F, 3 C. False when a file cannot be read
  // or written or the phoneme sequence does not fit; no output is written then.
  bool AddPronunciationToMusicXml(const std::string& input_path, const std::string& phoneme_sequence_path,
                                  const std::string& output_path, size_t clef, bool remove_first) const;
  // Rewrites a MusicXML file without the pronunciations written into its lyrics.
  bool RemovePronunciationFromMusicXml(const std::string& input_path, const std::string& output_path,
                                       size_t clef) const;
  // Writes the score as MusicXML: mode 0 as it is; 1 without written pronunciations; 2 with the
  // converters' pronunciations added; 3 both in that order; any other mode as it is.
  bool SaveScoreToMusicXML(const IScoreWriter& score, const std::string& output_path, size_t clef,
                           size_t mode) const;

 private:
  bool AnalyzeLabel(const IScoreWriter& score, AnalyzedLabel& label, const ScoreLabelMaker::LabelOutputOptions& options,
                    bool keep_rests_whole, bool remove_pronunciations) const;
  bool SetFlagStrings(SingerAnalyzedScore& analyzed) const;

  ScoreConverter converter_;
  Configuration configuration_;
  LabelAnalyzer label_analyzer_;
  LabelContextExtractor phoneme_type_;
  LabelContextExtractor language_dependent_info_;
};

}  // namespace dwsinger2
