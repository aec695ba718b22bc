/*
 * Fans one synthesis out to up to three receivers and applies the master volume on the way. Begin
 * reaches the user's notifier first, while blocks and End reach the WAV writer first and the user
 * last. The gain set beforehand applies to every receiver alike.
 */
#include "engine/synthesis/dw_synthesis_condition.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/foundation/dw_exception_status.h"
#include "engine/synthesis/dw_saving_notifier.h"

namespace dwsinger2 {
namespace {

// ln(10) / 20: decibels to the natural exponent of the gain.
constexpr double DECIBEL_TO_EXPONENT = 0.11512925464970228;
constexpr double MIN_DECIBELS = -1000.0;
constexpr double MAX_DECIBELS = 100.0;

std::unique_ptr<ISynthesisNotifier> MakeSavingNotifier(const std::string& path, unsigned long type) {
  switch (type) {
    case SynthesisCondition::WAV_16BIT_INTEGER: return std::make_unique<SavingNotifier>(path);
    case SynthesisCondition::WAV_24BIT_INTEGER: return std::make_unique<SavingNotifier24>(path);
    case SynthesisCondition::WAV_32BIT_FLOAT: return std::make_unique<SavingNotifier32>(path);
    default: return std::make_unique<InvalidSavingNotifier>();
  }
}

}  // namespace

void SynthesisCondition::NotifierManager::SetSaveFilePath(const std::string& path, unsigned long type) {
  save_file_ = MakeSavingNotifier(path, type);
}

void SynthesisCondition::NotifierManager::UnsetSaveFilePath() { save_file_.reset(); }

void SynthesisCondition::NotifierManager::SetWaveformBuffer(std::vector<double>& buffer) {
  waveform_buffer_.emplace(buffer);
}

void SynthesisCondition::NotifierManager::UnsetWaveformBuffer() { waveform_buffer_.reset(); }

double SynthesisCondition::NotifierManager::SetMasterVolume(double decibels) {
  // A volume that is not a number is the quietest one.
  if (std::isnan(decibels)) decibels = MIN_DECIBELS;
  // 0 dB gives a gain of exactly 1, which lets Synthesized pass blocks on uncopied; -20 dB gives
  // about 0.1 and the upper limit of 100 dB about 100000.
  gain_ = std::exp(std::clamp(decibels, MIN_DECIBELS, MAX_DECIBELS) * DECIBEL_TO_EXPONENT);
  return gain_;
}

void SynthesisCondition::NotifierManager::Begin(unsigned long sampling_frequency) {
  if (user_ != nullptr) user_->Begin(sampling_frequency);
  // An exception from the file leaves here, so the waveform buffer is then not begun.
  if (save_file_) save_file_->Begin(sampling_frequency);
  if (waveform_buffer_) waveform_buffer_->Begin(sampling_frequency);
}

unsigned long SynthesisCondition::NotifierManager::Synthesized(const std::vector<double>& block) {
  const std::vector<double>* samples = &block;
  // The caller's block is const, so scaled samples go into a member whose capacity is kept from
  // block to block.
  if (gain_ != 1.0) {
    scaled_.resize(block.size());
    std::transform(block.begin(), block.end(), scaled_.begin(), [this](double x) { return x * gain_; });
    samples = &scaled_;
  }
  if (save_file_) save_file_->Synthesized(*samples);
  if (waveform_buffer_) waveform_buffer_->Synthesized(*samples);
  // The results of the file and the buffer are dropped. Without a user notifier an empty block
  // yields 0, which the caller reads as a request to stop.
  const unsigned long result = user_ != nullptr ? user_->Synthesized(*samples) : block.size();
  scaled_.clear();
  return result;
}

void SynthesisCondition::NotifierManager::End(const StatusCode& status) {
  StatusCode ended = status;
  std::exception_ptr unfinished_file;
  // The file goes first because closing it can still fail, and the other receivers must hear the
  // final status.
  if (save_file_) {
    try {
      save_file_->End(status);
    } catch (...) {
      unfinished_file = std::current_exception();
      // Only a success is replaced, so an earlier failure or stop keeps its own status. The
      // conversion needs the exception being handled and must stay inside the catch block.
      if (ended == StatusCode::CODE_SUCCESS) ended = StatusOfCurrentException();
    }
  }
  if (waveform_buffer_) waveform_buffer_->End(ended);
  if (user_ != nullptr) user_->End(ended);
  if (unfinished_file) std::rethrow_exception(unfinished_file);
}

}  // namespace dwsinger2
