// MusicXML files read for import as every menu reads them: part by part and line by line into songs.
#include <vector>

#include "app/wrapper/music_xml_parts.h"
#include "tests/fuzz/dw_fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dwfuzz::AppFixture::Get();
  std::vector<MusicXmlParts::Part> parts;
  const juce::String reason = MusicXmlParts::ReadBytes(juce::MemoryBlock(data, size), parts);
  // A refusal reads nothing; a success reads a part at least.
  if (reason.isNotEmpty() != parts.empty()) std::abort();
  return 0;
}
