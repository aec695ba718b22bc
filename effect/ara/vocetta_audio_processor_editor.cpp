#include "effect/ara/vocetta_audio_processor_editor.h"

#include "effect/ara/vocetta_audio_processor.h"

namespace {

constexpr int BACKGROUND_COLOUR_ID = 15;

}  // namespace

VocettaAudioProcessorEditor::VocettaAudioProcessorEditor(VocettaAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), processor_(processor) {
  setSize(MINIMUM_WIDTH, MINIMUM_HEIGHT);
}

void VocettaAudioProcessorEditor::paint(juce::Graphics& g) {
  juce::LookAndFeel& lookAndFeel = getLookAndFeel();
  g.fillAll(lookAndFeel.isColourSpecified(BACKGROUND_COLOUR_ID) ? lookAndFeel.findColour(BACKGROUND_COLOUR_ID)
                                                                : juce::Colours::black);
  if (processor_.isBoundToARA() && processor_.getEditorView() != nullptr) return;
  g.setColour(juce::Colours::white);
  g.setFont(15.0f);
  g.drawFittedText(NO_ARA_NOTICE, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}
