/*
 * Finds a processor's ARA side by a dynamic cast, which gives null for a null or non-ARA
 * processor, and marks its editor view open for as long as the editor lives.
 */
#include "app/ara/ara_editor_extension.h"

namespace dwara {

// extension_ is declared before opened_view_, so it is already set when getARAEditorView() reads
// it here. The member order must stay that way.
AudioProcessorEditorARAExtension::AudioProcessorEditorARAExtension(juce::AudioProcessor* processor)
    : extension_(dynamic_cast<AudioProcessorARAExtension*>(processor)), opened_view_(getARAEditorView()) {
  if (opened_view_ != nullptr) opened_view_->setEditorOpen(true);
}

AudioProcessorEditorARAExtension::~AudioProcessorEditorARAExtension() {
  if (opened_view_ != nullptr) opened_view_->setEditorOpen(false);
}

ARAEditorView* AudioProcessorEditorARAExtension::getARAEditorView() const noexcept {
  return extension_ != nullptr ? extension_->getEditorView() : nullptr;
}

}  // namespace dwara
