/*
 * Reads a user's XML file and, when it fails the checks, moves it aside and reports why.
 */
#include "app/services/user_xml_file.h"

#include "app/services/checked_text.h"

std::unique_ptr<juce::XmlElement> ReadUserXmlFile(const juce::File& file, juce::String& message) {
  message.clear();
  // Only a regular file is read, and only a regular file is ever set aside.
  if (!file.existsAsFile()) return nullptr;
  juce::String error;
  std::unique_ptr<juce::XmlElement> root = ReadCheckedXmlFile(file, kMaxUserXmlBytes, error);
  if (root != nullptr) return root;
  const juce::File aside = file.getSiblingFile(file.getFileName() + ".damaged");
  // Renaming is tried only once no older .damaged file is in the way; if either step fails, the
  // message leaves out the new name.
  const bool moved = (!aside.exists() || aside.deleteFile()) && file.moveFileTo(aside);
  message = "The file " + file.getFullPathName() + " could not be read (" + error + "); " +
            (moved ? "it was kept as " + aside.getFileName() + " and the defaults are used."
                   : juce::String("the defaults are used."));
  return nullptr;
}
