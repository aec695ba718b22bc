#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/base_panel.h"
#include "app/lanes/detailed_vibrato_panel.h"
#include "app/lanes/simplified_vibrato_panel.h"

// One of the two buttons that switch the vibrato lane's view, in the look and feel's accent and background colours.
class VibratoEditModeButton : public juce::TextButton {
 public:
  VibratoEditModeButton(const juce::String& name, const juce::String& tooltip);

  void lookAndFeelChanged() override;

 private:
  void ApplyColours();
};

// The vibrato lane of a singer track: the simple or the detailed view of the same curves, one shown at a time, with
// two buttons to switch; the choice is kept in the setting "vibrato_edit_mode". Edit and clipboard requests go to
// the view that is shown. Message thread only.
class VibratoPanel : public BasePanel {
 public:
  VibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globalParameter, const Score& score, bool editable,
               double horizontalScale, const ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
               double minLogF0, double maxLogF0);
  // Stores the view shown when it differs from the setting.
  ~VibratoPanel() override;

  void visibilityChanged() override;
  void lookAndFeelChanged() override;
  void enablementChanged() override;
  void resized() override;

  void SetEditable(bool editable) override;
  void ClearSelectedState() override;

  void CutData(Clipboard& clipboard) override;
  void CopyData(Clipboard& clipboard) override;
  void PasteData(Clipboard& clipboard, double seconds) override;
  void DeleteData() override;
  void SelectAllData() override;

  // 0 the simple view, 1 the detailed view.
  int edit_mode() const { return edit_mode_; }
  VibratoEditModeButton& mode_button(int index) { return *mode_buttons_[static_cast<std::size_t>(index)]; }
  SimplifiedVibratoPanel& simple_panel() { return *simple_panel_; }
  DetailedVibratoPanel& detailed_panel() { return *detailed_panel_; }

 private:
  void ApplyVisibility();
  void ShowView(int mode);
  ClippedField& ShownView();

  std::vector<std::unique_ptr<VibratoEditModeButton>> mode_buttons_;
  std::unique_ptr<SimplifiedVibratoPanel> simple_panel_;
  std::unique_ptr<DetailedVibratoPanel> detailed_panel_;
  int edit_mode_ = 0;
};
