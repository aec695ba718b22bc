#pragma once

#include "app/editor/general_settings_content.h"

// The "General" page of the instrument editor's preferences. The editor lives in a host's window among others,
// so a change it must show is sent as a look-and-feel change to every top-level window on the desktop.
class GeneralPreferenceContent : public GeneralSettingsContent {
 protected:
  void SendLookAndFeelChange(bool alsoWindow) override;
};
