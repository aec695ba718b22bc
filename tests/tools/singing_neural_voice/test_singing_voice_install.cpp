#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_temp_dir.h"
#include "tools/common/dw_tool_files.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_NEURAL_VOICE) && defined(DW_NEURAL_VOICE_TOOL) && defined(DW_DEBIAN_PYTHON3)

namespace fs = std::filesystem;

const fs::path BUILT_VOICE(DW_SINGING_NEURAL_VOICE);
const fs::path BUILT_ROOT = BUILT_VOICE.parent_path().parent_path().parent_path();
// The voice file's place below the voice root: file name without extension / version / file name.
const fs::path VOICE_PLACE = fs::relative(BUILT_VOICE, BUILT_ROOT);
// The HMM demo voice laid out beside it, which the catalogue lists too.
const fs::path HMM_VOICE_PLACE = fs::relative(fs::path(DW_HMM_VOICE_PLACED), BUILT_ROOT);
const fs::path USER_VOICE_FOLDER = fs::path("Duskwell") / "Arvelle" / "voices" / "Singer";

// Runs the install step in an environment holding only `environment` (shell assignments); answers its exit
// status.
int Install(const std::string& environment) {
  const std::string output =
      dwtest::CommandOutput("env -i " + environment + " '" DW_DEBIAN_PYTHON3 "' '" DW_NEURAL_VOICE_TOOL
                            "' install '" + BUILT_ROOT.string() + "' >/dev/null 2>&1; echo $?");
  return output.empty() ? -1 : std::stoi(output);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The application's song-voice folder is the user's data folder (XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share) / Duskwell / Arvelle / voices / Singer; both demo voices land there in the catalogue
// layout and load from there.
TEST(SingingVoiceInstallTest, PutsTheVoiceWhereTheApplicationLooks) {
  const dwtest::TempDir temp;
  const fs::path home = temp.Path() / "home";
  const fs::path data = temp.Path() / "data";
  struct Case { const char* name; std::string environment; fs::path root; };
  const Case cases[] = {
      {"data home", "HOME='" + home.string() + "' XDG_DATA_HOME='" + data.string() + "'", data},
      {"no data home", "HOME='" + home.string() + "'", home / ".local" / "share"},
      {"relative data home", "HOME='" + home.string() + "' XDG_DATA_HOME=data", home / ".local" / "share"},
  };
  const std::string built = dwtools::ReadWholeFile(BUILT_VOICE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home);
    fs::remove_all(data);
    ASSERT_EQ(Install(c.environment), 0);
    const fs::path root = c.root / USER_VOICE_FOLDER;
    const fs::path voice = root / VOICE_PLACE;
    EXPECT_EQ(dwtools::ReadWholeFile(voice), built);
    EXPECT_EQ(dwtools::ReadWholeFile(voice.parent_path() / "COPYRIGHT"),
              dwtools::ReadWholeFile(BUILT_VOICE.parent_path() / "COPYRIGHT"));
    EXPECT_EQ(dwtools::ReadWholeFile(root / "catalogue.json"), dwtools::ReadWholeFile(BUILT_ROOT / "catalogue.json"));
    DWNeuralVoice loaded;
    EXPECT_EQ(loaded.Load(voice.string(), {voice.parent_path().string()}), 0u);
    const fs::path hmm = root / HMM_VOICE_PLACE;
    EXPECT_EQ(dwtools::ReadWholeFile(hmm), dwtools::ReadWholeFile(DW_SINGING_HMM_VOICE));
    EXPECT_TRUE(fs::is_regular_file(hmm.parent_path() / "COPYRIGHT"));
    DWVoiceSet hmmLoaded;
    EXPECT_EQ(hmmLoaded.Load({hmm.string()}), 0u);
  }
}

// Installing again, over a catalogue that holds another speaker and an older entry of the neural voice's, keeps
// the other speaker with its files and leaves one entry of each demo voice, the new one.
TEST(SingingVoiceInstallTest, KeepsOtherSpeakersAndReplacesItsOwnEntry) {
  const dwtest::TempDir temp;
  const fs::path root = temp.Path() / USER_VOICE_FOLDER;
  const std::string speaker = "\"SLT singing (converted)\"";
  const std::string version = VOICE_PLACE.parent_path().filename().string();
  dwtools::WriteWholeFile(root / "other" / "2.0" / "other.bin", "other voice");
  dwtools::WriteWholeFile(root / "catalogue.json",
                          "[{\"voices\": {\"speaker\": {\"name\": \"Other\"}, \"voicefiles\": [{\"name\": "
                          "\"other.bin\", \"version\": \"2.0\"}]}}, {\"voices\": {\"speaker\": {\"name\": " +
                              speaker + "}, \"voicefiles\": [{\"name\": \"" + VOICE_PLACE.filename().string() +
                              "\", \"version\": \"0.9.0\"}]}}]");
  const std::string environment = "HOME=/nonexistent XDG_DATA_HOME='" + temp.Path().string() + "'";
  ASSERT_EQ(Install(environment), 0);
  ASSERT_EQ(Install(environment), 0);
  const std::string catalogue = dwtools::ReadWholeFile(root / "catalogue.json");
  EXPECT_EQ(Count(catalogue, "\"Other\""), 1u);
  EXPECT_EQ(Count(catalogue, speaker), 1u);
  EXPECT_EQ(Count(catalogue, "\"0.9.0\""), 0u);
  EXPECT_EQ(Count(catalogue, "\"SLT singing (HMM)\""), 1u);
  EXPECT_EQ(Count(catalogue, "\"" + version + "\""), 2u) << "one entry of each demo voice";
  EXPECT_EQ(dwtools::ReadWholeFile(root / "other" / "2.0" / "other.bin"), "other voice");
  EXPECT_TRUE(fs::is_regular_file(root / VOICE_PLACE));
}

// A catalogue that is not a list of entries, or no user data folder at all, stops the install before it writes
// anything.
TEST(SingingVoiceInstallTest, RefusesWhatItCannotMergeAndWritesNothing) {
  struct Case { const char* name; const char* catalogue; };
  const Case cases[] = {{"not JSON", "[{\"voices\": "}, {"an object", "{\"voices\": {}}"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dwtest::TempDir temp;
    const fs::path root = temp.Path() / USER_VOICE_FOLDER;
    dwtools::WriteWholeFile(root / "catalogue.json", c.catalogue);
    EXPECT_NE(Install("XDG_DATA_HOME='" + temp.Path().string() + "'"), 0);
    EXPECT_EQ(dwtools::ReadWholeFile(root / "catalogue.json"), c.catalogue);
    EXPECT_FALSE(fs::exists(root / VOICE_PLACE.begin()->string()));
  }
  EXPECT_NE(Install("XDG_DATA_HOME=data"), 0);
}

#else

TEST(SingingVoiceInstallTest, SkippedWithoutThePackages) {
  GTEST_SKIP() << "the singing neural voice was not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2
