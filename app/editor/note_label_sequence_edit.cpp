#include "app/editor/note_label_sequence.h"

void NoteLabelSequence::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo&) {}

void NoteLabelSequence::labelTextChanged(juce::Label*) {}

void NoteLabelSequence::editorShown(juce::Label*, juce::TextEditor&) {}

void NoteLabelSequence::PianoKeyDoubleClicked(int) {}

void NoteLabelSequence::PianoKeyDown(int) {}

void NoteLabelSequence::PianoKeyUp() {}

void NoteLabelSequence::CutData(Clipboard&) {}

void NoteLabelSequence::CopyData(Clipboard&) {}

void NoteLabelSequence::PasteData(Clipboard&, double) {}

void NoteLabelSequence::DeleteData() {}

void NoteLabelSequence::SelectAllData() {}
