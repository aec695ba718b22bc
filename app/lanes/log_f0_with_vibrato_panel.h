#pragma once

#include "app/lanes/acoustic_feature_panel.h"

// The read-only pitch lane that shows the generated pitch with its vibrato applied (frame kind 11), drawn as a
// reference under the pitch and vibrato lanes. Only its painting differs from the curve lane's.
class LogF0WithVibratoPanel : public AcousticFeaturePanel {
 public:
  using AcousticFeaturePanel::AcousticFeaturePanel;

  void paint(juce::Graphics& g) override;
};
