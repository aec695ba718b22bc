/*
 * Imitates a synthesizer without making sound: samples come from a function of their index, and
 * control calls leave a text log plus the values they set. Reads take one of two paths. Normally
 * the node delivers frames and keeps the position; under real-time speed control a separate sample
 * cursor drives the output, so opening and seeking must set both. A single settable result decides
 * whether the bool setters report success, and for most of them whether the value is kept. The
 * creator hands out such objects and remembers them without owning them.
 */
#include "tests/support/dw_fake_synthesizer.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "tests/support/dw_fake_label.h"

namespace dwtest {
namespace {

int Number(dwsinger2::ParameterType type) { return static_cast<int>(type); }

}  // namespace

FakeSynthesizer::FakeSynthesizer(FakeSynthesizerSettings settings)
    : settings_(std::move(settings)),
      node_(settings_.frame_period, settings_.frames,
            [this](std::size_t frame, std::size_t dimension) {
              // The node asks by frame and dimension, which become one running sample index: with
              // a period of 240, frame 2 and dimension 5 give sample 485. Shift() is read at the
              // time of the call, so a C0 change reaches frames read after it.
              return settings_.value(frame * settings_.frame_period + dimension) + Shift();
            }) {}

bool FakeSynthesizer::Open(const dwsinger2::ILabelWithTime& label) {
  Log("Open");
  // The running pass has to end before the opening hook runs, and both come before the node and
  // cursor are reset.
  settings_.end_pass();
  settings_.opening();
  realtime_cursor_ = 0;
  const bool opened = node_.Open(label);
  // Keeps the address of the caller's label, so the label must outlive its use through GetLabel().
  // A failed open forgets the earlier label as well.
  label_ = opened ? &label : nullptr;
  return opened;
}

void FakeSynthesizer::Close() {
  Log("Close");
  node_.Close();
  label_ = nullptr;
}

std::size_t FakeSynthesizer::Read(std::size_t frames, dwsinger2::IParameters<double>& out) {
  if (!settings_.realtime_speed_control) {
    const std::size_t made = made_until_.load();
    const std::size_t at = node_.GetPosition();
    // Without blocking, the read stops at the frames made so far: with 10 made and position 8, a
    // request for 5 is cut to 2, and at position 10 it gives 0. A blocking read ignores this
    // limit.
    if (!block_ && made <= at) return 0;
    if (!block_) frames = std::min(frames, made - at);
    return node_.Read(frames, out);
  }
  // One block of the caller's length per read; zeros past the end.
  if (frames == 0 || realtime_cursor_ >= TotalSamples()) return 0;
  // The vector length of the caller's buffer sets the block size; the frames argument matters here
  // just for being nonzero.
  const std::size_t length = out.GetParameterVectorLength();
  double* block = out.FrameParameterVector(0);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t sample = realtime_cursor_ + i;
    block[i] = sample < TotalSamples() ? settings_.value(sample) + Shift() : 0.0;
  }
  // The cursor moves by the full block even when its tail was zeros. With 24000 samples, a block
  // of 1000 from 23500 holds 500 samples and 500 zeros, leaves the cursor at 24500, and the next
  // read returns 0.
  realtime_cursor_ += length;
  return 1;
}

unsigned long FakeSynthesizer::Seek(int offset, std::ios_base::seekdir direction) {
  const unsigned long position = node_.Seek(offset, direction);
  // Takes the position the node really reached rather than computing it from the offset: frame 3
  // at a period of 240 puts the cursor at sample 720.
  realtime_cursor_ = node_.GetPosition() * settings_.frame_period;
  return position;
}

std::size_t FakeSynthesizer::ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset,
                                                                std::size_t count, double*) {
  const std::size_t start = frame * settings_.frame_period + offset;
  // Gives the number of samples left from the start, at most count, and leaves the buffer
  // untouched. With 100 frames of 240, frame 99 at offset 200 starts at 23960, so a count of 100
  // yields 40.
  return start < TotalSamples() ? std::min(count, TotalSamples() - start) : 0;
}

const dwsinger2::ILabelWithTime& FakeSynthesizer::GetLabel() const {
  if (label_ == nullptr) throw std::logic_error("FakeSynthesizer::GetLabel() Not opened.");
  return *label_;
}

bool FakeSynthesizer::SetBlockFlag(bool block) {
  Log(std::string("SetBlockFlag ") + (block ? "1" : "0"));
  // The flag is stored even when the scripted result is false, unlike the ratios and changes
  // below.
  block_ = block;
  return result_;
}

void FakeSynthesizer::SetGlobalSpeedRatio(double ratio) {
  std::ostringstream call;
  // A stream writes the number in short form, 1.5 rather than the 1.500000 of std::to_string;
  // expected log texts depend on this.
  call << "SetGlobalSpeedRatio " << ratio;
  Log(call.str());
  speed_ratio_ = ratio;
}

double FakeSynthesizer::GetGlobalSpeedRatio() const {
  Log("GetGlobalSpeedRatio");
  return speed_ratio_;
}

void FakeSynthesizer::SetGlobalTimingTune(double tune) {
  std::ostringstream call;
  call << "SetGlobalTimingTune " << tune;
  Log(call.str());
  timing_tune_ = tune;
}

double FakeSynthesizer::GetGlobalTimingTune() const {
  Log("GetGlobalTimingTune");
  return timing_tune_;
}

bool FakeSynthesizer::SetGlobalInterpolationRatio(const std::vector<double>& weights) {
  Log("SetGlobalInterpolationRatio");
  if (result_) interpolation_ratio_ = weights;
  return result_;
}

bool FakeSynthesizer::SetGlobalTimbreInterpolationRatio(const std::vector<double>& weights) {
  Log("SetGlobalTimbreInterpolationRatio");
  if (result_) timbre_interpolation_ratio_ = weights;
  return result_;
}

const std::vector<double>& FakeSynthesizer::GetGlobalInterpolationRatio() const {
  Log("GetGlobalInterpolationRatio");
  return interpolation_ratio_;
}

const std::vector<double>& FakeSynthesizer::GetGlobalTimbreInterpolationRatio() const {
  Log("GetGlobalTimbreInterpolationRatio");
  return timbre_interpolation_ratio_;
}

bool FakeSynthesizer::SetGlobalChange(dwsinger2::ParameterType type, double value) {
  std::ostringstream call;
  call << "SetGlobalChange " << Number(type) << " " << value;
  Log(call.str());
  if (result_) global_changes_[type] = value;
  // C0 is also kept apart from the map so that Shift() can add it to samples; it is heard when
  // c0_shifts_samples is on. A refused change alters neither copy.
  if (result_ && type == dwsinger2::ParameterType::C0) c0_shift_ = value;
  return result_;
}

double FakeSynthesizer::GetGlobalChange(dwsinger2::ParameterType type) const {
  Log("GetGlobalChange " + std::to_string(Number(type)));
  const auto found = global_changes_.find(type);
  // A type that was never set reads as 0, and looking it up adds no entry.
  return found == global_changes_.end() ? 0.0 : found->second;
}

bool FakeSynthesizer::SetVocoderChange(dwsinger2::ParameterType type, double value) {
  std::ostringstream call;
  call << "SetVocoderChange " << Number(type) << " " << value;
  Log(call.str());
  if (result_) vocoder_changes_[type] = value;
  return result_;
}

double FakeSynthesizer::GetVocoderChange(dwsinger2::ParameterType type) const {
  Log("GetVocoderChange " + std::to_string(Number(type)));
  const auto found = vocoder_changes_.find(type);
  return found == vocoder_changes_.end() ? 0.0 : found->second;
}

bool FakeSynthesizer::LogSet(const std::string& name, dwsinger2::ParameterType type,
                             const std::vector<double>& values) {
  Log(name + " " + std::to_string(Number(type)));
  // Kept even when the call is answered with false, so LastValues() shows what was passed in
  // either case.
  last_values_ = values;
  return result_;
}

bool FakeSynthesizer::LogGet(const std::string& name, dwsinger2::ParameterType type, std::vector<double>& values) {
  Log(name + " " + std::to_string(Number(type)));
  // On a false result the caller's vector stays as it was.
  if (result_) values = parameter_values_;
  return result_;
}

bool FakeSynthesizer::GetPhonemeParameters(dwsinger2::ParameterType type, std::vector<double>& values) {
  return LogGet("GetPhonemeParameters", type, values);
}

bool FakeSynthesizer::SetPhonemeParameters(dwsinger2::ParameterType type, const std::vector<double>& values) {
  return LogSet("SetPhonemeParameters", type, values);
}

bool FakeSynthesizer::UnsetPhonemeParameters(dwsinger2::ParameterType type) {
  Log("UnsetPhonemeParameters " + std::to_string(Number(type)));
  return result_;
}

bool FakeSynthesizer::GetStateParameters(dwsinger2::ParameterType type, std::vector<double>& values) {
  return LogGet("GetStateParameters", type, values);
}

bool FakeSynthesizer::SetStateParameters(dwsinger2::ParameterType type, const std::vector<double>& values) {
  return LogSet("SetStateParameters", type, values);
}

bool FakeSynthesizer::UnsetStateParameters(dwsinger2::ParameterType type) {
  Log("UnsetStateParameters " + std::to_string(Number(type)));
  return result_;
}

bool FakeSynthesizer::GetFrameParameters(dwsinger2::ParameterType type, std::vector<double>& values,
                                         double begin_seconds, double end_seconds, bool generate) {
  std::ostringstream call;
  call << "GetFrameParameters " << Number(type) << " " << begin_seconds << " " << end_seconds << " "
       << (generate ? 1 : 0);
  Log(call.str());
  if (result_) values = parameter_values_;
  return result_;
}

bool FakeSynthesizer::SetFrameParameters(dwsinger2::ParameterType type, const std::vector<double>& values) {
  return LogSet("SetFrameParameters", type, values);
}

bool FakeSynthesizer::UnsetFrameParameters(dwsinger2::ParameterType type) {
  Log("UnsetFrameParameters " + std::to_string(Number(type)));
  return result_;
}

FakeSynthesizerCreator::FakeSynthesizerCreator(FakeSynthesizerSettings settings)
    : settings_(std::move(settings)), analyzer_(FakeLabel::FORMAT) {}

dwsinger2::ISynthesizer* FakeSynthesizerCreator::CreateSynthesizer(
    const dwsinger2::Configuration& configuration) const {
  configuration_ = configuration;
  ++creations_;
  // A null result is counted and listed too, so Created(back) steps over creation calls, not over
  // live objects. The pointers are not owned here and dangle once the caller deletes the
  // synthesizer.
  last_created_ = give_null_ ? nullptr : new FakeSynthesizer(settings_);
  created_.push_back(last_created_);
  return last_created_;
}

}  // namespace dwtest
