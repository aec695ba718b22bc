#pragma once

// The editor's side of the editor-view role: a plug-in editor built on its processor finds the instance's
// editor view through it, and the view knows the editor is open while this lives.

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/ara/ara_editor_view.h"
#include "app/ara/ara_instance_roles.h"

namespace dwara {

class AudioProcessorEditorARAExtension {
 public:
  // `processor` may be null or a processor without ARA; it must outlive this.
  explicit AudioProcessorEditorARAExtension(juce::AudioProcessor* processor);
  virtual ~AudioProcessorEditorARAExtension();
  AudioProcessorEditorARAExtension(const AudioProcessorEditorARAExtension&) = delete;
  AudioProcessorEditorARAExtension& operator=(const AudioProcessorEditorARAExtension&) = delete;

  // The instance's editor view; null when the processor has no ARA side, is unbound or has no editor-view role.
  ARAEditorView* getARAEditorView() const noexcept;
  bool isARAEditorView() const noexcept { return getARAEditorView() != nullptr; }
  // The processor's ARA side; null when it has none.
  AudioProcessorARAExtension* getAudioProcessorARAExtension() const noexcept { return extension_; }

 private:
  AudioProcessorARAExtension* const extension_;
  // The view this editor marked open, cleared again at the editor's end.
  ARAEditorView* const opened_view_;
};

}  // namespace dwara
