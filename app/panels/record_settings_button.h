#pragma once

#include "app/editor_foundation/abstract_panel_controller.h"

// The button that opens the recording options: an icon 3 pixels in from every edge over the button background.
class RecordSettingsButton : public AbstractPanelController::IconButton {
 public:
  using IconButton::IconButton;
};
