#pragma once

// What the plug-in editor's panel controller asks of the host and of the web service.

#include <juce_audio_processors/juce_audio_processors.h>

class ZelbrookApiClient;

// Tells the host that the plug-in's state changed by stepping its first parameter, when that is an integer
// parameter, by one (to the range's start after its end), with host notification. Nothing otherwise.
void SignalPluginStateChanged(juce::AudioProcessor& processor);

// Fills `version` with the newest published editor and says whether it is newer than `ownVersion`; false on
// any failure.
bool IsNewerVersionAvailable(ZelbrookApiClient& client, juce::String& version, const juce::String& ownVersion);
