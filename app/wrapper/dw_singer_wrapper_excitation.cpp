/*
 * Hands the excitation mode, sampling rate and block rendering on to the engine and the block
 * renderer. A changed mode is stored and announced to the listeners first, then the voice goes
 * back in, followed by the log F0 shift, score and timing.
 */
#include <cstdint>

#include "app/wrapper/dw_singer_wrapper.h"

void DWSingerWrapper::SetExcitationMode(bool excitation) {
  AddBreadcrumb(false, "SetExcitationMode");
  if (excitation == excitation_mode_) {
    AddBreadcrumb(false, "excitation is not changed.");
    return;
  }
  const TrackChange tracked(GetTrackListener());
  excitation_mode_ = excitation;
  excitation_listeners_.call([excitation](ExcitationListener& listener) { listener.ExcitationChanged(excitation); });
  // Read before SetVoice() so that the same shift can be set on the reloaded voice; with
  // excitation on it is not set again.
  const double shift = GetVocoderLogF0Shift();
  // The engine is built for one way of exciting the vocoder: the voice goes in again for the new one.
  if (SetVoice(voice_information_.createCopy()) && (excitation_mode_ || SetVocoderLogF0Shift(shift) == 0)) {
    // The timing is read before the score is sent, and goes back only once the engine has taken
    // that score.
    std::vector<double> timing;
    GetElapsedTimeParameter(timing, false);
    if (SetScoreToDWSinger()) SetElapsedTimeParameterToDWSinger(timing);
  }
}

void DWSingerWrapper::SetHostSamplingFrequency(double rate) {
  const auto frequency = static_cast<std::uint64_t>(rate);
  sampling_frequency_ = frequency;
  ForgetSentCurves();
  const juce::ScopedLock lock(synthesis_lock_);
  singer_.SetSamplingFrequency(static_cast<unsigned long>(frequency));
}

void DWSingerWrapper::ClearSynthesizedBuffer(int) { block_renderer_.ResetPlayback(); }

bool DWSingerWrapper::Synthesize(int position, int count, double sampleRate, bool realtime,
                                 const std::vector<double>& host, std::vector<double>& samples) {
  return block_renderer_.RenderWithHost(BuildPlayableState(), position, count, sampleRate, realtime, host, samples);
}
