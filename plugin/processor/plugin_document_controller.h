#pragma once

// The instrument's ARA identity. It takes part in a host's document only to follow a musical context: its
// objects travel in the host's plug-in state, so its document archive stays empty.

#include "plugin/ara/ara_factory.h"

class PluginDocumentControllerSpecialisation : public dwara::ARADocumentControllerSpecialisation {
 public:
  // Writes nothing and succeeds.
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  // Reads nothing and succeeds.
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override { return true; }
};

// The instrument's factory record, filled once on the first call, from whichever thread.
const dwara::ARAFactory* createARAFactory();
