// Arming the capture of host MIDI.

#include <mutex>

#include "app/services/config.h"
#include "app/panels/panel_controller.h"

namespace {

// Captured notes snap to this grid when automatic quantization is off.
constexpr double kUnquantizedGrid = 40.0;

}  // namespace

void PanelController::InitializeLoader() {
  const Config& config = Config::GetInstance();
  const double grid = config.GetNeedingToQuantize() ? control_panel_status_.quantization_.ticks : kUnquantizedGrid;
  plugin_status_->StartHostRecording();
  singer_.GetScoreLoader().Initialize(grid, control_panel_status_.record_tempo_, control_panel_status_.record_note_,
                                      config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric());
  // Recording locks the voice, the global parameters and the lanes until the host stops.
  ApplyPluginMode();
}
