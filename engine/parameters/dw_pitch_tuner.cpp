/*
 * Pulls generated log F0 towards the note or leaves it, depending on one factor. PitchTuner::Read
 * takes the upstream's vectors in place and asks FindNoteRun for one stretch after another, so the
 * target is looked up once per run.
 */
#include "engine/parameters/dw_pitch_tuner.h"

#include <algorithm>

#include "engine/parameters/dw_note_log_f0.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

NoteRun FindNoteRun(ITimingInfoGetter& timing, const ILabelWithTime& label, const LabelContextExtractor& tone,
                    std::size_t frame, std::size_t limit) {
  const ITimingInfoGetter::TimingInfo& record = timing.GetTimingInfo(frame);
  if (!record.IsValid() || record.frame_in_phoneme >= record.phoneme_frames ||
      record.phoneme >= label.GetNumPhonemes())
    return {1, std::nullopt};
  // At least 1, given a limit above 0, because the check above ensures that frames remain in the
  // phoneme. With 30 of 40 frames gone and a limit of 25, the run is 10.
  const std::size_t frames = std::min<std::size_t>(record.phoneme_frames - record.frame_in_phoneme, limit);
  return {frames, NoteLogF0WithUnsignedOctave(tone.Extract(label.GetContext(record.phoneme)))};
}

PitchTuner::PitchTuner(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                       const LabelContextExtractor& tone, std::size_t dimension)
    : upstream_(upstream), timing_(timing), tone_(tone), dimension_(dimension) {}

bool PitchTuner::SetReproducibility(double reproducibility) {
  // Written as a negated range so that NaN is refused too; a refused value leaves the old one in
  // place.
  if (!(reproducibility >= 0.0 && reproducibility <= 1.0)) return false;
  reproducibility_ = reproducibility;
  return true;
}

bool PitchTuner::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  return true;
}

void PitchTuner::Close() {
  upstream_.Close();
  label_ = nullptr;
}

// Does not close the upstream.
void PitchTuner::Clear() {
  label_ = nullptr;
  reproducibility_ = 1.0;
}

std::size_t PitchTuner::Read(std::size_t count, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("PitchTuner::Read() Not opened.");
  // Frame 0 of the output is this timing position, so it is read before the upstream moves on.
  const std::size_t pos = upstream_.GetPosition();
  const std::size_t m = upstream_.Read(count, out);
  if (m == 0) return 0;
  if (out.GetParameterVectorLength() <= dimension_)
    throw SynthesizerException("PitchTuner::Read() Dimension of parameters is wrong.");
  if (!tone_.IsValid()) return m;

  for (std::size_t l = 0; l < m;) {
    const NoteRun run = FindNoteRun(timing_, *label_, tone_, pos + l, m - l);
    if (run.target) {
      const double target = *run.target;
      for (std::size_t k = l; k < l + run.frames; ++k) {
        double& value = out.FrameParameterVector(k)[dimension_];
        // With target 5.0, value 5.4 and factor 0.5, the result is 5.0 + 0.4 * 0.5 = 5.2.
        if (value != SYNTHESIZER_NO_DATA) value = target + (value - target) * reproducibility_;
      }
    }
    l += run.frames;
  }
  return m;
}

}  // namespace dwsinger2
