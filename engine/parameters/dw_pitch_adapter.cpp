/*
 * Shifts one element of each vector by the log frequency of the note sung at that frame. Read lets
 * the upstream fill the output, then walks it in runs that end at phoneme borders, so the note
 * name is extracted and parsed once per run. The position is the upstream's own; this object keeps
 * none.
 */
#include "engine/parameters/dw_pitch_adapter.h"

#include <algorithm>

#include "engine/foundation/dw_configuration.h"
#include "engine/parameters/dw_note_log_f0.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

namespace {

// A note number that marks no note.
constexpr double NO_NOTE = -1.0;

}  // namespace

PitchAdapter::PitchAdapter(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                           const LabelContextExtractor& note, std::size_t element_index)
    : upstream_(upstream), timing_(timing), note_(note), element_index_(element_index) {}

std::optional<double> PitchAdapter::NoteNumber(const std::string& name) {
  const std::optional<PitchClassPrefix> prefix = FindPitchClass(name);
  if (!prefix) return std::nullopt;
  // The rest of the name after the pitch class is the octave, sign included: C-1 gives 0 - 12 =
  // -12. B-1 gives 11 - 12 = -1, which equals NO_NOTE and so adds nothing.
  const long octave = FromStr<long>(name.substr(prefix->length));
  return prefix->pitch_class + 12.0 * static_cast<double>(octave);
}

bool PitchAdapter::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  return true;
}

void PitchAdapter::Close() {
  upstream_.Close();
  label_ = nullptr;
}

std::size_t PitchAdapter::Read(std::size_t count, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("PitchAdapter::Read() Not opened.");
  // Must be taken before the upstream read, which moves the position.
  const std::size_t p = upstream_.GetPosition();
  const std::size_t n = upstream_.Read(count, out);
  if (n == 0) return 0;
  if (element_index_ >= out.GetParameterVectorLength())
    throw SynthesizerException("PitchAdapter::Read() Dimension of parameters is wrong.");
  if (!note_.IsValid()) return n;

  for (std::size_t i = p; i < p + n;) {
    const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(i);
    // The second test keeps the unsigned subtraction below from wrapping and the run from being 0,
    // which would stall the loop.
    if (!record.IsValid() || record.frame_in_phoneme >= record.phoneme_frames ||
        record.phoneme >= label_->GetNumPhonemes())
      break;
    const std::size_t run = std::min<std::size_t>(record.phoneme_frames - record.frame_in_phoneme, p + n - i);
    const std::optional<double> note = NoteNumber(note_.Extract(label_->GetContext(record.phoneme)));
    if (note && *note != NO_NOTE) {
      const double log_f0 = NoteNumberLogF0(*note);
      for (std::size_t k = i - p; k < i - p + run; ++k) {
        double& value = out.FrameParameterVector(k)[element_index_];
        // Undefined frames keep their marker; adding to it would make them look like real values.
        if (value != SYNTHESIZER_NO_DATA) value += log_f0;
      }
    }
    i += run;
  }
  return n;
}

}  // namespace dwsinger2
