#pragma once

#include <cstddef>
#include <map>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

// Passes on, for each run of phonemes of one language, the stream of the module registered for that
// language; a language without a module reads the lowest language's module. A phoneme without a
// language takes the nearest earlier phoneme's, else the nearest later one's. All modules are kept at
// one position. Neither the timing getter nor the modules are owned.
class LanguageSelector : public IRandomAccessParameter<double> {
 public:
  explicit LanguageSelector(ITimingInfoGetter& timing) : timing_(timing) {}

  // False for a null module or a language already registered.
  bool AddLanguageModule(AnalysisLanguage language, IRandomAccessParameter<double>* module);
  void Clear();

  // Closes first when open; opens the modules in ascending language order.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Ends at the first frame without a valid timing record; 0 without modules. Refused while closed.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  // Throws std::logic_error for an index beyond the label.
  AnalysisLanguage GetLanguage(std::size_t phoneme) const;
  // Seeks every module but `except` to a frame from the beginning.
  void SeekOthers(const IRandomAccessParameter<double>* except, std::size_t position);

  ITimingInfoGetter& timing_;
  const ILabelWithTime* label_ = nullptr;
  std::map<AnalysisLanguage, IRandomAccessParameter<double>*> modules_;
};

}  // namespace dwsinger2
