// The settings file as the program reads it: "config.json" in the settings folder, every getter, then a write. A
// file the store refused must be kept aside whole before the write replaces it.
#include <cstdlib>

#include "app/services/config.h"
#include "tests/fuzz/dw_fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::AppFixture& fixture = dwfuzz::AppFixture::Get();
  const juce::File file = fixture.Write("settings/config.json", data, size);
  Config config(file.getParentDirectory(), fixture.Folder().getChildFile("old"));
  const bool read = config.LoadConfig();

  static_cast<void>(config.GetDisplayLanguage());
  static_cast<void>(config.GetColorMode());
  static_cast<void>(config.GetDefaultChooserDir());
  static_cast<void>(config.GetDisplayModeOfNumericalValues());
  static_cast<void>(config.GetDisplayMiddleC());
  static_cast<void>(config.GetLyricEditSplitMode());
  static_cast<void>(config.GetNeedingToQuantize());
  static_cast<void>(config.GetAlreadyReadNewsList());
  static_cast<void>(config.GetVibratoEditMode());
  static_cast<void>(config.GetScoreEditScreenBackgroundType());
  static_cast<void>(config.GetAdjustScreenBackgroundType());
  static_cast<void>(config.GetLastSelectedVoiceInformation());
  static_cast<void>(config.GetPianoKeySoundType());
  static_cast<void>(config.GetRecentFiles());
  bool scroll = false, zoom = false, vertical = false;
  config.GetMouseWheelDirection(scroll, zoom, vertical);
  static_cast<void>(config.GetAutoScrollMode());
  static_cast<void>(config.GetServerURL());
  // Note names add the middle-C offset to an octave number.
  if (config.GetDisplayMiddleC() < -100 || config.GetDisplayMiddleC() > 100) std::abort();

  config.SetInitialLyric("la");
  if (!read) {
    juce::MemoryBlock aside;
    const juce::File bak = file.getSiblingFile("config.json.bak");
    if (!bak.loadFileAsData(aside) || aside.getSize() != size || (size > 0 && !aside.matches(data, size))) std::abort();
  }
  return 0;
}
