#pragma once

// XML files the program keeps in the user's folders (key mappings, audio device settings), read so that a damaged
// one is neither parsed unchecked nor overwritten unseen.

#include <memory>

#include <juce_core/juce_core.h>

// Beyond any such file the program writes.
inline constexpr std::size_t kMaxUserXmlBytes = 1 << 20;

// The file's document, read through ReadCheckedXmlFile. Null with `message` empty when there is no regular file;
// null when it fails the checks or the parser, after renaming it to "<name>.damaged" beside it (replacing an older
// one) so that defaults take its place, with `message` saying what was wrong and where the file went.
std::unique_ptr<juce::XmlElement> ReadUserXmlFile(const juce::File& file, juce::String& message);
