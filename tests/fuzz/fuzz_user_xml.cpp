// XML files in the user's settings folders: the key mappings, restored into a command set as the editors restore
// them, and the standalone's audio device settings. A damaged file must be set aside, never left to be read again.
#include <cstdlib>

#include "app/editor/key_mapping_file.h"
#include "standalone/shell/main_component_setup.h"
#include "tests/fuzz/dw_fuzz_app.h"
#include "tests/fuzz/dw_fuzz_input.h"
#include "tests/support/dw_two_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dwfuzz::AppFixture& fixture = dwfuzz::AppFixture::Get();
  const dwfuzz::FuzzInput input(data, size);
  const std::string body = input.Text();
  const juce::File file =
      fixture.Write("user.xml", reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  if (input.Choice(2) == 0) {
    dwtest::Commands commands;
    static_cast<void>(RestoreKeyMappings(commands.Mappings(), file));
  } else {
    static_cast<void>(ReadDeviceSettings(file));
  }
  // Read or set aside: a file that is still there parsed.
  if (file.existsAsFile() && file.getSiblingFile("user.xml.damaged").exists()) std::abort();
  return 0;
}
