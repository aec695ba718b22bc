/*
 * Builds a track's editing surface, wires its panels together and keeps layout, lane visibility
 * and selections consistent. The constructor hands the panels one shared `main_panel_status_`,
 * registers the listeners and then sets the first scroll ranges; the destructor takes the
 * registrations back. Score and undo changes arrive in changeListenerCallback, control panel
 * changes lead to UpdateDisplayState, and size changes lead to UpdateLayout, which ends by
 * bringing the visible range up to date. Edit tool 1 works with the collective range, the other
 * tools with note, mark and lane selections.
 */
#include "app/editor/main_panel.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/document/singer_tags.h"
#include "app/editor_foundation/acoustic_feature_panel_setting.h"
#include "app/editor_foundation/status_bar_container.h"
#include "app/lanes/command_tooltip.h"
#include "app/services/config.h"

namespace {

// Sizes in pixels. The key width and the two heights below also go to `symbol_panel_`, so that its
// lanes and UpdateLayout work from the same numbers.
constexpr int kKeyWidth = 78;
constexpr int kRulerHeight = 24;
constexpr int kMarkLaneHeight = 24;
constexpr int kBarThickness = 14;
constexpr int kZoomBarLength = 140;

constexpr int kZoomInHorizontal = 42;
constexpr int kZoomOutHorizontal = 43;
constexpr int kZoomInVertical = 44;
constexpr int kZoomOutVertical = 45;

}  // namespace

// Members are built in the order the class declares them, not in the order of this list. The
// panels take `main_panel_status_` by reference, and IsEditable, PlayState and PlayTime already
// run here, so `plugin_status_`, `effect_` and the view state must stay declared ahead of the
// panels.
MainPanel::MainPanel(Singer& singer, const PluginStatus& pluginStatus, ControlPanelStatus& controlStatus,
                     juce::ApplicationCommandManager& commandManager, AbstractPanelController& panelController,
                     juce::SharedResourcePointer<Clipboard>& clipboard, juce::MidiKeyboardState& keyboardState,
                     bool hasMusicalContext, bool tempoSyncEnabled, bool effect)
    : singer_(singer),
      command_manager_(commandManager),
      panel_controller_(panelController),
      plugin_status_(pluginStatus),
      control_panel_status_(controlStatus),
      effect_(effect),
      symbol_panel_(singer, IsEditable(), singer.GetScore(), PlayTime(), main_panel_status_, controlStatus,
                    commandManager, kKeyWidth, kMarkLaneHeight, kRulerHeight, hasMusicalContext, tempoSyncEnabled),
      piano_keys_(main_panel_status_, PlayState() == PluginStatus::STOPPED),
      background_(singer.GetScore(), main_panel_status_, controlStatus.quantization_.ticks),
      note_editor_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_,
                   commandManager, keyboardState, hasMusicalContext && tempoSyncEnabled),
      other_notes_(&*all_track_notes_map_, main_panel_status_, singer.GetInstanceId(),
                   all_track_notes_map_->GetNotesMap()),
      timing_lane_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_),
      c0_lane_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_, c0_setting,
               nullptr),
      log_f0_lane_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_,
                   lf0_setting, [&singer] { return singer.GetVocoderLogF0Shift(); }),
      vibrato_lane_(singer, singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_,
                    lf0_setting.min_value, lf0_setting.max_value),
      alpha_lane_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_,
                  alpha_setting, nullptr),
      husky_lane_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_,
                  husky_setting, nullptr),
      overlay_(singer, singer.GetScore(), IsEditable(), PlayTime(), controlStatus, main_panel_status_,
               lf0_with_vib_setting, [&singer] { return singer.GetVocoderLogF0Shift(); }),
      bulk_panel_(singer, singer.GetScore(), controlStatus, main_panel_status_, IsEditable()),
      play_line_(main_panel_status_),
      clipboard_(clipboard) {
  background_.UpdateLookAndFeels();
  ApplyHostTempoLock();
  // The overlay is for display: disabled and closed to the mouse, it lets clicks through to the
  // lane under it.
  overlay_.setEnabled(false);
  overlay_.setInterceptsMouseClicks(false, false);

  horizontal_zoom_.setSliderStyle(juce::Slider::LinearHorizontal);
  horizontal_zoom_.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
  horizontal_zoom_.setRange(0.2, 100.0, 0.1);
  horizontal_zoom_.setSkewFactorFromMidPoint(5.0);
  horizontal_zoom_.setDoubleClickReturnValue(true, 5.0);
  // Set before the handler below exists and without notification, so that the starting value does
  // not run UpdateDisplayRange or report a changed plugin state during construction. The same
  // holds for the vertical bar.
  horizontal_zoom_.setValue(5.0, juce::dontSendNotification);
  horizontal_zoom_.onValueChange = [this] {
    UpdateDisplayRange(true);
    panel_controller_.UpdatePluginState();
  };
  vertical_zoom_.setSliderStyle(juce::Slider::LinearVertical);
  vertical_zoom_.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
  vertical_zoom_.setRange(0.05, 0.8, 0.001);
  vertical_zoom_.setSkewFactorFromMidPoint(0.5);
  vertical_zoom_.setDoubleClickReturnValue(true, 0.5);
  vertical_zoom_.setValue(0.5, juce::dontSendNotification);
  vertical_zoom_.onValueChange = [this] {
    UpdateDisplayRange(false);
    panel_controller_.UpdatePluginState();
  };

  horizontal_scroll_.setAutoHide(false);
  vertical_scroll_.setAutoHide(false);
  horizontal_scroll_.setRangeLimits(0.0, kTotalGranule, juce::sendNotificationSync);
  // Widens the one-granule range just set when the song already has notes beyond it. No listener
  // is attached to the bars yet, so scrollBarMoved is not called at this point.
  RecomputeHorizontalLimits();
  vertical_scroll_.setRangeLimits(-0.5, 0.5, juce::sendNotificationSync);

  const std::pair<ScaleBarButton*, std::pair<int, const char*>> buttons[] = {
      {&zoom_in_horizontal_, {kZoomInHorizontal, "Zoom In Horizontal"}},
      {&zoom_out_horizontal_, {kZoomOutHorizontal, "Zoom Out Horizontal"}},
      {&zoom_in_vertical_, {kZoomInVertical, "Zoom In Vertical"}},
      {&zoom_out_vertical_, {kZoomOutVertical, "Zoom Out Vertical"}}};
  for (const auto& [button, command] : buttons) {
    button->setCommandToTrigger(&command_manager_, command.first, true);
    // Must follow setCommandToTrigger: the `true` there asks for a generated tooltip, and
    // setTooltip switches that off in favour of this text.
    button->setTooltip(CommandTooltip(command_manager_, TRANS(command.second), command.first));
    addAndMakeVisible(*button);
  }
  // Later children lie in front of earlier ones, which gives the first stacking order. Everything
  // is made visible here; UpdateDisplayState below then hides the lanes that the control panel's
  // choice does not show.
  for (juce::Component* child : std::initializer_list<juce::Component*>{
           &symbol_panel_, &piano_keys_, &background_, &other_notes_, &note_editor_, &timing_lane_, &c0_lane_,
           &log_f0_lane_, &vibrato_lane_, &alpha_lane_, &husky_lane_, &overlay_, &bulk_panel_, &play_line_,
           &horizontal_scroll_, &vertical_scroll_, &horizontal_zoom_, &vertical_zoom_})
    addAndMakeVisible(child);

  note_editor_.move_display_area_ = [this](int ticks, double vertical) { MoveDisplayArea(ticks, vertical); };
  // `true` also delivers the mouse events of a lane's own child components to this panel. Whatever
  // is set here has to be undone in the destructor.
  for (BasePanel* lane : AdjustmentLanes()) {
    lane->addMouseListener(this, true);
    lane->collective_selection_panel_ = &bulk_panel_;
    lane->addChangeListener(this);
  }
  note_editor_.addMouseListener(this, true);
  note_editor_.collective_selection_panel_ = &bulk_panel_;
  note_editor_.addChangeListener(this);
  // The loop above set the pointer on the vibrato lane itself; its two inner views hold pointers
  // of their own.
  vibrato_lane_.simple_panel().collective_selection_panel_ = &bulk_panel_;
  vibrato_lane_.detailed_panel().collective_selection_panel_ = &bulk_panel_;

  // Both layers cover the lanes completely, so they must let the mouse through or no lane could be
  // edited.
  for (juce::Component* layer : {static_cast<juce::Component*>(&bulk_panel_), static_cast<juce::Component*>(&play_line_)}) {
    layer->setAlwaysOnTop(true);
    layer->setInterceptsMouseClicks(false, false);
  }

  Score& score = singer_.GetScore();
  score.addChangeListener(&note_editor_);
  score.addChangeListener(&symbol_panel_);
  score.addChangeListener(this);
  singer_.GetUndoManager().addChangeListener(this);
  all_track_notes_map_->listeners_.add(&other_notes_);
  symbol_panel_.addChangeListener(this);
  symbol_panel_.addComponentListener(this);
  symbol_panel_.addMouseListener(this, true);
  symbol_panel_.AddPlayPositionListener(&panel_controller_);
  // With `true` the keys hear mouse events from this panel and its nested children, so they can
  // follow the pointer over the roll as well.
  addMouseListener(&piano_keys_, true);
  piano_keys_.AddListener(&note_editor_);
  horizontal_scroll_.addListener(this);
  vertical_scroll_.addListener(this);
  main_panel_status_.collective_selected_range_listeners_.add(&bulk_panel_);
  main_panel_status_.collective_selected_range_listeners_.add(&note_editor_);
  main_panel_status_.collective_selected_range_listeners_.add(&symbol_panel_);
  control_panel_status_.display_panel_listeners_.add(this);
  control_panel_status_.quantization_listeners_.add(&background_);

  // Comes after the listeners are attached, so that a changed range reaches scrollBarMoved at
  // once. An end that lies before the start gives a length of 0 instead of a negative one.
  horizontal_scroll_.setCurrentRange(main_panel_status_.display_start_,
                                     std::max(main_panel_status_.display_end_, main_panel_status_.display_start_) -
                                         main_panel_status_.display_start_,
                                     juce::sendNotificationSync);
  // Start and length, not start and end: the bar shows -0.1 to 0.1, the middle fifth of its limits
  // of -0.5 to 0.5.
  vertical_scroll_.setCurrentRange(-0.1, 0.2, juce::sendNotificationSync);

  UpdateDisplayState();
  UpdateInfoPanelStatus(false);
  ReadSettings();
  command_manager_.addListener(this);
}

// The score, the undo manager, the command manager, the control status and the shared notes map
// are not owned by this panel and can outlive it, so each registration with them must be removed
// or they would call a destroyed object. A listener added in the constructor needs its counterpart
// here.
MainPanel::~MainPanel() {
  stopTimer();
  command_manager_.removeListener(this);
  Score& score = singer_.GetScore();
  score.removeChangeListener(&note_editor_);
  score.removeChangeListener(&symbol_panel_);
  score.removeChangeListener(this);
  singer_.GetUndoManager().removeChangeListener(this);
  all_track_notes_map_->listeners_.remove(&other_notes_);
  main_panel_status_.collective_selected_range_listeners_.remove(&bulk_panel_);
  main_panel_status_.collective_selected_range_listeners_.remove(&note_editor_);
  main_panel_status_.collective_selected_range_listeners_.remove(&symbol_panel_);
  main_panel_status_.collective_selected_range_listeners_.clear();
  symbol_panel_.removeChangeListener(this);
  symbol_panel_.removeComponentListener(this);
  symbol_panel_.removeMouseListener(this);
  symbol_panel_.RemovePlayPositionListener(&panel_controller_);
  piano_keys_.RemoveListener(&note_editor_);
  removeMouseListener(&piano_keys_);
  for (BasePanel* lane : AdjustmentLanes()) {
    lane->removeMouseListener(this);
    lane->removeChangeListener(this);
    lane->collective_selection_panel_ = nullptr;
  }
  note_editor_.removeMouseListener(this);
  note_editor_.removeChangeListener(this);
  note_editor_.collective_selection_panel_ = nullptr;
  note_editor_.move_display_area_ = nullptr;
  vibrato_lane_.simple_panel().collective_selection_panel_ = nullptr;
  vibrato_lane_.detailed_panel().collective_selection_panel_ = nullptr;
  horizontal_scroll_.removeListener(this);
  vertical_scroll_.removeListener(this);
  control_panel_status_.quantization_listeners_.remove(&background_);
  control_panel_status_.display_panel_listeners_.remove(this);
}

std::vector<BasePanel*> MainPanel::AdjustmentLanes() {
  return {&timing_lane_, &c0_lane_, &log_f0_lane_, &vibrato_lane_, &alpha_lane_, &husky_lane_};
}

int MainPanel::PlayState() const { return static_cast<int>(plugin_status_.GetTransportState()); }

bool MainPanel::IsEditable() const { return effect_ || PlayState() != PluginStatus::HOST_RECORDING; }

double MainPanel::PlayTime() const { return plugin_status_.GetPositionSeconds().value_or(0.0); }

void MainPanel::ReadSettings() {
  const Config& config = Config::GetInstance();
  need_auto_scroll_ = config.GetNeedingAutoScroll();
  auto_scroll_mode_ = config.GetAutoScrollMode();
  config.GetMouseWheelDirection(wheel_directions_[0], wheel_directions_[1], wheel_directions_[2]);
}

// The const_cast is there to reach the lanes from a const method; they are merely asked whether
// they are visible. With two lanes shown, UpdateLayout reserves 24 + 2 * 24 = 72 pixels.
int MainPanel::VisibleMarkLaneCount() const {
  int count = 0;
  for (const SubMusicalSymbolPanel* lane :
       {&const_cast<MusicalSymbolPanel&>(symbol_panel_).GetTempoLane(),
        &const_cast<MusicalSymbolPanel&>(symbol_panel_).GetBeatLane(),
        &const_cast<MusicalSymbolPanel&>(symbol_panel_).GetKeyLane(),
        &const_cast<MusicalSymbolPanel&>(symbol_panel_).GetDynamicsLane()})
    if (lane->isVisible()) ++count;
  return count;
}

// Cuts strips off the panel's bounds one after another, so the order of the removals is the
// layout. At 1000 by 600 with four mark lanes, the horizontal scroll bar gets 1000 - 78 - 14 - 168
// = 740 pixels, the 168 being the zoom bar and its two buttons. The symbol area takes 24 + 96 =
// 120 pixels and the roll is left with 908 by 466.
void MainPanel::UpdateLayout() {
  const int symbolHeight = kRulerHeight + kMarkLaneHeight * VisibleMarkLaneCount();
  juce::Rectangle<int> area = getLocalBounds();

  juce::Rectangle<int> bottom = area.removeFromBottom(kBarThickness);
  bottom.removeFromLeft(kKeyWidth);
  bottom.removeFromRight(kBarThickness);
  zoom_in_horizontal_.setBounds(bottom.removeFromRight(kBarThickness));
  horizontal_zoom_.setBounds(bottom.removeFromRight(kZoomBarLength));
  zoom_out_horizontal_.setBounds(bottom.removeFromRight(kBarThickness));
  horizontal_scroll_.setBounds(bottom);

  juce::Rectangle<int> right = area.removeFromRight(kBarThickness);
  // Capped so that in a very low window the symbol area takes what height there is and the roll
  // shrinks to nothing.
  const int top = std::min(area.getHeight(), symbolHeight);
  right.removeFromTop(top);
  zoom_in_vertical_.setBounds(right.removeFromBottom(kBarThickness));
  vertical_zoom_.setBounds(right.removeFromBottom(kZoomBarLength));
  zoom_out_vertical_.setBounds(right.removeFromBottom(kBarThickness));
  vertical_scroll_.setBounds(right);

  symbol_panel_.setBounds(area.removeFromTop(top));
  piano_keys_.setBounds(area.removeFromLeft(kKeyWidth));
  for (juce::Component* lane : std::initializer_list<juce::Component*>{
           &background_, &note_editor_, &other_notes_, &timing_lane_, &c0_lane_, &log_f0_lane_, &vibrato_lane_,
           &alpha_lane_, &husky_lane_, &overlay_})
    lane->setBounds(area);
  // Reaches up over the symbol lanes but starts right of the keys, so x in this layer equals x in
  // the lanes.
  const juce::Rectangle<int> layer(area.getX(), area.getY() - symbolHeight, area.getWidth(),
                                   std::max(0, area.getHeight() + symbolHeight));
  bulk_panel_.setBounds(layer);
  play_line_.setBounds(layer);

  // Needed after the bounds are set, since the same zoom shows a different stretch of the song
  // once the size changes.
  UpdateDisplayRange(true);
  UpdateDisplayRange(false);
}

// Turns the control panel's choice into visibility, stacking and enablement. `main_panel_` is -1
// while notes are edited; otherwise the lane whose number matches is opaque, enabled and on top,
// and lanes marked as shown appear half transparent and disabled behind it. It can be called
// repeatedly, as it sets the state afresh.
void MainPanel::UpdateDisplayState() {
  const int m = control_panel_status_.main_panel_;
  const ControlPanelStatus& s = control_panel_status_;
  const bool any = m != -1;
  struct LaneState {
    BasePanel* lane;
    bool main;
    bool sub;
  };
  const LaneState lanes[] = {{&timing_lane_, m == 1, any && s.is_timing_shown_},
                             {&c0_lane_, m == 7, any && s.is_c0_shown_},
                             {&log_f0_lane_, m == 8, m == 9 && s.is_logf0_shown_},
                             {&vibrato_lane_, m == 9, any && s.is_vibrato_shown_},
                             {&alpha_lane_, m == 6, any && s.is_alpha_shown_},
                             {&husky_lane_, m == 12, any && s.is_husky_shown_}};
  for (const LaneState& state : lanes) {
    state.lane->setAlwaysOnTop(state.main);
    state.lane->setEnabled(state.main);
    state.lane->setVisible(state.main || state.sub);
    state.lane->setAlpha(state.main ? 1.0f : 127.0f / 255.0f);
  }
  // With another lane in charge, the overlay stands in for the plain log F0 lane, which is a sub
  // lane just for m == 9. For m == 7 with `is_logf0_shown_`, `c0_lane_` is in charge, the overlay
  // is half transparent and `log_f0_lane_` is hidden. For m == 8 the overlay depends on the
  // vibrato settings instead.
  const bool overlayShown =
      any && (m == 8 ? s.is_vibrato_shown_ && vibrato_lane_.edit_mode() == 1 : s.is_logf0_shown_);
  overlay_.setVisible(overlayShown);
  if (overlayShown) overlay_.setAlpha(127.0f / 255.0f);

  if (!any) {
    other_notes_.setVisible(true);
    note_editor_.setAlwaysOnTop(true);
    background_.setEnabled(true);
    note_editor_.setEnabled(true);
  } else {
    other_notes_.setVisible(false);
    // The always-on-top flag has to go first, because toBack keeps such a component above the
    // ordinary ones. The background is sent back after the notes, so it ends up behind them.
    note_editor_.setAlwaysOnTop(false);
    note_editor_.toBack();
    background_.toBack();
    background_.setEnabled(false);
    note_editor_.setEnabled(false);
  }
  // A lane that has just become always-on-top moves to the front of its siblings, past these two
  // layers, so they are raised again; the play line comes last and lies over both.
  bulk_panel_.toFront(false);
  play_line_.toFront(false);
  repaint();
}

// Rounds the end of the last note up to whole granules, with one granule as the minimum. A last
// end of 130000 gives 245760; an empty track gives 122880. Listeners are not told, so the score
// branch of changeListenerCallback calls UpdateDisplayRange itself.
void MainPanel::RecomputeHorizontalLimits() {
  const juce::ValueTree& notes = singer_.GetScore().note_track_.events_;
  int last = 0;
  for (const juce::ValueTree& note : notes)
    last = std::max(last, static_cast<int>(note[ATTRIBUTE_CLOCK]) + static_cast<int>(note[ATTRIBUTE_DURATION]));
  const double end = std::max(kTotalGranule, std::ceil(last / kTotalGranule) * kTotalGranule);
  horizontal_scroll_.setRangeLimits(0.0, end, juce::dontSendNotification);
}

void MainPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_.GetScore()) {
    RecomputeHorizontalLimits();
    UpdateDisplayRange(true);
    return;
  }
  if (source == &singer_.GetUndoManager()) {
    const juce::String refused = singer_.TakeRefusedEdit();
    if (refused.isNotEmpty()) StatusBarContainer::Send(*this, StatusBar::MESSAGE_ERROR, juce::translate(refused));
    // Runs for each notice of the undo manager, whether or not an edit was refused, so that the
    // lanes do not go on showing values from before an undo or redo.
    timing_lane_.ClearElapsedTimes();
    for (AcousticFeaturePanel* lane : {&c0_lane_, &log_f0_lane_, &alpha_lane_, &husky_lane_,
                                       static_cast<AcousticFeaturePanel*>(&overlay_)})
      lane->ClearParameter();
    vibrato_lane_.detailed_panel().ClearParameter();
    vibrato_lane_.simple_panel().ClearParameter();
    ClearCollectiveSelectedRange();
    repaint();
    return;
  }
  // Tool 1 works with the collective range, so the rule below is skipped: a change in the notes or
  // a lane clears the mark selection, and a change in the marks clears the note selection.
  if (control_panel_status_.edit_tool_ == 1) return;
  if (source == &note_editor_) {
    symbol_panel_.ClearSelectedState();
    return;
  }
  for (BasePanel* lane : AdjustmentLanes())
    if (source == lane) {
      symbol_panel_.ClearSelectedState();
      return;
    }
  if (source == &symbol_panel_) {
    note_editor_.selected_notes_.reset();
    note_editor_.repaint();
  }
}

void MainPanel::ChangePluginMode(bool editable) {
  symbol_panel_.SetEditable(editable);
  if (!editable) {
    note_editor_.selected_notes_.reset();
    // An invalid tree stands for no pending note, so a note begun before the switch is not carried
    // into read-only mode.
    note_editor_.pending_note_ = juce::ValueTree();
  }
  note_editor_.SetEditable(editable);
  for (const std::unique_ptr<NoteLabel>& label : note_editor_.note_labels_) {
    // A double click opens the lyric, a single click does not. The last `false` keeps typed text
    // when the label loses focus.
    label->setEditable(false, editable, false);
    label->setWantsKeyboardFocus(editable);
  }
  piano_keys_.click_enable_ = editable;
  bulk_panel_.editable_ = editable;
  ClearCollectiveSelectedRange();
  // The vibrato lane passes the flag on to its detailed and simplified views.
  for (BasePanel* lane : AdjustmentLanes()) lane->SetEditable(editable);
}

// Leaving tool 1 drops the collective range; entering it drops the selections of the lanes, marks
// and notes, so the two kinds do not exist side by side. {-1, -1} stands for no range.
void MainPanel::UpdateEditToolStatus(unsigned long tool) {
  if (tool != 1) {
    ClearCollectiveSelectedRange();
    return;
  }
  main_panel_status_.lane_selected_range_ = {-1, -1};
  timing_lane_.set_selected_range({-1, -1});
  timing_lane_.repaint();
  for (AcousticFeaturePanel* lane : {&c0_lane_, &log_f0_lane_, &alpha_lane_, &husky_lane_,
                                     static_cast<AcousticFeaturePanel*>(&overlay_)}) {
    lane->set_selected_range({-1, -1});
    lane->repaint();
  }
  vibrato_lane_.simple_panel().ClearSelectedState();
  vibrato_lane_.detailed_panel().ClearSelectedState();
  symbol_panel_.ClearSelectedState();
  note_editor_.selected_notes_.reset();
  note_editor_.repaint();
}

// Remembers the selection so that it can be restored later. Selected marks take precedence, and
// the notes are then left alone. With nothing selected, the list from an earlier call stays as it
// was.
void MainPanel::StoreSelectedState() {
  if (symbol_panel_.IsMarkSelected()) {
    for (SubMusicalSymbolPanel* lane : {&symbol_panel_.GetTempoLane(), &symbol_panel_.GetBeatLane(),
                                        &symbol_panel_.GetKeyLane(), &symbol_panel_.GetDynamicsLane()})
      lane->StoreSelectedState();
    return;
  }
  const std::unique_ptr<SelectedNoteLabel>& selection = note_editor_.selected_notes_;
  if (selection == nullptr || selection->empty()) return;
  note_editor_.notes_to_reselect_.clear();
  // createCopy makes the stored note independent of later edits to the score. A null label still
  // adds an invalid tree, so positions match those in the selection.
  for (const NoteLabel* label : selection->labels_)
    note_editor_.notes_to_reselect_.push_back(label != nullptr ? label->note_.createCopy() : juce::ValueTree());
}

void MainPanel::ClearCollectiveSelectedRange() {
  // Compares with the exact "none" value, so an empty range elsewhere, such as 480 to 480, is
  // still cleared, while a range already cleared does not go through the setter again.
  if (main_panel_status_.collective_selected_range_ != juce::Range<int>(-1, -1))
    main_panel_status_.SetCollectiveSelectedRangeX({-1, -1});
}

void MainPanel::MainOrSubPanelChanged(const ControlPanelStatus&) { UpdateDisplayState(); }

void MainPanel::lookAndFeelChanged() { ReadSettings(); }

void MainPanel::paint(juce::Graphics& g) {
  const juce::Colour colour = getLookAndFeel().findColour(16);
  g.setColour(colour);
  g.fillRect(getWidth() - kBarThickness, 0, kBarThickness, getHeight());
  // Stops where the right strip begins, so the corner is not painted twice.
  g.fillRect(0, getHeight() - kBarThickness, std::max(0, getWidth() - kBarThickness), kBarThickness);
}

void MainPanel::resized() { UpdateLayout(); }

void MainPanel::componentMovedOrResized(juce::Component& component, bool, bool wasResized) {
  // Catches the symbol panel changing its own height. UpdateLayout also sets that panel's bounds
  // and so can come back here; the second pass arrives at the same bounds while the visible lanes
  // stay the same, and setBounds reports no further change, which ends the cycle.
  if (&component == &symbol_panel_ && wasResized) UpdateLayout();
}
