/*
 * Passes the host's tempo state to symbol_panel_, then copies the resulting lock into note_editor_
 * and bulk_panel_, so both follow every change.
 */
#include "app/editor/main_panel.h"

void MainPanel::SetHasMusicalContext(bool hasMusicalContext) {
  symbol_panel_.SetHostTempoAvailable(hasMusicalContext);
  ApplyHostTempoLock();
}

void MainPanel::SetTempoSyncEnabled(bool tempoSyncEnabled) {
  symbol_panel_.SetFollowsHostTempo(tempoSyncEnabled);
  ApplyHostTempoLock();
}

void MainPanel::ApplyHostTempoLock() {
  const bool locked = symbol_panel_.IsHostTempoLocked();
  note_editor_.keep_tempo_ = locked;
  bulk_panel_.keep_tempo_ = locked;
}
