// HMM voice files: the text head with its model regions, and the voice's binary stream form.
#include "engine/foundation/dw_memory_stream.h"
#include "engine/parameters/dw_hmm_voice.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  // The whole input is a voice file, so that real voice files serve as seeds; both readers get it.
  try {
    ConstMemoryStream file(data, size);
    HmmVoice voice(analyzer);
    if (voice.Load(file, false) && voice.Check()) {
      MemoryStream form;
      form << voice;
      form.ResetPointer();
      HmmVoice copy(analyzer);
      form >> copy;
    }
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes.
  }
  try {
    ConstMemoryStream form(data, size);
    HmmVoice voice(analyzer);
    form >> voice;
  } catch (const StreamException&) {
  }
  return 0;
}
