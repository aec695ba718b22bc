// The user's key-mapping file: only the changes are written, and a failed write keeps the old file.
#include <gtest/gtest.h>

#include "app/editor/key_mapping_file.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

// Two commands with default keys, enough for the mapping set to tell changes from defaults.
class TwoCommands : public juce::ApplicationCommandTarget {
 public:
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.addArray({48, 49}); }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    info.setInfo(id == 48 ? "Play" : "Stop", {}, "Transport", 0);
    info.addDefaultKeypress(id == 48 ? juce::KeyPress::spaceKey : juce::KeyPress::numberPad0, {});
  }
  bool perform(const InvocationInfo&) override { return true; }
};

struct Commands {
  Commands() { manager.registerAllCommandsForTarget(&target); }
  juce::KeyPressMappingSet& Mappings() { return *manager.getKeyMappings(); }
  TwoCommands target;
  juce::ApplicationCommandManager manager;
};

const juce::KeyPress kChanged('p', juce::ModifierKeys::altModifier, 0);

TEST(KeyMappingFile, WritesOnlyTheChangeIntoANewFolderAndReadsItBack) {
  TempDir dir;
  const juce::File file = juce::File(dir.File("user")).getChildFile("keymap.xml");
  Commands commands;
  commands.Mappings().addKeyPress(49, kChanged);
  ASSERT_TRUE(WriteKeyMappings(commands.Mappings(), file));

  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(file);
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->getNumChildElements(), 1) << file.loadFileAsString();
  EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
      << "no temporary file is left beside the map";

  Commands next;
  ASSERT_TRUE(RestoreKeyMappings(next.Mappings(), file));
  EXPECT_TRUE(next.Mappings().containsMapping(49, kChanged));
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

  commands.Mappings().addKeyPress(48, juce::KeyPress('q', juce::ModifierKeys::ctrlModifier, 0));
  {
    FileSizeLimit limit(16);
    if (!limit.Applied()) GTEST_SKIP() << "no file size limit here";
    EXPECT_FALSE(WriteKeyMappings(commands.Mappings(), file));
  }
  juce::MemoryBlock after;
  ASSERT_TRUE(file.loadFileAsData(after));
  EXPECT_EQ(after, before) << "the old map stays whole";
  EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
      << "the half-written temporary file is removed";

  const juce::File underAFile = file.getChildFile("keymap.xml");
  EXPECT_FALSE(WriteKeyMappings(commands.Mappings(), underAFile));
  EXPECT_TRUE(file.existsAsFile());
}

}  // namespace
}  // namespace dwtest
