/*
 * Replaces one dimension of the upstream's frames with a log F0 taken from the score. Open
 * computes one value per phoneme, and Read then finds each frame's phoneme through the timing
 * getter. Phonemes without a note are bridged frame by frame in ValueAt.
 */
#include "engine/parameters/dw_label_log_f0_generator.h"

#include <algorithm>
#include <optional>

#include "engine/parameters/dw_note_log_f0.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

LabelLogF0Generator::LabelLogF0Generator(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                                         const LabelContextExtractor& extractor, std::size_t dimension)
    : upstream_(upstream), timing_(timing), extractor_(extractor), dimension_(dimension) {}

double LabelLogF0Generator::NoteLogF0(const std::string& note) {
  const std::optional<double> log_f0 = NoteLogF0WithUnsignedOctave(note);
  return log_f0 ? std::clamp(*log_f0, MIN_LOG_F0, MAX_LOG_F0) : SYNTHESIZER_NO_DATA;
}

// The old state is dropped first, so a failed Open leaves the generator closed. The label is kept
// by pointer and must outlive its use here.
bool LabelLogF0Generator::Open(const ILabelWithTime& label) {
  label_ = nullptr;
  note_log_f0_.clear();
  if (!extractor_.IsValid() || !upstream_.Open(label)) return false;
  label_ = &label;
  note_log_f0_.resize(label.GetNumPhonemes(), SYNTHESIZER_NO_DATA);
  for (std::size_t i = 0; i < note_log_f0_.size(); ++i) {
    const std::string& note = extractor_.Extract(label.GetContext(i));
    if (!note.empty()) note_log_f0_[i] = NoteLogF0(note);
  }
  return true;
}

void LabelLogF0Generator::Close() {
  upstream_.Close();
  label_ = nullptr;
  note_log_f0_.clear();
}

double LabelLogF0Generator::ValueAt(std::size_t t, const ITimingInfoGetter::TimingInfo& record) {
  const std::size_t phoneme = record.phoneme;
  if (note_log_f0_[phoneme] != SYNTHESIZER_NO_DATA) return note_log_f0_[phoneme];

  const std::size_t first = t - record.frame_in_phoneme;
  std::size_t start = first;
  double left = SYNTHESIZER_NO_DATA;
  // Walks back to the nearest note, moving start to the first frame of each noteless phoneme it
  // passes; the frame before start belongs to the phoneme before it.
  for (std::size_t i = phoneme; i-- > 0;) {
    if (note_log_f0_[i] != SYNTHESIZER_NO_DATA) {
      left = note_log_f0_[i];
      break;
    }
    if (start > 0) start -= std::min<std::size_t>(start, timing_.GetTimingInfo(start - 1).phoneme_frames);
  }
  std::size_t end = first + record.phoneme_frames;
  double right = SYNTHESIZER_NO_DATA;
  for (std::size_t i = phoneme + 1; i < note_log_f0_.size(); ++i) {
    if (note_log_f0_[i] != SYNTHESIZER_NO_DATA) {
      right = note_log_f0_[i];
      break;
    }
    end += timing_.GetTimingInfo(end).phoneme_frames;
  }

  if (left == SYNTHESIZER_NO_DATA) return right;
  if (right == SYNTHESIZER_NO_DATA) return left;
  // For a gap over frames 10 to 13, start is 10 and end is 14, so k runs from 1/5 to 4/5. Between
  // notes of 5.0 and 6.0 this gives 5.2 up to 5.8, never a neighbour's own value.
  const double k = static_cast<double>(t - start + 1) / static_cast<double>(end - start + 1);
  return left + (right - left) * k;
}

std::size_t LabelLogF0Generator::Read(std::size_t count, IParameters<double>& frames) {
  if (label_ == nullptr) throw SynthesizerException("LabelLogF0Generator::Read() Not opened.");
  // Taken before reading, since the read moves the position; frame k of the block is then p + k.
  const std::size_t p = upstream_.GetPosition();
  const std::size_t n = upstream_.Read(count, frames);
  if (n == 0) return 0;
  if (frames.GetParameterVectorLength() <= dimension_)
    throw SynthesizerException("LabelLogF0Generator::Read() Dimension of parameters is wrong.");
  for (std::size_t k = 0; k < n; ++k) {
    // Held as a copy, because ValueAt asks the timing getter for other frames while still using
    // this record.
    const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(p + k);
    // A frame without a phoneme has no note.
    const bool known = record.IsValid() && record.phoneme < note_log_f0_.size();
    frames.FrameParameterVector(k)[dimension_] = known ? ValueAt(p + k, record) : SYNTHESIZER_NO_DATA;
  }
  return n;
}

}  // namespace dwsinger2
