#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The shortcut texts of menu items, named as Linux menus name keys: "Ctrl+Shift+S", "Space", "Num 0", "*".

// One key press; empty for a key without a name a menu could show (the media keys).
juce::String MenuKeyName(const juce::KeyPress& key);
// The named keys of command `id`, joined by ", "; empty when it has none.
juce::String MenuShortcutText(const juce::KeyPressMappingSet& mappings, juce::CommandID id);
// Gives every command item of `menu` and of its sub-menus the shortcut text of its command, so that JUCE's own
// key descriptions ("spacebar", "shortcut: '*'") never show.
void NameMenuShortcuts(juce::PopupMenu& menu);
