// Shared main of the application test suites: JUCE's message system and string pools live for the whole run.
// The user's home, settings, data and temporary folders all point into one fresh temporary folder first, so no
// test reads or writes the real user's files; the folder goes when the run ends.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace {

std::filesystem::path MakeUserFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dwapptest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("cannot create the tests' home folder");
    std::exit(1);
  }
  const std::filesystem::path root = pattern;
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"TMPDIR", "tmp"}};
  for (const auto& [variable, name] : folders) {
    std::filesystem::create_directories(root / name);
    setenv(variable, (root / name).c_str(), 1);
  }
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path userFolders = MakeUserFolders();
  int result = 0;
  {
    juce::ScopedJuceInitialiser_GUI juce_initialiser;
    testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(userFolders, ignored);
  return result;
}
