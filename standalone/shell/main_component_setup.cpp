/*
 * Finds the host's log folder and device settings file under the user's folders and loads the
 * saved device set-up, logging the reader's message if there is one and treating a wrong root tag
 * like no set-up.
 */
#include "standalone/shell/main_component_setup.h"

#include "app/services/config.h"
#include "app/services/user_xml_file.h"

juce::File HostLogFolder() {
  return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Duskwell").getChildFile("Host");
}

juce::File DeviceSettingsFile() { return DEFAULT_HOST_USER_DIR().getChildFile("device_settings.xml"); }

std::unique_ptr<juce::XmlElement> ReadDeviceSettings(const juce::File& file) {
  juce::String message;
  std::unique_ptr<juce::XmlElement> root = ReadUserXmlFile(file, message);
  if (message.isNotEmpty()) juce::Logger::writeToLog(message);
  if (root == nullptr || !root->getTagName().equalsIgnoreCase("DEVICESETUP")) return nullptr;
  return root;
}
