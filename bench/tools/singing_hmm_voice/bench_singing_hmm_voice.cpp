// The singing HMM voice set singing the 30 s song with 1 and 3 worker threads.
#include "bench/tools/dw_song_benchmark.h"
#include "engine/synthesis/voice/dw_voice_set.h"

namespace dwsinger2 {
namespace {

void BM_SingThirtySecondSong(benchmark::State& state) {
#if defined(DW_SINGING_HMM_VOICE) && defined(DW_ENGLISH_DATA)
  VoiceSet voices;
  if (voices.Load({DW_SINGING_HMM_VOICE}) != StatusCode::CODE_SUCCESS) {
    state.SkipWithError("the singing HMM voice did not load");
    return;
  }
  SingLongSong(state, voices, DW_ENGLISH_DATA);
#else
  state.SkipWithError("the singing HMM voice or the en_US data was not built (run scripts/setup)");
#endif
}
BENCHMARK(BM_SingThirtySecondSong)->ArgName("threads")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dwsinger2
