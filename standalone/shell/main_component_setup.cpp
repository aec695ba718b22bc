#include "standalone/shell/main_component_setup.h"

#include "app/services/config.h"

// The translation files, built into the program as their text.
extern const unsigned char kTranslation_ja[];
extern const unsigned char kTranslation_zh[];

juce::File HostLogFolder() {
  return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Duskwell").getChildFile("Host");
}

juce::File DeviceSettingsFile() { return DEFAULT_HOST_USER_DIR().getChildFile("device_settings.xml"); }

std::unique_ptr<juce::XmlElement> ReadDeviceSettings(const juce::File& file) {
  if (!file.existsAsFile()) return nullptr;
  std::unique_ptr<juce::XmlElement> root = juce::parseXML(file);
  if (root == nullptr || !root->getTagName().equalsIgnoreCase("DEVICESETUP")) return nullptr;
  return root;
}

std::unique_ptr<juce::LocalisedStrings> MakeTranslations(const juce::String& code) {
  const unsigned char* text = nullptr;
  if (code == "ja") text = kTranslation_ja;
  if (code == "zh") text = kTranslation_zh;
  const juce::String contents = text != nullptr ? juce::String::fromUTF8(reinterpret_cast<const char*>(text))
                                                : juce::String("language: English\ncountries: en\n");
  return std::make_unique<juce::LocalisedStrings>(contents, false);
}
