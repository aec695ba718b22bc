#include "app/plugin_track/plugin_editor_callbacks.h"

#include <cmath>

#include "app/document/common_utilities.h"
#include "app/services/zelbrook_api_client.h"

void SignalPluginStateChanged(juce::AudioProcessor& processor) {
  const juce::Array<juce::AudioProcessorParameter*>& parameters = processor.getParameters();
  if (parameters.isEmpty()) return;
  auto* parameter = dynamic_cast<juce::AudioParameterInt*>(parameters.getFirst());
  if (parameter == nullptr) return;
  // In double, from the float range: the largest int is 2^31 as a float, so neither the int range nor the
  // parameter's own int reading holds it.
  const juce::NormalisableRange<float>& range = parameter->getNormalisableRange();
  const double start = range.start;
  const double end = range.end;
  const double span = end - start;
  const double normalisedNow = static_cast<juce::AudioProcessorParameter*>(parameter)->getValue();
  const long long value = std::llround(start + normalisedNow * span);
  // Past the range's end the count wraps to its start.
  const long long next = static_cast<double>(value) >= end ? std::llround(start) : value + 1;
  const double normalised = span > 0.0 ? (static_cast<double>(next) - start) / span : 0.0;
  parameter->setValueNotifyingHost(static_cast<float>(juce::jlimit(0.0, 1.0, normalised)));
}

bool IsNewerVersionAvailable(ZelbrookApiClient& client, juce::String& version, const juce::String& ownVersion) {
  version.clear();
  if (client.GetAvailableNewerAppVersion(version) != ZelbrookApiClient::kAnswerRead) return false;
  return CommonUtilities::CompareVersionNumber(version, ownVersion) > 0;
}
