// The voice catalogue file in the singing-voice folder, read as the voice picker reads it, and each speaker's
// voices turned into the trees a project stores.
#include "app/services/voice_catalogue.h"
#include "tests/fuzz/dw_fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::AppFixture& fixture = dwfuzz::AppFixture::Get();
  const juce::File file = fixture.Write(VoiceCatalogue::ENTRIES_FILE_NAME, data, size);
  VoiceCatalogue catalogue({file.getParentDirectory().getFullPathName(), {}, {}, {}});
  catalogue.FillFromSongVoiceDir();
  for (const SpeakerInformation_V2& speaker : catalogue.speakers) {
    for (const VoiceInformation_V2& voice : speaker.voices) static_cast<void>(voice.name.length());
  }
  return 0;
}
