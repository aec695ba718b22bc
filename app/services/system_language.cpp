/*
 * Answers the user's language through one replaceable function held in a local static.
 */
#include "app/services/system_language.h"

#include <utility>

namespace {

std::function<juce::String()>& Source() {
  static std::function<juce::String()> source = [] { return juce::SystemStats::getUserLanguage(); };
  return source;
}

}  // namespace

// An empty source gives an empty text, since calling it would throw.
juce::String SystemUserLanguage() { return Source() ? Source()() : juce::String(); }

std::function<juce::String()> SetSystemUserLanguageSource(std::function<juce::String()> source) {
  return std::exchange(Source(), std::move(source));
}
