#include "plugin/ara/ara_instance_roles.h"

namespace dwara {

void AudioProcessorARAExtension::bindToARA(ARADocumentController& controller, unsigned roles) {
  controller_ = &controller;
  if ((roles & EDITOR_VIEW) != 0) editor_view_ = std::make_unique<ARAEditorView>(controller);
  roles_ = roles & (PLAYBACK_RENDERER | EDITOR_RENDERER | EDITOR_VIEW);
}

}  // namespace dwara
