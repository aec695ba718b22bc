// The user's key-mapping file: only the changes are written, and a failed write keeps the old file.
#include <gtest/gtest.h>

#include "app/editor/key_mapping_file.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_log_recorder.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_two_commands.h"

namespace dwtest {
namespace {

// The key press the tests add to command 49 as the user's own change.
const juce::KeyPress kChanged('p', juce::ModifierKeys::altModifier, 0);

// Damage must cost the user nothing: the default space key stays on command 48, the bytes survive
// unchanged under the new name, and one log line tells where they went.
TEST(KeyMappingFile, ADamagedFileIsSetAsideWithAMessageAndTheDefaultsStay) {
  std::string nested;
  // The elements are opened and not closed. A parser that recursed once per level could run out of
  // stack here.
  for (int i = 0; i < 50000; ++i) nested += "<KEYMAPPINGS>";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"a start tag and a byte that is not UTF-8", "<m>\xFE"},
      {"50000 nested elements", nested},
      {"entities", "<!DOCTYPE KEYMAPPINGS [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                   "<KEYMAPPINGS basedOnDefaults=\"1\"><MAPPING commandId=\"30\" key=\"&b;\"/></KEYMAPPINGS>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const juce::File file(dir.Write("keymap.xml", c.bytes));
    Commands commands;
    // Has to exist before the restore, or the message would go unrecorded.
    LogRecorder log;
    EXPECT_FALSE(RestoreKeyMappings(commands.Mappings(), file));
    EXPECT_TRUE(commands.Mappings().containsMapping(48, juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(TempDir::ReadAll(dir.File("keymap.xml.damaged")), c.bytes);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("The file " + file.getFullPathName() + " could not be read (")) << log.lines[0];
    EXPECT_TRUE(log.lines[0].endsWith("it was kept as keymap.xml.damaged and the defaults are used."));
  }
  TempDir dir;
  Commands commands;
  LogRecorder log;
  // A missing file and a folder also return false, but with nothing to set aside: the folder keeps
  // its name and no line is logged.
  EXPECT_FALSE(RestoreKeyMappings(commands.Mappings(), juce::File(dir.File("missing.xml"))));
  const juce::File folder(dir.File("folder.xml"));
  ASSERT_TRUE(folder.createDirectory());
  EXPECT_FALSE(RestoreKeyMappings(commands.Mappings(), folder));
  EXPECT_TRUE(folder.isDirectory());
  EXPECT_TRUE(log.lines.isEmpty()) << "no file is no damage";
}

TEST(KeyMappingFile, WritesOnlyTheChangeIntoANewFolderAndReadsItBack) {
  TempDir dir;
  const juce::File file = juce::File(dir.File("user")).getChildFile("keymap.xml");
  Commands commands;
  commands.Mappings().addKeyPress(49, kChanged);
  ASSERT_TRUE(WriteKeyMappings(commands.Mappings(), file));

  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(file);
  ASSERT_NE(xml, nullptr);
  // One child is the added key; the default mappings are not written.
  EXPECT_EQ(xml->getNumChildElements(), 1) << file.loadFileAsString();
  EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
      << "no temporary file is left beside the map";

  Commands next;
  ASSERT_TRUE(RestoreKeyMappings(next.Mappings(), file));
  EXPECT_TRUE(next.Mappings().containsMapping(49, kChanged));
  // This mapping is not in the file, so it has to come from the defaults of the new command set.
  EXPECT_TRUE(next.Mappings().containsMapping(48, juce::KeyPress(juce::KeyPress::spaceKey)));
}

TEST(KeyMappingFile, AFailedWriteKeepsTheUsersMap) {
  TempDir dir;
  const juce::File file(dir.File("keymap.xml"));
  Commands commands;
  commands.Mappings().addKeyPress(49, kChanged);
  ASSERT_TRUE(WriteKeyMappings(commands.Mappings(), file));
  juce::MemoryBlock before;
  ASSERT_TRUE(file.loadFileAsData(before));

  // A second change makes the new map differ from the file, so a write that got through would show
  // in the comparison.
  commands.Mappings().addKeyPress(48, juce::KeyPress('q', juce::ModifierKeys::ctrlModifier, 0));
  {
    // 16 bytes is too little for any key map, so the write breaks off midway. The inner scope
    // lifts the limit again before the file is read back.
    FileSizeLimit limit(16);
    if (!limit.Applied()) GTEST_SKIP() << "no file size limit here";
    EXPECT_FALSE(WriteKeyMappings(commands.Mappings(), file));
  }
  juce::MemoryBlock after;
  ASSERT_TRUE(file.loadFileAsData(after));
  EXPECT_EQ(after, before) << "the old map stays whole";
  EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
      << "the half-written temporary file is removed";

  // The parent of this path is a regular file, so no folder can be made there; the attempt must
  // not replace that file.
  const juce::File underAFile = file.getChildFile("keymap.xml");
  EXPECT_FALSE(WriteKeyMappings(commands.Mappings(), underAFile));
  EXPECT_TRUE(file.existsAsFile());
}

}  // namespace
}  // namespace dwtest
