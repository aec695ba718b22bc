// The project file on disk: its name, its reading and writing, and the unchanged rule.
#include <gtest/gtest.h>

#include "standalone/shell/project_file.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// The smallest tree these tests treat as a project: a DWSolution root with a version and one named
// track. Each call builds a new tree, so a test may add to its own.
juce::ValueTree SmallProject() {
  juce::ValueTree project("DWSolution");
  project.setProperty("VersionOfAppFileSaved", "1.12.2.1", nullptr);
  juce::ValueTree tracks("Tracks");
  tracks.appendChild(juce::ValueTree("Track").setProperty("Name", "Singer 1", nullptr), nullptr);
  project.appendChild(tracks, nullptr);
  return project;
}

// These cases follow one rule: the save must be later than the undo time and no later than the
// redo time, and an undo time of 0 also passes with a save time of 0. Thus 100, 100, 500 counts as
// changed, 100, 200, 200 as unchanged, and 0, 200, 100 as changed because the redo time lies
// before the save.
TEST(ProjectFileRule, UnchangedOnlyWhenTheSaveLiesBetweenUndoAndRedo) {
  struct Case {
    const char* name;
    std::int64_t undo, saved, redo;
    bool unchanged;
  };
  const Case cases[] = {
      {"new project, nothing done", 0, 0, 500, true},
      {"one edit since the reset", 100, 0, 500, false},
      {"saved after the edit", 100, 200, 500, true},
      {"save stamp equal to the edit", 100, 100, 500, false},
      {"save stamp equal to the redo", 100, 200, 200, true},
      {"undone back before the save", 0, 200, 100, false},
      {"redone past the save", 300, 200, 500, false},
      {"undo time zero, saved later", 0, 200, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsProjectUnchanged(c.undo, c.saved, c.redo), c.unchanged);
  }
}

TEST(ProjectFileRule, TransactionTimesFollowTheHistory) {
  juce::UndoManager undo;
  // An empty history has no times of its own: undo gives 0 and redo gives the fallback passed in,
  // here 777.
  EXPECT_EQ(UndoTransactionTime(undo), 0);
  EXPECT_EQ(RedoTransactionTime(undo, 777), 777);

  juce::ValueTree tree("T");
  // The clock is read on both sides of the edit, so the time can be checked without knowing it
  // exactly.
  const std::int64_t before = juce::Time::currentTimeMillis();
  undo.beginNewTransaction("Change Volume");
  // The undo manager has to be passed along, or the change would leave no transaction to ask
  // about.
  tree.setProperty("v", 1, &undo);
  const std::int64_t after = juce::Time::currentTimeMillis();
  const std::int64_t begun = UndoTransactionTime(undo);
  EXPECT_GE(begun, before);
  EXPECT_LE(begun, after);
  undo.undo();
  EXPECT_EQ(UndoTransactionTime(undo), 0);
  // Undoing moves the transaction to the redo side with its time unchanged, so the fallback is no
  // longer used.
  EXPECT_EQ(RedoTransactionTime(undo, 777), begun);
}

TEST(ProjectFileNames, SaveTargetsTakeTheExactExtension) {
  dwtest::TempDir dir;
  const juce::File folder(dir.Path().string());
  // The extension is added and never replaces another one, and its case counts: "song.DWSLN"
  // becomes "song.DWSLN.dwsln".
  const std::pair<const char*, const char*> cases[] = {
      {"song", "song.dwsln"},
      {"song.txt", "song.txt.dwsln"},
      {"song.DWSLN", "song.DWSLN.dwsln"},
      {"song.dwsln", "song.dwsln"},
  };
  for (const auto& [chosen, stored] : cases) {
    SCOPED_TRACE(chosen);
    EXPECT_EQ(WithProjectExtension(folder.getChildFile(chosen)), folder.getChildFile(stored));
  }
}

TEST(ProjectFileNames, OnlyExistingFilesWithTheExactExtensionOpen) {
  dwtest::TempDir dir;
  const juce::File folder(dir.Path().string());
  ASSERT_TRUE(folder.getChildFile("song.dwsln").replaceWithText("x"));
  // Where the file system ignores case this is the same file as the one above; the path must be
  // refused for its spelling either way.
  ASSERT_TRUE(folder.getChildFile("song.DWSLN").replaceWithText("x"));
  ASSERT_TRUE(folder.getChildFile("folder.dwsln").createDirectory().wasOk());
  // The bare name "song.dwsln" is refused although a file of that name was just made: only a full
  // path will do.
  const std::pair<juce::String, bool> cases[] = {
      {"", false},
      {folder.getChildFile("missing.dwsln").getFullPathName(), false},
      {folder.getChildFile("folder.dwsln").getFullPathName(), false},
      {folder.getChildFile("song.DWSLN").getFullPathName(), false},
      {"song.dwsln", false},
      {folder.getChildFile("song.dwsln").getFullPathName(), true},
  };
  for (const auto& [path, openable] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(IsProjectFilePath(path), openable);
  }
}

TEST(ProjectFileContent, WritesExactlyTheBinaryTreeAndReadsItBack) {
  dwtest::TempDir dir;
  const juce::File file(dir.File("song.dwsln"));
  // The older content is 30 characters repeated 200 times, 6000 bytes, so a write that did not cut
  // the file would leave a tail behind.
  ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("older and much longer content ", 200)));
  const juce::ValueTree project = SmallProject();
  ASSERT_TRUE(WriteProjectFile(project, file));

  juce::MemoryOutputStream expected;
  project.writeToStream(expected);
  juce::MemoryBlock written;
  ASSERT_TRUE(file.loadFileAsData(written));
  // Comparing with the tree's plain stream rules out any header, compression or trailer around it.
  EXPECT_EQ(written, expected.getMemoryBlock());

  juce::FileInputStream in(file);
  EXPECT_TRUE(juce::ValueTree::readFromStream(in).isEquivalentTo(project));
  EXPECT_TRUE(ReadProjectFile(file).isEquivalentTo(project));
  // The project must be alone in the folder, with no temporary file left beside it.
  EXPECT_EQ(juce::File(dir.Path().string()).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(ProjectFileContent, RefusesWhatIsNotAProject) {
  dwtest::TempDir dir;
  const juce::File other(dir.File("other.dwsln"));
  // A well-formed tree with a different root type, so only the check of the root can refuse it.
  ASSERT_TRUE(WriteProjectFile(juce::ValueTree("StateInformation"), other));
  const juce::File text(dir.File("text.dwsln"));
  ASSERT_TRUE(text.replaceWithText("not a tree at all"));
  const juce::File truncated(dir.File("truncated.dwsln"));
  juce::MemoryOutputStream bytes;
  SmallProject().writeToStream(bytes);
  // Four bytes short: the start reads as a project, and the missing end still has to be noticed.
  ASSERT_TRUE(truncated.replaceWithData(bytes.getData(), bytes.getDataSize() - 4));
  for (const juce::File& file : {other, text, truncated, juce::File(dir.File("missing.dwsln"))}) {
    SCOPED_TRACE(file.getFileName());
    EXPECT_FALSE(ReadProjectFile(file).isValid());
  }
}

TEST(ProjectFileContent, FailedWriteLeavesTheTargetWhole) {
  dwtest::TempDir dir;
  // A plain file cannot hold a child, so the write fails without relying on access rights.
  const juce::File blocker(dir.File("blocker"));
  ASSERT_TRUE(blocker.replaceWithText("a file where a folder should be"));
  EXPECT_FALSE(WriteProjectFile(SmallProject(), blocker.getChildFile("song.dwsln")));

  const juce::File target(dir.File("song.dwsln"));
  ASSERT_TRUE(target.replaceWithText("the saved project"));
  juce::ValueTree large = SmallProject();
  // 64 KiB of data against a limit of 8 KiB makes the write fail after it has begun, which is when
  // the saved project is at risk.
  juce::MemoryBlock audio(64 * 1024, true);
  large.setProperty("PluginData", audio, nullptr);
  {
    // The cap lasts only for this block and is lifted before the target is read back. Where it
    // cannot be applied the write would succeed, so the test is skipped.
    dwtest::FileSizeLimit limit(8 * 1024);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    EXPECT_FALSE(WriteProjectFile(large, target));
  }
  EXPECT_EQ(target.loadFileAsString(), "the saved project");
}

}  // namespace
