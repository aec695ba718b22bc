#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opens `url` in the user's web browser, through the opener in use.
void OpenWebPage(const juce::URL& url);

// Replaces the opener (the system's browser at start) and returns the one it replaces. Message thread only.
std::function<void(const juce::URL&)> SetWebPageOpener(std::function<void(const juce::URL&)> opener);
