#include "app/editor/editor_appearance.h"

#include "app/editor/look_and_feel_dw.h"
#include "app/services/config.h"

// The translation files, built into the program as their text.
extern const unsigned char kTranslation_ja[];
extern const unsigned char kTranslation_zh[];

std::unique_ptr<juce::LocalisedStrings> MakeTranslations(const juce::String& code) {
  const unsigned char* text = nullptr;
  if (code == "ja") text = kTranslation_ja;
  if (code == "zh") text = kTranslation_zh;
  const juce::String contents = text != nullptr ? juce::String::fromUTF8(reinterpret_cast<const char*>(text))
                                                : juce::String("language: English\ncountries: en\n");
  return std::make_unique<juce::LocalisedStrings>(contents, false);
}

void InstallTranslations(const juce::String& code) {
  juce::LocalisedStrings::setCurrentMappings(MakeTranslations(code).release());
}

void ApplyLookAndFeelSettings(LookAndFeel_DW& lookAndFeel, const Config& config) {
  lookAndFeel.ChangeColourTheme(config.GetColorMode() == 0);
  lookAndFeel.LoadInterfaceTypeface();
  juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
}
