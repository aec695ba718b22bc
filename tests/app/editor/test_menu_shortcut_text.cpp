// Menu items' shortcut texts as Linux menus show them.
#include <gtest/gtest.h>

#include "app/editor/menu_shortcut_text.h"

namespace {

TEST(MenuShortcutText, NamesKeysAsLinuxMenusDo) {
  using juce::KeyPress;
  using juce::ModifierKeys;
  struct Case {
    const char* name;
    KeyPress key;
    const char* expected;
  };
  // The letter case passes lowercase 's' and expects "S", so the upper case comes from the naming,
  // not from the key. The last row expects an empty string, which is how a key without a menu name
  // is reported.
  const Case cases[] = {
      {"space", KeyPress(KeyPress::spaceKey), "Space"},
      {"number pad digit", KeyPress(KeyPress::numberPad0), "Num 0"},
      {"number pad sign", KeyPress(KeyPress::numberPadAdd), "Num +"},
      {"a character", KeyPress('*'), "*"},
      {"a letter", KeyPress('s', ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier, 0), "Ctrl+Shift+S"},
      {"alt and a function key", KeyPress(KeyPress::F5Key, ModifierKeys::altModifier, 0), "Alt+F5"},
      {"arrow", KeyPress(KeyPress::leftKey, ModifierKeys::ctrlModifier, 0), "Ctrl+Left"},
      {"delete", KeyPress(KeyPress::deleteKey), "Del"},
      {"a media key has no name", KeyPress(KeyPress::playKey), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MenuKeyName(c.key), c.expected);
  }
}

TEST(MenuShortcutText, MenuItemsOfCommandsShowTheirNamedKeysOnly) {
  // A command target with three commands: one with a media key beside the space bar, one with two keys, one
  // with none.
  struct Target : juce::ApplicationCommandTarget {
    // Null ends the command chain here, so this target is the last one asked.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.addArray({1, 2, 3}); }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
      info.setInfo("Command " + juce::String(id), {}, "Test", 0);
      // Id 3 matches neither branch and so gets no keypress, which gives the "Command 3=" entry
      // below.
      if (id == 1) {
        info.addDefaultKeypress(juce::KeyPress::spaceKey, 0);
        info.addDefaultKeypress(juce::KeyPress::playKey, 0);
      } else if (id == 2) {
        info.addDefaultKeypress(juce::KeyPress::numberPad0, 0);
        info.addDefaultKeypress('*', 0);
      }
    }
    bool perform(const InvocationInfo&) override { return true; }
  } target;
  juce::ApplicationCommandManager manager;
  manager.registerAllCommandsForTarget(&target);
  // Sets the target explicitly, because the test has no focused component from which the manager
  // could find one.
  manager.setFirstCommandTarget(&target);

  juce::PopupMenu sub;
  // Filled before addSubMenu, which takes the menu by value; items added to sub afterwards would
  // not appear in menu.
  sub.addCommandItem(&manager, 2);
  juce::PopupMenu menu;
  menu.addCommandItem(&manager, 1);
  menu.addSubMenu("More", sub);
  menu.addCommandItem(&manager, 3);
  menu.addItem("Plain", [] {});
  NameMenuShortcuts(menu);

  juce::StringArray shown;
  // The true makes the iterator descend into submenus, so Command 2 comes right after its parent
  // "More" and before Command 3.
  for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
    shown.add(it.getItem().text + "=" + it.getItem().shortcutKeyDescription);
  }
  // Command 1 drops the unnamed media key together with its separator, giving "Space" rather than
  // "Space, ". Command 2 joins both names in the order its keys were added.
  EXPECT_EQ(shown, juce::StringArray({"Command 1=Space", "More=", "Command 2=Num 0, *", "Command 3=", "Plain="}));
}

}  // namespace
