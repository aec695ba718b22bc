#pragma once

#include <cstddef>
#include <cstdint>

namespace dwsinger2 {

// What a model or vocoder library and the engine agree on when a session starts. The library fills the
// reply buffer with REPLY_HEX_LENGTH lower- or upper-case hex digits and a closing NUL. The digits spell
// REPLY_PLAIN_LENGTH scrambled bytes (the engine's stream scrambling, from offset 0) whose plain text is
// "<library name>\n<session handle in decimal>", padded with NUL bytes.
inline constexpr std::size_t REPLY_HEX_LENGTH = 1024;
inline constexpr std::size_t REPLY_PLAIN_LENGTH = REPLY_HEX_LENGTH / 2;
inline constexpr std::size_t REPLY_BUFFER_SIZE = REPLY_HEX_LENGTH + 1;

extern "C" {
// Model library: "Initialize", "RunFFNN"/"RunCNN1"/"RunCNN2"/"RunDURNN", "Finalize". Non-zero is success.
using ModelInitializeFunction = int (*)(std::uint64_t threads, char* reply);
using ModelRunFunction = int (*)(std::int64_t handle, const float* input, float* output);
using ModelFinalizeFunction = void (*)(std::int64_t handle);

// Vocoder library: "InitializeVocoder" or "Initialize", "RunNV" or "Run", "FinalizeVocoder" or "Finalize".
using VocoderInitializeFunction = int (*)(std::uint64_t threads, std::uint64_t segment_length,
                                          std::uint64_t frame_period, char* reply);
using VocoderRunFunction = int (*)(std::int64_t handle, std::uint32_t control, const float* frame_features,
                                   const float* sample_features, float* recurrent_state, float* output);
using VocoderFinalizeFunction = void (*)(std::int64_t handle);
}

}  // namespace dwsinger2
