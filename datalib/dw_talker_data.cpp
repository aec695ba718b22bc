/*
 * Stores the data of one text-vocal unit behind an implementation object. The plain setters
 * replace a whole value without examining it and answer 0; no setter alters another one's field.
 * Curves and differences are the two groups picked by a number: the curve methods leave judging
 * the id to the CurveSet, while the difference methods check the kind themselves.
 */
#include "datalib/dw_talker_data.h"

#include "datalib/dw_curve_set_internal.h"
#include "datalib/dw_track_records.h"

namespace dwsynthesisdata {

class DWTalkerDataImpl {
 public:
  // Serves as both the array size below and the bound tested by the difference methods, so the two
  // stay in step when a kind is added.
  static constexpr unsigned long DIFFERENCE_KINDS = 3;

  std::string text;
  std::string dwml;
  std::string initial_dwml;
  std::vector<std::string> phonemes;
  std::vector<std::string> emotion_names;
  std::vector<double> ratios;
  // Until its setter runs, each of the six global values reads as UNSET_VALUE, so a caller must
  // test for that before using one as a number.
  double speed_ratio = UNSET_VALUE;
  double alpha_shift = UNSET_VALUE;
  double c0_shift = UNSET_VALUE;
  double log_f0_shift = UNSET_VALUE;
  double log_f0_scale = UNSET_VALUE;
  double husky_shift = UNSET_VALUE;
  unsigned long sampling_frequency = 0;
  // The ids given to the curve set are not contiguous: 4, 5 and 9 to 11 are absent, so they cannot
  // be treated as a running index.
  detail::CurveSet curves{0, 1, 2, 3, 6, 7, 8, 12};
  std::vector<double> differences[DIFFERENCE_KINDS];
};

DWTalkerData::DWTalkerData() : impl_(std::make_unique<DWTalkerDataImpl>()) {}

DWTalkerData::~DWTalkerData() = default;

unsigned long DWTalkerData::SetText(const std::string& text) { impl_->text = text; return 0; }
// The reference is to the stored string itself: a later SetText changes what it shows, and it must
// not be used after this object is gone. The two Dwml getters work the same way.
const std::string& DWTalkerData::GetText() const { return impl_->text; }
unsigned long DWTalkerData::SetDwml(const std::string& dwml) { impl_->dwml = dwml; return 0; }
const std::string& DWTalkerData::GetDwml() const { return impl_->dwml; }
// Held apart from the current dwml, so SetDwml does not overwrite it.
unsigned long DWTalkerData::SetInitialDwml(const std::string& dwml) { impl_->initial_dwml = dwml; return 0; }
const std::string& DWTalkerData::GetInitialDwml() const { return impl_->initial_dwml; }

unsigned long DWTalkerData::SetPhonemes(const std::vector<std::string>& phonemes) {
  impl_->phonemes = phonemes;
  return 0;
}
// The caller's vector is overwritten, not appended to, and ends up empty if no phonemes were set.
unsigned long DWTalkerData::GetPhonemes(std::vector<std::string>& phonemes) const {
  phonemes = impl_->phonemes;
  return 0;
}
unsigned long DWTalkerData::SetEmotionNames(const std::vector<std::string>& names) {
  impl_->emotion_names = names;
  return 0;
}
unsigned long DWTalkerData::GetEmotionNames(std::vector<std::string>& names) const {
  names = impl_->emotion_names;
  return 0;
}
unsigned long DWTalkerData::SetGlobalInterpolationRatio(const std::vector<double>& ratios) {
  impl_->ratios = ratios;
  return 0;
}
unsigned long DWTalkerData::GetGlobalInterpolationRatio(std::vector<double>& ratios) const {
  ratios = impl_->ratios;
  return 0;
}

// These six setters apply no range check; passing UNSET_VALUE puts a field back to its initial
// state.
unsigned long DWTalkerData::SetGlobalSpeedRatio(double value) { impl_->speed_ratio = value; return 0; }
unsigned long DWTalkerData::SetGlobalAlphaShift(double value) { impl_->alpha_shift = value; return 0; }
unsigned long DWTalkerData::SetGlobalC0Shift(double value) { impl_->c0_shift = value; return 0; }
unsigned long DWTalkerData::SetGlobalLogF0Shift(double value) { impl_->log_f0_shift = value; return 0; }
unsigned long DWTalkerData::SetGlobalLogF0Scale(double value) { impl_->log_f0_scale = value; return 0; }
unsigned long DWTalkerData::SetGlobalHuskyShift(double value) { impl_->husky_shift = value; return 0; }
double DWTalkerData::GetGlobalSpeedRatio() const { return impl_->speed_ratio; }
double DWTalkerData::GetGlobalAlphaShift() const { return impl_->alpha_shift; }
double DWTalkerData::GetGlobalC0Shift() const { return impl_->c0_shift; }
double DWTalkerData::GetGlobalLogF0Shift() const { return impl_->log_f0_shift; }
double DWTalkerData::GetGlobalLogF0Scale() const { return impl_->log_f0_scale; }
double DWTalkerData::GetGlobalHuskyShift() const { return impl_->husky_shift; }

unsigned long DWTalkerData::SetSamplingFrequency(unsigned long frequency) {
  impl_->sampling_frequency = frequency;
  return 0;
}
unsigned long DWTalkerData::GetSamplingFrequency() const { return impl_->sampling_frequency; }

unsigned long DWTalkerData::SetParameters(unsigned long id, const std::vector<double>& values) {
  return impl_->curves.Set(id, values);
}
unsigned long DWTalkerData::GetParameters(unsigned long id, std::vector<double>& values) const {
  return impl_->curves.Get(id, values);
}
unsigned long DWTalkerData::UnsetParameters(unsigned long id) { return impl_->curves.Unset(id); }

unsigned long DWTalkerData::SetDifferenceParameters(unsigned long kind, const std::vector<double>& values) {
  // Valid kinds are 0 to 2. The parameter is unsigned, so a negative argument arrives as a huge
  // value and is refused here as well.
  if (kind >= DWTalkerDataImpl::DIFFERENCE_KINDS) return 5;
  impl_->differences[kind] = values;
  return 0;
}
unsigned long DWTalkerData::GetDifferenceParameters(unsigned long kind, std::vector<double>& values) const {
  if (kind >= DWTalkerDataImpl::DIFFERENCE_KINDS) return 5;
  // A valid kind that was never set yields an empty vector and still answers 0; a refused kind
  // leaves `values` as it was.
  values = impl_->differences[kind];
  return 0;
}

}  // namespace dwsynthesisdata
