#pragma once

// The per-instance effect's ARA identity: the instrument's document controller, whose playback renderers play
// the host's audio of their regions.

#include "app/plugin_track/plugin_document_controller.h"

class ChoriskDocumentControllerSpecialisation : public PluginDocumentControllerSpecialisation {
 public:
  std::unique_ptr<dwara::ARAPlaybackRenderer> doCreatePlaybackRenderer() override;
};

namespace chorisk {

// The effect's factory record, filled once on the first call, from whichever thread.
const dwara::ARAFactory* createARAFactory();

}  // namespace chorisk
