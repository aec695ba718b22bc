#pragma once

#include <cstddef>
#include <memory>

#include "engine/parameters/dw_label_with_modified_time.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_generator.h"

namespace dwsinger2 {

// Moves each note's onset from its first phoneme to its core, the phoneme the realignment score
// rates highest (ties go to the earlier one), and opens the inner generator with a label in which
// the phoneme before the core ends on the onset. Consonants before the core thus fall before it.
class TimingCoreFinder : public ITimingGenerator {
 public:
  // scores: per phoneme the score, then one value this finder does not read. Neither is owned.
  TimingCoreFinder(ITimingGenerator& inner, IRandomAccessParameter<double>& scores)
      : inner_(inner), scores_(scores) {}
  ~TimingCoreFinder() override = default;

  // False when the score stream fails to open or ends early, or when the inner generator fails.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  const TimingInfo& GetTimingInfo(std::size_t frame) override { return inner_.GetTimingInfo(frame); }
  const TimingInfo& GetGeneratedTimingInfo(std::size_t frame) override { return inner_.GetGeneratedTimingInfo(frame); }
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override {
    return inner_.GetPdfDuration(phoneme, state);
  }

 private:
  ITimingGenerator& inner_;
  IRandomAccessParameter<double>& scores_;
  std::unique_ptr<LabelWithModifiedTime> modified_;  // the inner generator's label while open
};

}  // namespace dwsinger2
