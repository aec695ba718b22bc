// Shared main of the application benchmarks: JUCE's message system lives for the whole run, and the settings
// are read from a fresh temporary folder instead of the user's.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "dwappbench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("cannot create the benchmarks' settings folder");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  {
    juce::ScopedJuceInitialiser_GUI juce_initialiser;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return 0;
}
