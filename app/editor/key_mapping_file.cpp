/*
 * Key mappings pass between a JUCE mapping set and the user's file as XML. Saving builds the whole
 * text in memory before the disk is touched; restoring logs the reader's message, if there is one,
 * even when no document comes back.
 */
#include "app/editor/key_mapping_file.h"

#include "app/services/replace_file_contents.h"
#include "app/services/user_xml_file.h"

bool RestoreKeyMappings(juce::KeyPressMappingSet& mappings, const juce::File& file) {
  juce::String message;
  const std::unique_ptr<juce::XmlElement> xml = ReadUserXmlFile(file, message);
  if (message.isNotEmpty()) juce::Logger::writeToLog(message);
  return xml != nullptr && mappings.restoreFromXml(*xml);
}

std::optional<juce::MemoryBlock> KeyMappingText(const juce::KeyPressMappingSet& mappings) {
  const std::unique_ptr<juce::XmlElement> xml = mappings.createXml(true);
  if (xml == nullptr) return std::nullopt;
  juce::MemoryOutputStream text;
  juce::XmlElement::TextFormat format;
  format.lineWrapLength = 60;
  format.newLineChars = "\r\n";
  xml->writeTo(text, format);
  return text.getMemoryBlock();
}

bool WriteKeyMappings(const juce::KeyPressMappingSet& mappings, const juce::File& file) {
  const std::optional<juce::MemoryBlock> text = KeyMappingText(mappings);
  // The text is tested first, so a set that yields no XML creates no folder and leaves an existing
  // file alone.
  if (!text.has_value() || !file.getParentDirectory().createDirectory().wasOk()) return false;
  return WriteFileThroughTemporary(file, *text);
}
