/*
 * Builds the key texts shown beside menu items. NameMenuShortcuts walks a menu and asks
 * MenuShortcutText for the text of each command item, which in turn joins the names that
 * MenuKeyName gives to the command's key presses. A key without a name travels through these steps
 * as an empty string and is dropped before joining.
 */
#include "app/editor/menu_shortcut_text.h"

namespace {

struct KeyName {
  int code;
  const char* name;
};

// The key itself, without modifiers; empty for none.
juce::String BareKeyName(const juce::KeyPress& key) {
  // JUCE gives its key codes as constants of its library, not of this unit.
  const KeyName namedKeys[] = {
      {juce::KeyPress::spaceKey, "Space"},        {juce::KeyPress::returnKey, "Return"},
      {juce::KeyPress::escapeKey, "Esc"},         {juce::KeyPress::backspaceKey, "Backspace"},
      {juce::KeyPress::leftKey, "Left"},          {juce::KeyPress::rightKey, "Right"},
      {juce::KeyPress::upKey, "Up"},              {juce::KeyPress::downKey, "Down"},
      {juce::KeyPress::pageUpKey, "Page Up"},     {juce::KeyPress::pageDownKey, "Page Down"},
      {juce::KeyPress::homeKey, "Home"},          {juce::KeyPress::endKey, "End"},
      {juce::KeyPress::deleteKey, "Del"},         {juce::KeyPress::insertKey, "Ins"},
      {juce::KeyPress::tabKey, "Tab"},            {juce::KeyPress::numberPadAdd, "Num +"},
      {juce::KeyPress::numberPadSubtract, "Num -"}, {juce::KeyPress::numberPadMultiply, "Num *"},
      {juce::KeyPress::numberPadDivide, "Num /"}, {juce::KeyPress::numberPadDecimalPoint, "Num ."},
      {juce::KeyPress::numberPadEquals, "Num ="}, {juce::KeyPress::numberPadSeparator, "Num ,"},
      {juce::KeyPress::numberPadDelete, "Num Del"},
  };
  const int code = key.getKeyCode();
  // The table comes first, so keypad operators get their "Num" names and the space key its word
  // before the general rules are tried.
  for (const KeyName& named : namedKeys)
    if (code == named.code) return named.name;
  // Relies on consecutive codes for the keypad digits: numberPad0 + 7 becomes "Num 7".
  if (code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9) {
    return "Num " + juce::String(code - juce::KeyPress::numberPad0);
  }
  // Function keys are counted from 1, so F1Key + 4 becomes "F5".
  if (code >= juce::KeyPress::F1Key && code <= juce::KeyPress::F16Key) {
    return "F" + juce::String(1 + code - juce::KeyPress::F1Key);
  }
  // Printable characters show as themselves, letters in capitals.
  if (code > 32 && code < 127) {
    return juce::String::charToString(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)));
  }
  return {};
}

}  // namespace

juce::String MenuKeyName(const juce::KeyPress& key) {
  const juce::String bare = BareKeyName(key);
  // Returning before the modifiers are added keeps a nameless key from showing up as a bare
  // "Ctrl+".
  if (bare.isEmpty()) return {};
  const juce::ModifierKeys mods = key.getModifiers();
  juce::String name;
  if (mods.isCtrlDown()) name << "Ctrl+";
  if (mods.isShiftDown()) name << "Shift+";
  if (mods.isAltDown()) name << "Alt+";
  return name + bare;
}

juce::String MenuShortcutText(const juce::KeyPressMappingSet& mappings, juce::CommandID id) {
  juce::StringArray names;
  for (const juce::KeyPress& key : mappings.getKeyPressesAssignedToCommand(id)) {
    // Different key presses can end up with the same name, such as a letter stored in either case,
    // and are then shown once.
    names.addIfNotAlreadyThere(MenuKeyName(key));
  }
  // An empty name left in the list would leave a stray ", " in the text.
  names.removeEmptyStrings();
  return names.joinIntoString(", ");
}

void NameMenuShortcuts(juce::PopupMenu& menu) {
  // The second argument makes the iterator descend into sub-menus.
  for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
    juce::PopupMenu::Item& item = it.getItem();
    // Items added without a command manager have no key mappings to look up and keep their text.
    if (item.commandManager == nullptr || item.itemID == 0) continue;
    if (const juce::KeyPressMappingSet* mappings = item.commandManager->getKeyMappings()) {
      item.shortcutKeyDescription = MenuShortcutText(*mappings, item.itemID);
    }
  }
}
