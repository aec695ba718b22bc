// The main window without a main component: its command table, its menu names and its key-map file.
#include <gtest/gtest.h>

#include <vector>

#include "app/services/config.h"
#include "standalone/shell/main_window.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Both ends are included: Range(14, 16) gives 14, 15, 16. A first above last gives an empty list.
std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each test gets a fresh window on its own command manager, with no main component attached.
// manager_ is declared before window_, so it outlives the window that was built on it.
class MainWindowTest : public ::testing::Test {
 protected:
  // The window is added as a listener only after its commands are registered. The key-map file is
  // deleted so that a file found later was written during the test and not left by an earlier run.
  void SetUp() override {
    window_ = std::make_unique<MainWindow>("Arvelle", manager_, false);
    manager_.registerAllCommandsForTarget(window_.get());
    manager_.getKeyMappings()->addChangeListener(window_.get());
    DEFAULT_CONFIG_FILE_DIR().getChildFile(STANDALONE_KEYMAP_FILE_NAME).deleteFile();
  }
  // The window goes first, while the manager still exists. Messages that its destruction left in
  // the queue are then delivered here and can't reach the next test.
  void TearDown() override {
    window_.reset();
    dwtest::DispatchPendingMessages();
  }

  // The info starts blank apart from its id. An id the window does not know leaves it that way,
  // which the test of the undeclared commands relies on.
  juce::ApplicationCommandInfo Info(int id) {
    juce::ApplicationCommandInfo info(id);
    window_->getCommandInfo(id, info);
    return info;
  }
  std::vector<int> AllCommands() {
    juce::Array<juce::CommandID> ids;
    window_->getAllCommands(ids);
    return {ids.begin(), ids.end()};
  }
  juce::File KeyMapFile() const { return DEFAULT_CONFIG_FILE_DIR().getChildFile(STANDALONE_KEYMAP_FILE_NAME); }

  juce::ApplicationCommandManager manager_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, CarriesNoMadeWithJuceBadge) {
  for (juce::Component* child : window_->getChildren())
    EXPECT_EQ(dynamic_cast<juce::JUCESplashScreen*>(child), nullptr);
}

TEST_F(MainWindowTest, ListsTheStandaloneCommandsInKeyEditorOrder) {
  // The order matters as much as the ids, since the lists are compared element by element. Ids 1
  // and 52 stand together, and 55, 13, 56 break the run between 12 and 14.
  const std::vector<int> expected =
      Concat({Range(4098, 4105), Range(8193, 8209), {1, 52}, Range(2, 12), {55, 13, 56}, Range(14, 16), {54},
              Range(17, 24), Range(57, 60), {88}, Range(25, 47), {53}, Range(61, 87)});
  // Checks the table above, not the window: the runs add up as 8 + 17 + 2 + 11 + 3 + 3 + 1 + 8 + 4
  // + 1 + 23 + 1 + 27 = 109.
  ASSERT_EQ(expected.size(), 109u);
  EXPECT_EQ(AllCommands(), expected);
}

TEST_F(MainWindowTest, LeavesThePluginCommandsUndeclared) {
  // 48 to 51 are the gap inside the low ids. The others lie one step outside a declared range,
  // such as 4097 and 4106 around 4098 to 4105.
  for (int id : {48, 49, 50, 51, 0, 89, 4097, 4106, 8192, 8210}) {
    SCOPED_TRACE(id);
    const juce::ApplicationCommandInfo info = Info(id);
    EXPECT_TRUE(info.shortName.isEmpty());
    EXPECT_TRUE(info.categoryName.isEmpty());
    EXPECT_EQ(info.flags, 0);
    EXPECT_TRUE(info.defaultKeypresses.isEmpty());
  }
}

TEST_F(MainWindowTest, HidesAndWantsKeyUpExactlyTheirCommands) {
  const std::vector<int> hidden = Concat({Range(4098, 4103), Range(8193, 8196), {55}});
  for (int id : AllCommands()) {
    SCOPED_TRACE(id);
    const juce::ApplicationCommandInfo info = Info(id);
    EXPECT_FALSE(info.shortName.isEmpty());
    const bool isHidden = (info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor) != 0;
    // Compares in both directions, so a listed command that is visible fails just like an unlisted
    // one that is hidden.
    EXPECT_EQ(isHidden, std::find(hidden.begin(), hidden.end(), id) != hidden.end());
    const bool keyUpDown = (info.flags & juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks) != 0;
    EXPECT_EQ(keyUpDown, id == 8202 || id == 8203);
  }
}

TEST_F(MainWindowTest, FillsRowsWithNamesCategoriesAndKeys) {
  using juce::KeyPress;
  using juce::ModifierKeys;
  struct Case {
    int id;
    const char* name;
    const char* category;
    std::vector<KeyPress> keys;
  };
  // The rows cover a modifier with a letter, a modifier with a special key, two keys for one
  // command, and no key at all (75 and 86).
  const Case cases[] = {
      {1, "Set Slur", "Note", {KeyPress('r', ModifierKeys::commandModifier, 0)}},
      {40, "Show Next Tab", "Panel", {KeyPress(KeyPress::tabKey, ModifierKeys::ctrlModifier, 0)}},
      {4098, "Delete", "Track", {KeyPress(KeyPress::deleteKey), KeyPress(KeyPress::backspaceKey)}},
      {8204, "Move forward 1 measure", "Transport", {KeyPress('+', ModifierKeys::shiftModifier, 0)}},
      {8202, "Fast Forward", "Transport", {KeyPress(KeyPress::numberPadAdd), KeyPress(KeyPress::fastForwardKey)}},
      {75, "Set Shakey", "Note", {}},
      {86, "Unset Whisper", "Note", {}},
      {33, "Edit Huskiness", "Edit Mode", {KeyPress('7')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const juce::ApplicationCommandInfo info = Info(c.id);
    EXPECT_EQ(info.commandID, c.id);
    EXPECT_EQ(info.shortName, c.name);
    // The short name is the plain English text, while the description goes through the translation
    // table.
    EXPECT_EQ(info.description, juce::translate(c.name));
    EXPECT_EQ(info.categoryName, c.category);
    // Stops this test on a wrong count, so the loop below compares only keys that exist on both
    // sides.
    ASSERT_EQ(info.defaultKeypresses.size(), static_cast<int>(c.keys.size()));
    for (size_t k = 0; k < c.keys.size(); ++k) EXPECT_EQ(info.defaultKeypresses[static_cast<int>(k)], c.keys[k]);
  }
}

TEST_F(MainWindowTest, WithoutMainComponentDisablesTheStatefulCommands) {
  for (int id : AllCommands()) {
    SCOPED_TRACE(id);
    const juce::ApplicationCommandInfo info = Info(id);
    const bool disabled = (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
    // These four depend on state that a main component would supply. The other commands stay
    // enabled even though there is nothing behind them.
    EXPECT_EQ(disabled, id == 25 || id == 26 || id == 4104 || id == 4105);
    EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isTicked, 0);
  }
  EXPECT_EQ(Info(4104).description, juce::translate("Undo"));
  EXPECT_EQ(Info(4105).description, juce::translate("Redo"));

  const juce::ApplicationCommandTarget::InvocationInfo invocation(8197);
  EXPECT_FALSE(window_->perform(invocation));
  EXPECT_EQ(window_->getNextCommandTarget(), nullptr);
  // The menu bar keeps its four names without a main component; the File menu itself is empty.
  EXPECT_EQ(window_->getMenuBarNames(), juce::StringArray({"File", "Edit", "Transport", "Help"}));
  EXPECT_EQ(window_->getMenuForIndex(0, "File").getNumItems(), 0);
}

TEST_F(MainWindowTest, KeyMapFileHoldsOnlyTheChangedKeyAndRestores) {
  juce::KeyPressMappingSet& mappings = *manager_.getKeyMappings();
  mappings.addKeyPress(8199, juce::KeyPress('j', juce::ModifierKeys::commandModifier, 0));
  // The key change reaches the window as a queued message, so the file appears only once messages
  // are dispatched.
  dwtest::DispatchMessagesUntil([&] { return KeyMapFile().existsAsFile(); });

  const juce::String text = KeyMapFile().loadFileAsString();
  EXPECT_TRUE(text.startsWith("<?xml"));
  EXPECT_TRUE(text.contains("\r\n"));
  // With every CR LF pair removed no line feed may remain, so each line of the file ends in CR LF.
  EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(text);
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->getTagName(), "KEYMAPPINGS");
  ASSERT_EQ(xml->getNumChildElements(), 1);
  // The id is stored in hexadecimal: 8199 is 2007 in the file.
  EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("commandId").getHexValue32(), 8199);

  juce::ApplicationCommandManager other;
  other.registerAllCommandsForTarget(window_.get());
  // The file holds only differences, so restoring has to start from the defaults. That is why '.'
  // is still mapped to 8199 next to the added key.
  other.getKeyMappings()->restoreFromXml(*xml);
  EXPECT_TRUE(other.getKeyMappings()->containsMapping(8199, juce::KeyPress('j', juce::ModifierKeys::commandModifier, 0)));
  EXPECT_TRUE(other.getKeyMappings()->containsMapping(8199, juce::KeyPress('.')));
  EXPECT_EQ(other.getKeyMappings()->getKeyPressesAssignedToCommand(1),
            mappings.getKeyPressesAssignedToCommand(1));

  // Without this the wait below would end at once on the old file, and the old contents would be
  // parsed.
  KeyMapFile().deleteFile();
  mappings.resetToDefaultMappings();
  dwtest::DispatchMessagesUntil([&] { return KeyMapFile().existsAsFile(); });
  const std::unique_ptr<juce::XmlElement> reset = juce::parseXML(KeyMapFile());
  ASSERT_NE(reset, nullptr);
  // Back at the defaults there is no difference to store, yet the file is still written, with an
  // empty root element.
  EXPECT_EQ(reset->getNumChildElements(), 0);
}

TEST_F(MainWindowTest, UnwritableFolderKeepsTheMappings) {
  dwtest::TempDir dir;
  // A plain file takes the place of the parent folder, so no folder can be created beneath it and
  // the write has to fail.
  const juce::File blocker(dir.File("blocker"));
  ASSERT_TRUE(blocker.replaceWithText("a file where the folder should be"));
  juce::KeyPressMappingSet& mappings = *manager_.getKeyMappings();
  mappings.addKeyPress(8199, juce::KeyPress('j'));
  EXPECT_FALSE(WriteKeyMappingFile(mappings, blocker.getChildFile("settings")));
  EXPECT_TRUE(mappings.containsMapping(8199, juce::KeyPress('j')));
  // Neither "new" nor "settings" was made by this test, so the missing folders are created on the
  // way.
  EXPECT_TRUE(WriteKeyMappingFile(mappings, juce::File(dir.File("new/settings"))));
  EXPECT_TRUE(juce::File(dir.File("new/settings")).getChildFile(STANDALONE_KEYMAP_FILE_NAME).existsAsFile());
}

TEST_F(MainWindowTest, DestructionStoresTheWindowState) {
  window_->setBounds(40, 50, 800, 760);
  // Read before the window goes, because the destructor's result is compared with it.
  const juce::String state = window_->getWindowStateAsString();
  // Overwrites what the configuration held, so a match afterwards comes from the destruction.
  Config::GetInstance().SetWindowState("");
  window_.reset();
  EXPECT_EQ(Config::GetInstance().GetWindowState(), state);
  EXPECT_FALSE(state.isEmpty());
}

}  // namespace
