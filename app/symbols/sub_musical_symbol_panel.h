#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/score.h"
#include "app/editor_foundation/clipboard.h"
#include "app/symbols/mark_label.h"
#include "app/symbols/sub_music_symbol_setting.h"
#include "app/wrapper/control_panel_status.h"
#include "app/wrapper/singer_parameter_interfaces.h"

// One strip above the piano roll showing the marks of one event track (tempo, time signature, key signature or
// dynamics) as labels in the visible clock range. Marks are selected, added by double-click, edited through a
// chooser (or typed on the tempo lane), deleted, dragged, copied and pasted; every change is one call of the
// track's mark interface. The owner rebuilds the labels when the song changes. Message thread only.
class SubMusicalSymbolPanel : public juce::Component,
                              public juce::ChangeBroadcaster,
                              public juce::ChangeListener,
                              public juce::DragAndDropContainer,
                              public juce::DragAndDropTarget,
                              public juce::Label::Listener {
 public:
  // Shows a built popup menu.
  using ShowMenuFunction = std::function<void(juce::PopupMenu, const juce::PopupMenu::Options&)>;

  // `track` holds this lane's marks of type `markId`; `displayRange` is the visible clock range, kept current
  // by the owner.
  SubMusicalSymbolPanel(const juce::String& name, IMusicalMark& marks, bool editable, const Score& score,
                        const EventTrack& track, const juce::Identifier& markId, const juce::Range<int>& displayRange,
                        const ControlPanelStatus& controlStatus, juce::ApplicationCommandManager& commandManager,
                        SubMusicSymbolSetting setting);
  ~SubMusicalSymbolPanel() override;

  // Rebuilds the labels from the track, selecting again the clocks stored before; they stay hidden until placed.
  void InitializeMarks();
  // Places the labels in the visible range and opens the editor of a mark just added.
  void UpdateMarkPosition();
  void SetEditable(bool editable);
  bool IsEditable() const { return editable_; }
  // Remembers the selected clocks so that the next rebuild selects them again.
  void StoreSelectedState();
  // Copies of the selected marks and their label indices, in label order.
  std::pair<std::vector<juce::ValueTree>, std::vector<int>> GetSelectedSymbols() const;
  // Follows the bulk range selection (start included, end excluded).
  void UpdateMarkSelected(juce::Range<int> range);
  void SelectAllData();
  // Deletes the selected marks but the lane's first one.
  void DeleteData();
  void CopyData(Clipboard& clipboard);
  void PasteData(Clipboard& clipboard, double seconds);

  const std::vector<std::unique_ptr<MarkLabel>>& GetLabels() const { return labels_; }
  const SubMusicSymbolSetting& GetSetting() const { return setting_; }
  const juce::ValueTree& GetTrackEvents() const { return track_.events_; }

  // Fills the bars where the selected marks would land if the drag described by `description` (a label index)
  // ended at `mouse`.
  void PaintMarkPositionIndicator(juce::Graphics& g, juce::Point<int> mouse, const juce::var& description) const;

  void mouseDown(const juce::MouseEvent& e) override;
  void mouseDrag(const juce::MouseEvent& e) override;
  void mouseUp(const juce::MouseEvent& e) override;
  void mouseDoubleClick(const juce::MouseEvent& e) override;
  void paint(juce::Graphics& g) override;
  void resized() override;
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  bool isInterestedInDragSource(const SourceDetails& details) override;
  void itemDropped(const SourceDetails& details) override;
  bool shouldDrawDragImageWhenOver() override;
  void labelTextChanged(juce::Label* label) override;

  // Told about marks changed by typing.
  std::function<void(std::vector<juce::ValueTree>)> onMarksEdited;
  // Shows the lane's menus (asynchronously in the application).
  ShowMenuFunction showMenu;

 private:
  // Whether positions map to clocks: the lane has a width and the range a length.
  bool HasGeometry() const;
  float PixelsPerClock() const;
  float XOfClock(int clock) const;
  // None while the lane has no geometry.
  std::optional<int> ClockAt(float x) const;
  int Quantise(int clock) const;
  int MeasureStart(int clock) const;
  // Measure-shifted clock of `clock` when `anchor` moves to `target`.
  int MeasureShift(int clock, int anchor, int target) const;
  static int TickShift(int clock, int anchor, int target);
  bool KeyFlag() const;

  // The index of the label an event came from (the label or its text editor); -1 for the lane itself.
  int LabelIndexOf(const juce::Component* component) const;
  int ClockOfLabel(int index) const;
  void DetachLabels();
  void OpenEditor(int index);
  void ShowContextMenu(const juce::MouseEvent& e, int labelIndex);
  void DeleteLabelsOrMark(int index);
  void SelectOnPress(const juce::MouseEvent& e, int index);
  void AddMarkAt(int clock);
  // New clocks of the selected marks for a drop at clock `drop`, with their indices.
  std::pair<std::vector<int>, std::vector<juce::ValueTree>> DropTargets(int dragged, int drop, bool copy) const;
  std::pair<std::vector<int>, std::vector<juce::ValueTree>> MeasureMapTargets(int dragged, int drop,
                                                                              bool copy) const;
  void PaintLeftEdgeValue(juce::Graphics& g);

  IMusicalMark& marks_;
  const Score& score_;
  bool editable_;
  const EventTrack& track_;
  const juce::Identifier mark_id_;
  const juce::Range<int>& display_range_;
  std::vector<std::unique_ptr<MarkLabel>> labels_;
  const ControlPanelStatus& control_status_;
  juce::ApplicationCommandManager& command_manager_;
  SubMusicSymbolSetting setting_;
  // The clock of a mark just added whose editor opens once it is placed; -1 when none.
  int pending_edit_clock_ = -1;
  std::vector<int> reselect_clocks_;
};
