#pragma once

// The user's key mappings kept as JUCE's key-mapping XML, holding only the differences from the defaults.

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

// Restores `mappings` from `file` when it is a file holding an XML document; false, leaving the mappings as
// they are, otherwise. A damaged file is set aside (ReadUserXmlFile), with a line in JUCE's log.
bool RestoreKeyMappings(juce::KeyPressMappingSet& mappings, const juce::File& file);

// The differences of `mappings` from their defaults as XML text: standard header, lines wrapped at 60 columns,
// CR LF line ends. None when no XML results.
std::optional<juce::MemoryBlock> KeyMappingText(const juce::KeyPressMappingSet& mappings);

// Writes KeyMappingText to `file`, creating its folder when missing; the file is replaced only once the new
// text is complete. False when nothing was written.
bool WriteKeyMappings(const juce::KeyPressMappingSet& mappings, const juce::File& file);
