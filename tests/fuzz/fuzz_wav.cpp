// WAV headers as read before the first sample, then the header written back.
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_wav_header.h"
#include "tests/fuzz/dw_fuzz_input.h"

using namespace dwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConstMemoryStream file(data, size);
  try {
    WavHeader header;
    file >> header;
    static_cast<void>(header.GetHeaderSize());
    static_cast<void>(header.FitsDataSize(header.GetDataSize()));
    MemoryStream written;
    written << header;
  } catch (const StreamException&) {
    // Refused input is the expected outcome for most bytes; so is an fmt extension the writer cannot write.
  }
  return 0;
}
