/*
 * Keeps the chosen note grid and lane visibility, and tells listeners after a change. Grid setters
 * end in NotifyQuantization, which passes the new grid; lane setters look up a flag through
 * ShownFlag, update it, then call NotifyDisplayPanels, which passes the whole object. State is
 * written before the call, so listeners read the new values.
 */
#include "app/wrapper/control_panel_status.h"

namespace {

constexpr int NO_PANEL = -1;
constexpr int VIBRATO_PANEL = 9;

}  // namespace

void ControlPanelStatus::SetQuantization(unsigned long row) {
  // The row is unsigned, so a negative argument converts to a huge value and is turned away here
  // too.
  if (row >= SingerConstants::QUANTIZATION_INFOS.size()) return;
  if (SingerConstants::QUANTIZATION_INFOS[row].id == quantization_.id) return;
  quantization_ = SingerConstants::QUANTIZATION_INFOS[row];
  NotifyQuantization();
}

void ControlPanelStatus::SetNextQuantization() { StepQuantization(1); }

void ControlPanelStatus::SetPrevQuantization() { StepQuantization(-1); }

void ControlPanelStatus::StepQuantization(int step) {
  const auto& table = SingerConstants::QUANTIZATION_INFOS;
  const int count = static_cast<int>(table.size());
  for (int row = 0; row < count; ++row) {
    if (table[static_cast<size_t>(row)] == quantization_) {
      // Adding count keeps the dividend non-negative, since % keeps the sign in C++. With 10 rows,
      // row 0 stepped by -1 gives 9 % 10 = 9, and row 9 stepped by 1 gives 20 % 10 = 0.
      quantization_ = table[static_cast<size_t>((row + step + count) % count)];
      NotifyQuantization();
      return;
    }
  }
}

void ControlPanelStatus::SetAsMainPanel(int id) {
  if (id == main_panel_) return;
  bool* shown = ShownFlag(id);
  if (id != NO_PANEL) {
    if (shown == nullptr) return;
    // A lane already shown beside the main one is promoted without hiding the others.
    if (!*shown) ClearShownFlags();
    *shown = true;
    // Must follow the clearing above, which would otherwise hide LogF0 again.
    if (id == VIBRATO_PANEL) is_logf0_shown_ = true;
  }
  main_panel_ = id;
  NotifyDisplayPanels();
}

void ControlPanelStatus::SetAsSubPanel(int id) {
  if (id == NO_PANEL) return;
  bool* shown = ShownFlag(id);
  if (shown != nullptr) {
    if (*shown) return;
    *shown = true;
  }
  NotifyDisplayPanels();
}

void ControlPanelStatus::ReleaseFromSubPanel(int id) {
  if (id == main_panel_ || id == NO_PANEL) return;
  bool* shown = ShownFlag(id);
  if (shown != nullptr) {
    if (!*shown) return;
    *shown = false;
  }
  NotifyDisplayPanels();
}

bool* ControlPanelStatus::ShownFlag(int id) {
  switch (id) {
    case 1: return &is_timing_shown_;
    case 6: return &is_alpha_shown_;
    case 7: return &is_c0_shown_;
    case 8: return &is_logf0_shown_;
    case VIBRATO_PANEL: return &is_vibrato_shown_;
    case 12: return &is_husky_shown_;
    default: return nullptr;
  }
}

void ControlPanelStatus::ClearShownFlags() {
  is_timing_shown_ = is_c0_shown_ = is_logf0_shown_ = is_vibrato_shown_ = is_alpha_shown_ = is_husky_shown_ = false;
}

void ControlPanelStatus::NotifyQuantization() {
  quantization_listeners_.call([this](QuantizationListener& listener) { listener.QuantizationChanged(quantization_); });
}

void ControlPanelStatus::NotifyDisplayPanels() {
  display_panel_listeners_.call([this](DisplayPanelListener& listener) { listener.MainOrSubPanelChanged(*this); });
}
