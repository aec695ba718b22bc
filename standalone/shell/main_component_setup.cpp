#include "standalone/shell/main_component_setup.h"

#include "app/services/config.h"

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
