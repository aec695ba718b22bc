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
  {
    const std::lock_guard<PluginStatus::Mutex> hold(plugin_status_->lock_);
    if (plugin_status_->is_plugin_ && plugin_status_->transport_state_ != PluginStatus::HOST_RECORDING)
      plugin_status_->transport_state_ = PluginStatus::HOST_RECORDING;
  }
  singer_.GetScoreLoader().Initialize(grid, control_panel_status_.record_tempo_, control_panel_status_.record_note_,
                                      config.GetAdjustingBackgroundAndLyrics(), config.GetInitialLyric());
  // Recording locks the voice, the global parameters and the lanes until the host stops.
  ApplyPluginMode();
}
