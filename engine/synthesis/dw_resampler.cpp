/*
 * Keeps one speexdsp state from Initialize to Finalize and streams samples through it with
 * Process. A null state_ means there is no converter; GetState turns that into an exception for
 * the getters and Process, while Reset and Finalize let it pass. Rates and counts are wider here
 * than speexdsp's 32 bits: rates that do not fit are refused, counts are cut.
 */
#include "engine/synthesis/dw_resampler.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace dwsinger2 {
namespace {

constexpr unsigned long MAX_U32 = std::numeric_limits<spx_uint32_t>::max();

unsigned long CheckedLatency(int latency) {
  if (latency < 0) throw std::runtime_error("Latency of resampler is smaller than zero.");
  return static_cast<unsigned long>(latency);
}

}  // namespace

Resampler::~Resampler() { Finalize(); }

bool Resampler::Initialize(unsigned long input_rate, unsigned long output_rate, int quality) {
  Finalize();
  // speexdsp takes 32-bit rates; a wider value would silently become another rate.
  if (input_rate > MAX_U32 || output_rate > MAX_U32) return false;
  int error = RESAMPLER_ERR_SUCCESS;
  state_ = speex_resampler_init(1, static_cast<spx_uint32_t>(input_rate), static_cast<spx_uint32_t>(output_rate),
                                quality, &error);
  // Finalize accepts a null state_, so this branch serves whether or not a state came back.
  if (state_ == nullptr || error != RESAMPLER_ERR_SUCCESS) {
    Finalize();
    return false;
  }
  // Has to come before the first Process, or the output would begin with the filter's delay.
  speex_resampler_skip_zeros(state_);
  return true;
}

void Resampler::Finalize() {
  if (state_ != nullptr) speex_resampler_destroy(state_);
  // Keeps a later Finalize, such as the destructor's, from destroying the state twice.
  state_ = nullptr;
}

void Resampler::Reset() {
  if (state_ == nullptr) return;
  speex_resampler_reset_mem(state_);
  // Clearing the memory also undoes the skip, so it is made again for the next stream.
  speex_resampler_skip_zeros(state_);
}

SpeexResamplerState_* Resampler::GetState() const {
  if (state_ == nullptr) throw std::logic_error("Resampler is not initialized.");
  return state_;
}

unsigned long Resampler::GetInputSamplingFrequency() const {
  spx_uint32_t input = 0;
  spx_uint32_t output = 0;
  speex_resampler_get_rate(GetState(), &input, &output);
  return input;
}

unsigned long Resampler::GetOutputSamplingFrequency() const {
  spx_uint32_t input = 0;
  spx_uint32_t output = 0;
  speex_resampler_get_rate(GetState(), &input, &output);
  return output;
}

int Resampler::GetQuality() const {
  int quality = 0;
  speex_resampler_get_quality(GetState(), &quality);
  return quality;
}

unsigned long Resampler::GetInputLatency() const {
  return CheckedLatency(speex_resampler_get_input_latency(GetState()));
}

unsigned long Resampler::GetOutputLatency() const {
  return CheckedLatency(speex_resampler_get_output_latency(GetState()));
}

bool Resampler::Process(const float* input, unsigned long input_count, float* output, unsigned long output_capacity,
                        unsigned long* used, unsigned long* written) {
  SpeexResamplerState_* state = GetState();
  if (input == nullptr || output == nullptr || used == nullptr || written == nullptr) return false;
  if (input_count == 0 || output_capacity == 0) return false;
  // speexdsp overwrites both lengths with what it consumed and produced. Either may be less than
  // offered, so the caller has to offer the unused input again.
  spx_uint32_t in_length = static_cast<spx_uint32_t>(std::min(input_count, MAX_U32));
  spx_uint32_t out_length = static_cast<spx_uint32_t>(std::min(output_capacity, MAX_U32));
  if (speex_resampler_process_float(state, 0, input, &in_length, output, &out_length) != RESAMPLER_ERR_SUCCESS)
    return false;
  *used = in_length;
  *written = out_length;
  return true;
}

}  // namespace dwsinger2
