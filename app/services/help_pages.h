#pragma once

#include <juce_core/juce_core.h>

// The web pages the help commands open; an empty address opens nothing.
struct HelpPages {
  // The build's pages: the manual and the terms of use, in English and in Japanese.
  static HelpPages Default();

  // The terms of use for `displayLanguage`: the Japanese ones for "ja" in any case, else the English ones.
  const juce::String& TermsOfUseFor(const juce::String& displayLanguage) const;

  juce::String manual;
  juce::String terms_of_use;
  juce::String japanese_terms_of_use;
};

// Opens `address` in the browser through the web-page opener; an empty address opens nothing.
void OpenWebAddress(const juce::String& address);
