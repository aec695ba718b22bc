/*
 * Runs the modifiers over the frames read from upstream, each with the phoneme context and state
 * that the timing gives for that frame. Read takes the delivered stretch one phoneme at a time,
 * and ModifyPhoneme returns the frame where the next phoneme begins. The contexts come from the
 * label kept by Open, so modifying is possible only between Open and Close.
 */
#include "engine/parameters/dw_parameter_modifier.h"

#include <stdexcept>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

void ParameterModifier::PushModifier(const IParameterVectorModifier* modifier) {
  if (modifier == nullptr) throw std::invalid_argument("ParameterModifier::PUshModifier() Modifier is nullptr.");
  modifiers_.push_back(modifier);
}

void ParameterModifier::Clear() {
  modifiers_.clear();
  label_ = nullptr;
}

bool ParameterModifier::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  // Only the address is kept, so the label must live until Close, Clear or a later Open replaces
  // it.
  label_ = &label;
  return true;
}

void ParameterModifier::Close() {
  upstream_.Close();
  CloseMyself();
}

std::size_t ParameterModifier::Read(std::size_t frames, IParameters<double>& out) {
  if (frames == 0) return 0;
  // Read before the upstream advances; it ties frame 0 of out to the timing's frame numbers.
  const std::size_t begin = upstream_.GetPosition();
  const std::size_t count = upstream_.Read(frames, out);
  if (count == 0 || modifiers_.empty()) return count;
  // The contexts come from the opened label; without one there is nothing to modify by.
  if (label_ == nullptr) throw SynthesizerException("ParameterModifier::Read() Not opened.");
  const std::size_t end = begin + count;
  std::size_t frame = begin;
  while (frame < end) {
    const std::size_t next = ModifyPhoneme(frame, begin, end, out);
    // ModifyPhoneme returns its own argument when the timing has no states there, and without this
    // test the loop would never end. The remaining frames stay as the upstream gave them.
    if (next <= frame) break;  // the timing ends inside the read
    frame = next;
  }
  return count;
}

std::size_t ParameterModifier::ModifyPhoneme(std::size_t frame, std::size_t begin, std::size_t end,
                                             IParameters<double>& out) {
  const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(frame);
  if (record.states == 0) return frame;
  const std::size_t phoneme = record.phoneme;
  const std::size_t states = record.states;
  const AnalyzedContext& context = label_->GetContext(phoneme);
  // Backs up to the phoneme's first frame so that states are counted from 0. For frame 12 with
  // frame_in_phoneme 5 the walk starts at 7.
  std::size_t g = frame - record.frame_in_phoneme;
  for (std::size_t state = 0; state < states && g < end; ++state) {
    // A state of length 0 has no frame records: the record at g then belongs to a later state.
    const ITimingInfoGetter::TimingInfo& at = timing_.GetTimingInfo(g);
    // For an empty state the record at g names another state, so its length must not be used.
    // Taking 0 leaves g in place for the state that really owns the frame.
    const bool own = at.IsValid() && at.phoneme == phoneme && at.state == state;
    const std::size_t length = own ? at.state_frames : 0;
    for (std::size_t k = 0; k < length && g < end; ++k, ++g) {
      // These frames precede the read and have no vector in out; they are stepped over only to
      // keep count.
      if (g < begin) continue;
      for (const IParameterVectorModifier* modifier : modifiers_) {
        if (!modifier->Modify(context, state, 0, out.FrameParameterVector(g - begin)))
          throw SynthesizerException("Failed to modify parameters.");
      }
    }
  }
  return g;
}

}  // namespace dwsinger2
