#pragma once

#include <juce_core/juce_core.h>

// Latin and a sample of each script a lyric may be written in: kana, Han and Hangul.
inline const juce::String INTERFACE_FONT_SAMPLE{juce::CharPointer_UTF8("Aa\xe3\x81\x82\xe3\x82\xa2\xe6\xbc\xa2\xea\xb0\x80")};

// The file of the installed font fontconfig matches for sans-serif text that draws every character of `sample`;
// a file that does not exist when no installed font draws them all.
juce::File FindInstalledFontFile(const juce::String& sample);

// The font files the interface tries, best first: the program's own font, then the installed font that draws
// INTERFACE_FONT_SAMPLE.
juce::Array<juce::File> InterfaceFontFiles();
