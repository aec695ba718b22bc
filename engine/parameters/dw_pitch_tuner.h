#pragma once

#include <cstddef>
#include <ios>
#include <optional>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// Frames that share one note target: the rest of a phoneme from a given frame on.
struct NoteRun {
  std::size_t frames;
  std::optional<double> target;  // log F0 of the phoneme's note; none for rests and unknown names
};

// The run from `frame` to the end of its phoneme, at most `limit` frames (limit > 0), with the log F0
// of the phoneme's note name (unsigned octave). A frame without a timing record, or whose phoneme
// the label lacks, is a run of one frame without a target, so that a walk always moves on.
NoteRun FindNoteRun(ITimingInfoGetter& timing, const ILabelWithTime& label, const LabelContextExtractor& tone,
                    std::size_t frame, std::size_t limit);

// Scales every frame's distance from its note's pitch by the pitch reproducibility: 1 keeps the
// generated pitch, 0 gives the note's exact pitch. Neither the upstream nor the timing getter is
// owned.
class PitchTuner : public IRandomAccessParameter<double> {
 public:
  // `dimension` is the index of log F0 in the upstream's vectors.
  PitchTuner(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing, const LabelContextExtractor& tone,
             std::size_t dimension);

  // Stores r when 0 <= r <= 1.
  bool SetReproducibility(double reproducibility);
  double GetReproducibility() const { return reproducibility_; }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Without a tone field the frames pass unchanged; undefined frames always do.
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

  // Forgets the label; reproducibility 1.
  void Clear();

 private:
  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  LabelContextExtractor tone_;
  std::size_t dimension_;
  double reproducibility_ = 1.0;
  const ILabelWithTime* label_ = nullptr;
};

}  // namespace dwsinger2
