#pragma once

#include <functional>

#include <juce_core/juce_core.h>

// The user's language as the system reports it (such as "ja" or "fr"); the display language when the settings
// name none.
juce::String SystemUserLanguage();

// Replaces where SystemUserLanguage() asks (the system at start) and returns the source it replaces; tests put a
// fixed language in its place. Message thread only.
std::function<juce::String()> SetSystemUserLanguageSource(std::function<juce::String()> source);
