#pragma once

// Readers of text from outside (settings, the voice catalogue, web-service answers, XML in the user's folders and
// speaker pictures). They take what the formats allow and other programs write, and refuse, with a reason, what
// no reader should have to hold: text beyond a size, bytes that are not UTF-8, nesting beyond a depth, entity
// declarations. They build JUCE's own values and elements, without JUCE's parsers, which recurse once per
// nesting level, walk their input as if it were valid UTF-8 and add up digit runs in fixed-width integers.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include <juce_core/juce_core.h>

// Nesting deeper than any file the program writes or reads (settings, catalogues, key mappings, device
// settings, web answers).
inline constexpr int kMaxTextNesting = 64;

// True when `bytes` are UTF-8 without NUL, overlong forms, surrogates or code points beyond U+10FFFF.
bool IsCheckedUtf8(std::string_view bytes);

// `bytes` as a String when they are at most `maxBytes` long and pass IsCheckedUtf8; none otherwise.
std::optional<juce::String> CheckedText(std::string_view bytes, std::size_t maxBytes);

// Reads a JSON object or array from `bytes` (after an optional UTF-8 byte-order mark) into a var as
// juce::JSON::parse builds it, once they are at most `maxBytes` long, pass IsCheckedUtf8 and nest no deeper than
// kMaxTextNesting. Integers become int or 64-bit int values as JUCE makes them, other numbers doubles; a number
// beyond every double, or a string holding an escaped NUL, reads as void and the rest of the text as it is.
// Text of whitespace only reads as void. A failed result says what was wrong; `result` is then void.
juce::Result ParseCheckedJson(std::string_view bytes, std::size_t maxBytes, juce::var& result);
// The same for a file's contents; a file longer than `maxBytes` is not read.
juce::Result ReadCheckedJsonFile(const juce::File& file, std::size_t maxBytes, juce::var& result);

// Reads an XML document from `bytes` (after an optional UTF-8 byte-order mark) into elements as juce::XmlDocument
// builds them, once they are at most `maxBytes` long, pass IsCheckedUtf8 and hold one well-formed element with
// XML names (in any script), matching end tags, at most 512 attributes an element and nesting no deeper than
// kMaxTextNesting. A document type declaration is taken when it has no internal subset (one could declare
// entities that expand without bound); references to entities it alone could declare stay as written. Null,
// with `error` saying why, when the bytes fail a check.
std::unique_ptr<juce::XmlElement> ParseCheckedXml(std::string_view bytes, std::size_t maxBytes, juce::String& error);
// The same for a file's contents; a file longer than `maxBytes` is not read.
std::unique_ptr<juce::XmlElement> ReadCheckedXmlFile(const juce::File& file, std::size_t maxBytes,
                                                     juce::String& error);
