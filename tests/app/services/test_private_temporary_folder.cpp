/*
 * Puts different things at the place of the shared temporary folder and checks which folder
 * GetPrivateTemporaryFolder returns. A place that is free, or held by the user's own 0700 folder,
 * is used as it is; in the other cases a new folder with a suffixed name beside it is expected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/services/private_temporary_folder.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// lstat does not follow links, so a link would show its own mode and not its target's; the mask
// drops the file type and keeps the permission, set-id and sticky bits.
mode_t Mode(const juce::File& folder) {
  struct stat info {};
  EXPECT_EQ(::lstat(folder.getFullPathName().toRawUTF8(), &info), 0);
  return info.st_mode & 07777;
}

TEST(PrivateTemporaryFolder, TheSharedFolderIsUsedOnlyWhenItIsTheUsersAlone) {
  struct Case {
    const char* name;
    std::function<void(const juce::File& root, const juce::File& shared)> prepare;
    bool shared_used;
  };
  const Case cases[] = {
      {"absent: created private", [](const juce::File&, const juce::File&) {}, true},
      {"own and private",
       [](const juce::File&, const juce::File& shared) {
         shared.createDirectory();
         ::chmod(shared.getFullPathName().toRawUTF8(), 0700);
       },
       true},
      {"readable by others",
       [](const juce::File&, const juce::File& shared) {
         shared.createDirectory();
         ::chmod(shared.getFullPathName().toRawUTF8(), 0755);
       },
       false},
      {"a link to a private folder",
       [](const juce::File& root, const juce::File& shared) {
         // The target is itself a private 0700 folder, so being a link is the only ground for
         // refusing it.
         const juce::File target = root.getChildFile("elsewhere");
         target.createDirectory();
         ::chmod(target.getFullPathName().toRawUTF8(), 0700);
         ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), shared.getFullPathName().toRawUTF8()), 0);
       },
       false},
      {"a file", [](const juce::File&, const juce::File& shared) { shared.replaceWithText("x"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir temp;
    const juce::File root(temp.Path().string());
    const juce::File shared = root.getChildFile("Duskwell, inc.");
    c.prepare(root, shared);
    const juce::File folder = GetPrivateTemporaryFolder(root);
    ASSERT_TRUE(folder.isDirectory());
    EXPECT_EQ(folder.getParentDirectory(), root);
    EXPECT_EQ(Mode(folder), 0700u);
    if (c.shared_used) {
      EXPECT_EQ(folder, shared);
    } else {
      EXPECT_TRUE(folder.getFileName().startsWith("Duskwell, inc.-"));
      // The prefix has 15 characters, which leaves 6 for the suffix.
      EXPECT_EQ(folder.getFileName().length(), 21);
    }
  }
}

TEST(PrivateTemporaryFolder, AnotherNameFollowsTheSameRule) {
  dwtest::TempDir temp;
  const juce::File root(temp.Path().string());
  // The first call creates the folder; opening it to everyone then makes the second call turn away
  // from the very folder it made.
  EXPECT_EQ(GetPrivateTemporaryFolder(root, "Duskwell"), root.getChildFile("Duskwell"));
  ::chmod(root.getChildFile("Duskwell").getFullPathName().toRawUTF8(), 0777);
  const juce::File own = GetPrivateTemporaryFolder(root, "Duskwell");
  EXPECT_TRUE(own.getFileName().startsWith("Duskwell-"));
  EXPECT_EQ(own.getFileName().length(), 15);
  EXPECT_EQ(Mode(own), 0700u);
}

TEST(PrivateTemporaryFolder, NoFolderWithoutAUsableRoot) {
  dwtest::TempDir temp;
  EXPECT_EQ(GetPrivateTemporaryFolder(juce::File()), juce::File());
  EXPECT_EQ(GetPrivateTemporaryFolder(juce::File(temp.File("missing"))), juce::File());
}

}  // namespace
