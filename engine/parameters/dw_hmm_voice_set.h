#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_hmm_voice.h"
#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_list.h"

namespace dwsinger2 {

// The HMM voices that are interpolated together for one language, in load order. Only the first voice's
// settings speak for the set.
class HmmVoiceSet {
 public:
  virtual ~HmmVoiceSet() = default;

  // Replaces the voices with one voice file per path, loaded fully. The first failure returns false and
  // keeps the voices loaded before it.
  bool Load(const LabelAnalyzer& analyzer, const std::vector<std::string>& paths);
  // Replaces the voices with a packed set: a count (u8), then per voice its length (u64) and the bytes of a
  // whole voice file. Each record is read in slices as its bytes arrive. The first failure returns false and
  // keeps the voices before it; a missing count or length throws StreamException.
  bool Load(const LabelAnalyzer& analyzer, IInputStream& stream);
  void Clear() { voices_.clear(); }
  bool CheckVoices() const { return true; }

  size_t GetNumVoices() const { return voices_.size(); }
  // Throws std::out_of_range for an index at or past the count.
  HmmVoice* GetVoice(size_t index) const;
  // The first voice's settings; 0 for an empty set.
  std::uint32_t GetNumStreams() const;
  std::uint32_t GetSamplingFrequency() const;
  std::uint32_t GetFramePeriod() const;
  // The first voice's slur smoothing patterns; an empty list for an empty set.
  const LabelPatternList& GetSlurSmoothingPatterns() const;
  // The first voice's smoothing type; 0 for an empty set.
  unsigned char GetSmoothingType() const;

 private:
  bool Append(const LabelAnalyzer& analyzer, IInputRandomAccessStream* stream, const std::string& path);

  std::vector<std::unique_ptr<HmmVoice>> voices_;
};

// One voice set per analysis language, with the matrix that turns the synthesizer's interpolation ratios
// into weights of the set's voices.
class HmmVoiceSetManager {
 public:
  class LanguageModule {
   public:
    explicit LanguageModule(AnalysisLanguage language) : language_(language) {}
    virtual ~LanguageModule() = default;

    AnalysisLanguage GetLanguage() const { return language_; }
    const HmmVoiceSet& GetVoiceSet() const { return voice_set_; }
    HmmVoiceSet& GetVoiceSet() { return voice_set_; }
    // One row per source weight, one column per voice; empty means the ratios apply unchanged.
    const std::vector<std::vector<double>>& GetRatioMatrix() const { return ratio_matrix_; }
    void SetRatioMatrix(const std::vector<std::vector<double>>& matrix) { ratio_matrix_ = matrix; }

   private:
    AnalysisLanguage language_;
    HmmVoiceSet voice_set_;
    std::vector<std::vector<double>> ratio_matrix_;
  };

  virtual ~HmmVoiceSetManager() { Clear(); }

  // Loads a voice set for the language and appends it as a new module; false, with nothing appended, when
  // the set does not load. A language may get several modules; lookups find the first.
  bool AddVoiceSet(AnalysisLanguage language, const LabelAnalyzer& analyzer,
                   const std::vector<std::vector<double>>& ratio_matrix, const std::vector<std::string>& paths);
  bool AddVoiceSet(AnalysisLanguage language, const LabelAnalyzer& analyzer,
                   const std::vector<std::vector<double>>& ratio_matrix, IInputStream& stream);

  size_t GetNumModules() const { return modules_.size(); }
  // The module at that index of the adding order; null at or past the count.
  const LanguageModule* GetLanguageModule(size_t index) const;
  // The first module of the language, else the first of language 0, else null.
  const LanguageModule* FindLanguageModule(AnalysisLanguage language) const;
  // Deletes the modules, last first.
  void Clear();

 private:
  template <typename Source>
  bool Add(AnalysisLanguage language, const LabelAnalyzer& analyzer,
           const std::vector<std::vector<double>>& ratio_matrix, Source& source);

  std::vector<std::unique_ptr<LanguageModule>> modules_;
};

}  // namespace dwsinger2
