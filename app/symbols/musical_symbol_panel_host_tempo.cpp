/*
 * Each setter returns early when nothing changes, and otherwise applies the stored editable flag
 * again after updating the tempo-sync state.
 */
#include "app/symbols/musical_symbol_panel.h"

void MusicalSymbolPanel::SetHostTempoAvailable(bool available) {
  if (available == shows_tempo_sync_button_) return;
  shows_tempo_sync_button_ = available;
  SetEditable(editable_);
  UpdateLayout();
}

void MusicalSymbolPanel::SetFollowsHostTempo(bool follows) {
  if (follows == tempo_sync_on_) return;
  tempo_sync_on_ = follows;
  // The button's toggle state is the inverse of the flag.
  tempo_sync_button_.setToggleState(!follows, juce::dontSendNotification);
  SetEditable(editable_);
}
