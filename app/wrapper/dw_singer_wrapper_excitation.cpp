#include <cstdint>
#include <cstdlib>

#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/synthesis_block_lock.h"
#include "engine/synthesis/api/dw_synth_condition.h"

void DWSingerWrapper::SetExcitationMode(bool excitation) {
  AddBreadcrumb(false, "SetExcitationMode");
  if (excitation == excitation_mode_) {
    AddBreadcrumb(false, "excitation is not changed.");
    return;
  }
  const TrackChange tracked(GetTrackListener());
  excitation_mode_ = excitation;
  excitation_listeners_.call([excitation](ExcitationListener& listener) { listener.ExcitationChanged(excitation); });
  const double shift = GetVocoderLogF0Shift();
  // The engine is built for one way of exciting the vocoder: the voice goes in again for the new one.
  if (SetVoice(voice_information_.createCopy()) && (excitation_mode_ || SetVocoderLogF0Shift(shift) == 0)) {
    std::vector<double> timing;
    GetElapsedTimeParameter(timing, false);
    if (SetScoreToDWSinger()) SetElapsedTimeParameterToDWSinger(timing);
  }
}

void DWSingerWrapper::SetHostSamplingFrequency(double rate) {
  const auto frequency = static_cast<std::uint64_t>(rate);
  sampling_frequency_ = frequency;
  const juce::ScopedLock lock(synthesis_lock_);
  singer_.SetSamplingFrequency(static_cast<unsigned long>(frequency));
}

void DWSingerWrapper::ClearSynthesizedBuffer(int) {
  play_position_ = 0;
  ResetExcitationAnalysis();
}

void DWSingerWrapper::ResetExcitationAnalysis() {
  // In place: the audio thread resets the analysis when the host starts playing.
  excitation_analysis_.Reset(*excitation_analysis_buffer_);
  std::fill(excitation_cepstrum_.begin(), excitation_cepstrum_.end(), 0.0);
}

bool DWSingerWrapper::Synthesize(int position, int count, double sampleRate, bool realtime,
                                 const std::vector<double>& host, std::vector<double>& samples) {
  const CountedBlock counted{blocks_};
  if (freeze_state_ != 0) {
    NoteBlockProblem(REFUSED_FOR_FREEZE);
    return false;
  }
  if (std::llabs(static_cast<long long>(play_position_.load()) - position) >= 2) {
    play_position_ = position;
    ResetExcitationAnalysis();
  }
  if (!HasEndTime(realtime)) return true;
  if (position < 0 || KnownSampleCount() <= static_cast<std::uint64_t>(position)) return true;

  // Within the block reserved at construction, a block allocates nothing.
  std::vector<double>& excitation = excitation_block_;
  excitation.resize(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < excitation.size(); ++i) {
    const double x = i < host.size() ? host[i] : 0.0;
    excitation[i] = excitation_analysis_.Run(x, *excitation_analysis_buffer_, excitation_cepstrum_);
  }
  dwsinger2::DWSynthCondition condition;
  condition.SetBeginTime(position / sampleRate);
  condition.SetEndTime((static_cast<double>(position) + count) / sampleRate);
  if (realtime) condition.SetNonBlockFlag();
  condition.SetExcitation(excitation);
  condition.SetWaveformBuffer(samples);
  {
    const SynthesisBlockLock lock(synthesis_lock_, realtime);
    if (!lock.IsHeld()) return true;
    if (singer_.Synthesize(condition, false) != 0) {
      NoteBlockProblem(PLAY_FAILED);
      return false;
    }
  }
  play_position_ += count;
  return true;
}
