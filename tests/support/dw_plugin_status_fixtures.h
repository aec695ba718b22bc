#pragma once

#include <cstdint>

#include "app/wrapper/plugin_status.h"

// The transport as a host's block leaves it, set by a test that plays the audio thread itself.
inline void SetTransportState(PluginStatus& status, std::int64_t state) {
  status.UpdateTransportState([state](std::int64_t) { return state; });
}

// Edits the audio thread's position record as a new host position would, and publishes it.
template <typename Edit>
void EditHostPosition(PluginStatus& status, Edit edit) {
  juce::AudioPlayHead::PositionInfo position = status.PositionOnAudioThread();
  edit(position);
  status.TakeHostPosition(position);
}
