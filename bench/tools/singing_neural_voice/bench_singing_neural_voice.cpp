// The singing neural voice singing the 30 s song with 1 and 3 worker threads.
#include <filesystem>

#include "bench/tools/dw_song_benchmark.h"
#include "engine/synthesis/voice/dw_neural_voice.h"

namespace dwsinger2 {
namespace {

// The benchmark is registered in every build; without the voice or the English data it reports why
// it was skipped.
void BM_SingThirtySecondSong(benchmark::State& state) {
#if defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)
  NeuralVoice voice;
  // The voice file's own folder is the one entry of the list Load takes.
  const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
  if (voice.Load(DW_SINGING_NEURAL_VOICE, {folder}) != StatusCode::CODE_SUCCESS) {
    state.SkipWithError("the singing neural voice did not load");
    return;
  }
  SingLongSong(state, voice, DW_ENGLISH_DATA);
#else
  state.SkipWithError("the singing neural voice or the en_US data was not built (run scripts/setup)");
#endif
}
// Wall time is reported because worker threads' work doesn't show in the calling thread's CPU
// time.
BENCHMARK(BM_SingThirtySecondSong)->ArgName("threads")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dwsinger2
