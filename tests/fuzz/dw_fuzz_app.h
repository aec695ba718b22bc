#pragma once

// What the application's fuzz targets share: JUCE started once, its log kept quiet, and a scratch folder of the
// process where each input is written as the file the application reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace dwfuzz {

// Made once per process and never destroyed: JUCE's own objects made while it lives are torn down at exit
// before a static fixture would be, and shutting JUCE down after them fails.
class AppFixture : private juce::Logger {
 public:
  static const AppFixture& Get() {
    static const AppFixture* const fixture = new AppFixture();
    return *fixture;
  }

  const juce::File& Folder() const { return folder_; }

  // `data` as the file `name` in the scratch folder, with no copy set aside from an earlier input.
  juce::File Write(const juce::String& name, const std::uint8_t* data, std::size_t size) const {
    const juce::File file = folder_.getChildFile(name);
    file.getParentDirectory().createDirectory();
    for (const char* aside : {".bak", ".damaged"}) file.getSiblingFile(file.getFileName() + aside).deleteFile();
    // JUCE's replaceWithData deletes the file for no bytes; an empty file is an input too.
    if (!file.deleteFile() || !file.create().wasOk() || (size > 0 && !file.appendData(data, size))) std::abort();
    return file;
  }

 private:
  AppFixture() {
    juce::Logger::setCurrentLogger(this);
    folder_.deleteRecursively();
    folder_.createDirectory();
    std::atexit([] { Get().folder_.deleteRecursively(); });
  }

  void logMessage(const juce::String&) override {}

  juce::ScopedJuceInitialiser_GUI juce_;
  const juce::File folder_ = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("dw_fuzz_" + juce::String(juce::SystemStats::getEnvironmentVariable(
                                                                "USER", "user")) +
                                               "_" + juce::String(static_cast<int>(getpid())));
};

}  // namespace dwfuzz
