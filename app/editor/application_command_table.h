#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/application_command_ids.h"

// One command as the key-mapping editor and the menus show it, before any state of the moment (enabled, ticked,
// an undo description) is applied.
struct ApplicationCommandRow {
  juce::CommandID id = 0;
  juce::String short_name;  // untranslated; the description is its translation
  juce::String category;    // untranslated
  int flags = 0;            // juce::ApplicationCommandInfo flags: hidden from the key editor, key up and down
  std::vector<juce::KeyPress> keys;
};

// Every command of the program in identifier order, the plug-in's own four (48 to 51) included.
const std::vector<ApplicationCommandRow>& ApplicationCommandRows();

// The row of `id`; null for an identifier no command has.
const ApplicationCommandRow* FindApplicationCommandRow(juce::CommandID id);

// Sets the short name, the translated description, the category, the flags and the default keys of `row`.
void FillApplicationCommandInfo(const ApplicationCommandRow& row, juce::ApplicationCommandInfo& info);
