#pragma once

// What every top-level editor of the program sets up the same way: the translation table of the display
// language and the shared look and feel's theme and typeface. Message thread only.

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class Config;
class LookAndFeel_DW;

// The translations of `code`: Japanese for "ja", Chinese for "zh", English (every text as it stands) otherwise.
std::unique_ptr<juce::LocalisedStrings> MakeTranslations(const juce::String& code);
// Makes the translations of `code` the process's current ones, replacing the previous table.
void InstallTranslations(const juce::String& code);
// The theme of "color_mode" (0 dark, 1 light), the typeface of the application's font file (the previous one
// stays when the file cannot be read or holds no font), then `lookAndFeel` as the default look and feel.
void ApplyLookAndFeelSettings(LookAndFeel_DW& lookAndFeel, const Config& config);
