#pragma once

// The instrument's ARA identity. It takes part in a host's document only to follow a musical context: its
// objects travel in the host's plug-in state, so its document archive stays empty.

#include <memory>

#include "app/ara/ara_factory.h"
#include "app/ara/ara_renderers.h"

class PluginDocumentControllerSpecialisation : public dwara::ARADocumentControllerSpecialisation {
 public:
  // Writes nothing and succeeds.
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  // Reads nothing and succeeds.
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override { return true; }

  // The playback-renderer role of an instance: the instrument's plays nothing.
  virtual std::unique_ptr<dwara::ARAPlaybackRenderer> doCreatePlaybackRenderer() {
    return std::make_unique<dwara::ARAPlaybackRenderer>();
  }
};

// A factory record of the maker's plug-ins, version 1.12.2.1, API generations 3 to 5, making
// PluginDocumentControllerSpecialisation.
dwara::ARAFactory MakePluginARAFactory(const char* factoryID, const char* plugInName, const char* documentArchiveID);

namespace cantorel {

// The instrument's factory record, filled once on the first call, from whichever thread.
const dwara::ARAFactory* createARAFactory();

}  // namespace cantorel
