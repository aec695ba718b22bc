/*
 * Keeps the score, global values and parameter curves of one song in a private implementation
 * object. Setters store what they are given without checking ranges, and curve access is passed to
 * a curve set that knows which ids exist. Readers and writers of project files fill and query the
 * record through these methods, and CopyTo is the way to duplicate it.
 */
#include "datalib/dw_singer_data.h"

#include "datalib/dw_curve_set_internal.h"

namespace dwsynthesisdata {

class DWSingerDataImpl {
 public:
  dwsinger2::DWScore score;
  std::vector<double> ratios;
  // UNSET_VALUE means that no value was given, which differs from 0: the project writer leaves out
  // an unset global but writes a 0.
  double alpha_shift = UNSET_VALUE;
  double c0_shift = UNSET_VALUE;
  double log_f0_shift = UNSET_VALUE;
  double vibrato_amplitude_ratio = UNSET_VALUE;
  double vibrato_frequency_ratio = UNSET_VALUE;
  double husky_shift = UNSET_VALUE;
  double pitch_tune = UNSET_VALUE;
  double vocoder_log_f0_shift = UNSET_VALUE;
  // The ids are listed one by one because they are not contiguous. A new parameter needs its id
  // here before the curve methods can work with it.
  detail::CurveSet curves{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
};

DWSingerData::DWSingerData() : impl_(std::make_unique<DWSingerDataImpl>()) {}

// Defined here because unique_ptr needs the complete DWSingerDataImpl to delete it, and the header
// only declares that type.
DWSingerData::~DWSingerData() = default;

unsigned long DWSingerData::SetScore(const dwsinger2::DWScore& score) {
  // Clearing first would empty `score` too when it is the stored one.
  if (&score == &impl_->score) return 0;
  impl_->score.Clear();
  return score.CopyTo(impl_->score);
}

// The reference points into this record: a later SetScore changes what it shows, and it must not
// be used after the record is gone.
const dwsinger2::DWScore& DWSingerData::GetScore() const { return impl_->score; }

unsigned long DWSingerData::SetGlobalAlphaShift(double value) { impl_->alpha_shift = value; return 0; }
unsigned long DWSingerData::SetGlobalC0Shift(double value) { impl_->c0_shift = value; return 0; }
unsigned long DWSingerData::SetGlobalLogF0Shift(double value) { impl_->log_f0_shift = value; return 0; }
unsigned long DWSingerData::SetGlobalVibratoAmplitudeRatio(double value) {
  impl_->vibrato_amplitude_ratio = value;
  return 0;
}
unsigned long DWSingerData::SetGlobalVibratoFrequencyRatio(double value) {
  impl_->vibrato_frequency_ratio = value;
  return 0;
}
unsigned long DWSingerData::SetGlobalHuskyShift(double value) { impl_->husky_shift = value; return 0; }
unsigned long DWSingerData::SetGlobalPitchTune(double value) { impl_->pitch_tune = value; return 0; }
unsigned long DWSingerData::SetGlobalTuneShift(double value) { impl_->pitch_tune = value; return 0; }
// The song reader stores a difference of natural logarithms here: 880 Hz against the reference of
// 440 Hz gives about 0.693.
unsigned long DWSingerData::SetVocoderLogF0Shift(double value) { impl_->vocoder_log_f0_shift = value; return 0; }

double DWSingerData::GetGlobalAlphaShift() const { return impl_->alpha_shift; }
double DWSingerData::GetGlobalC0Shift() const { return impl_->c0_shift; }
double DWSingerData::GetGlobalLogF0Shift() const { return impl_->log_f0_shift; }
double DWSingerData::GetGlobalVibratoAmplitudeRatio() const { return impl_->vibrato_amplitude_ratio; }
double DWSingerData::GetGlobalVibratoFrequencyRatio() const { return impl_->vibrato_frequency_ratio; }
double DWSingerData::GetGlobalHuskyShift() const { return impl_->husky_shift; }
double DWSingerData::GetGlobalPitchTune() const { return impl_->pitch_tune; }
double DWSingerData::GetGlobalTuneShift() const { return impl_->pitch_tune; }
double DWSingerData::GetVocoderLogF0Shift() const { return impl_->vocoder_log_f0_shift; }

unsigned long DWSingerData::SetGlobalInterpolationRatio(const std::vector<double>& ratios) {
  impl_->ratios = ratios;
  return 0;
}

unsigned long DWSingerData::GetGlobalInterpolationRatio(std::vector<double>& ratios) const {
  // Replaces the caller's vector, which comes back empty when no ratios were set.
  ratios = impl_->ratios;
  return 0;
}

unsigned long DWSingerData::SetParameters(unsigned long id, const std::vector<double>& values) {
  return impl_->curves.Set(id, values);
}

unsigned long DWSingerData::GetParameters(unsigned long id, std::vector<double>& values) const {
  return impl_->curves.Get(id, values);
}

unsigned long DWSingerData::UnsetParameters(unsigned long id) { return impl_->curves.Unset(id); }

unsigned long DWSingerData::CopyTo(DWSingerData& target) const {
  if (&target == this) return 0;
  // A failed replay does not stop the copy. The status is kept for the end, and globals and curves
  // are still taken over.
  const unsigned long status = target.SetScore(impl_->score);
  DWSingerDataImpl& to = *target.impl_;
  // Fields are copied one by one, so a field added to DWSingerDataImpl needs a line here or copies
  // silently lack it.
  to.ratios = impl_->ratios;
  to.alpha_shift = impl_->alpha_shift;
  to.c0_shift = impl_->c0_shift;
  to.log_f0_shift = impl_->log_f0_shift;
  to.vibrato_amplitude_ratio = impl_->vibrato_amplitude_ratio;
  to.vibrato_frequency_ratio = impl_->vibrato_frequency_ratio;
  to.husky_shift = impl_->husky_shift;
  to.pitch_tune = impl_->pitch_tune;
  to.vocoder_log_f0_shift = impl_->vocoder_log_f0_shift;
  impl_->curves.CopyTo(to.curves);
  return status;
}

}  // namespace dwsynthesisdata
