#include <gtest/gtest.h>

#include "app/services/installer_download.h"

namespace {

TEST(InstallerDownload, TheTargetIsOnePlainNameInTheFolder) {
  const juce::File folder("/tmp/installers");
  struct Case {
    const char* address;
    const char* expected;  // empty: refused
  };
  const Case cases[] = {
      {"https://cdn.example/files/Arvelle-1.13.deb", "/tmp/installers/Arvelle-1.13.deb"},
      {"https://cdn.example/files/Arvelle.deb?token=a/b", "/tmp/installers/Arvelle.deb"},
      {"https://cdn.example/files/", ""},
      {"https://cdn.example/files/..", ""},
      {"https://cdn.example/files/.", ""},
      {"https://cdn.example/files/a\\\\..\\\\b.deb", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<juce::File> target = InstallerTargetFor(juce::URL(c.address), folder);
    EXPECT_EQ(target.has_value() ? target->getFullPathName() : juce::String(), juce::String(c.expected));
  }
}

}  // namespace
