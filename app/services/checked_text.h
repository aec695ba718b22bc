#pragma once

// Checks on text from outside (settings, the voice catalogue, web-service answers, XML in the user's folders)
// before JUCE's parsers see it. JUCE's JSON and XML parsers recurse once per nesting level, walk their input as
// if it were valid UTF-8 and add up digit runs in fixed-width integers; text that passes these checks stays
// within what they handle.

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

// Parses a JSON object or array from `bytes`, as juce::JSON::parse does, once they pass CheckedText, nest no
// deeper than kMaxTextNesting and hold no number whose digits a 64-bit integer (the whole part) or a double's
// exponent (three digits) cannot hold. A failed result says what was wrong; `result` is then void.
juce::Result ParseCheckedJson(std::string_view bytes, std::size_t maxBytes, juce::var& result);
// The same for a file's contents; a file longer than `maxBytes` is not read.
juce::Result ReadCheckedJsonFile(const juce::File& file, std::size_t maxBytes, juce::var& result);

// Parses an XML document from `bytes` once they pass CheckedText (after an optional UTF-8 byte-order mark) and
// hold one well-formed element with ASCII names, matching end tags, no document type declaration and nesting no
// deeper than kMaxTextNesting. Null, with `error` saying why, when the bytes fail a check or JUCE's parser
// refuses them.
std::unique_ptr<juce::XmlElement> ParseCheckedXml(std::string_view bytes, std::size_t maxBytes, juce::String& error);
// The same for a file's contents; a file longer than `maxBytes` is not read.
std::unique_ptr<juce::XmlElement> ReadCheckedXmlFile(const juce::File& file, std::size_t maxBytes,
                                                     juce::String& error);
