#pragma once

#include <memory>
#include <vector>

#include "app/symbols/sub_musical_symbol_panel.h"
#include "tests/app/symbols/symbol_lane_fixture.h"
#include "tests/support/dw_mouse_events.h"

// The commands of the lanes' context menu and the tempo-sync switch, registered under their names; invocations
// are recorded.
class MenuCommands : public juce::ApplicationCommandTarget {
 public:
  MenuCommands() {
    manager.registerAllCommandsForTarget(this);
    manager.setFirstCommandTarget(this);
  }
  ~MenuCommands() override { manager.setFirstCommandTarget(nullptr); }

  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override {
    for (const auto& [id, name] : kCommands) commands.add(id);
  }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    for (const auto& [commandId, name] : kCommands)
      if (commandId == id) info.setInfo(name, name, "", 0);
  }
  bool perform(const InvocationInfo& info) override {
    invoked.push_back(info.commandID);
    return true;
  }

  juce::ApplicationCommandManager manager;
  std::vector<int> invoked;

 private:
  static constexpr std::pair<int, const char*> kCommands[] = {
      {4098, "Delete"},         {4099, "Cut"},           {4100, "Copy"},
      {4101, "Paste"},          {4102, "Select All"},    {25, "Insert Measure"},
      {26, "Insert Measures"},  {10, "Batch lyric entry"}, {12, "Property"},
      {51, "Switch Tempo Sync"},
  };
};

enum class Lane { kTempo, kBeat, kKey, kDynamics };

// Lanes of 1920 x 24 pixels over clocks 0 to 19200 (ten clocks a pixel) on the fixture's song, with the grid at
// quarter notes; menus the lanes show are kept instead of shown.
class LaneFixture : public SymbolFixture {
 protected:
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 24;

  LaneFixture() { control_.SetQuantization(3); }

  std::unique_ptr<SubMusicalSymbolPanel> MakeLane(Lane lane, bool editable = true) {
    Score& score = track_.score_;
    std::unique_ptr<SubMusicalSymbolPanel> made;
    const auto make = [&](const char* name, const EventTrack& events, const char* type,
                          const SubMusicSymbolSetting& setting) {
      made = std::make_unique<SubMusicalSymbolPanel>(name, track_, editable, score, events, juce::Identifier(type),
                                                     range_, control_, commands_.manager, setting);
    };
    switch (lane) {
      case Lane::kTempo: make("Tempo", *score.tempo_track_, "Sound", tempo_setting); break;
      case Lane::kBeat: make("Beat", *score.time_signature_track_, "Time", beat_setting); break;
      case Lane::kKey: make("Key", *score.key_track_, "Key", key_setting); break;
      case Lane::kDynamics: make("Dynamics", score.dynamics_track_, "Dynamics", dynamics_setting); break;
    }
    made->setLookAndFeel(&look_and_feel_);
    made->showMenu = [this](juce::PopupMenu menu, const juce::PopupMenu::Options&) { menus_.push_back(menu); };
    made->setBounds(0, 0, kWidth, kHeight);
    made->setVisible(true);
    return made;
  }

  // What the owning panel does after a song change.
  static void Rebuild(SubMusicalSymbolPanel& lane) {
    lane.InitializeMarks();
    lane.UpdateMarkPosition();
  }

  static MarkLabel& LabelOf(SubMusicalSymbolPanel& lane, int i) { return *lane.GetLabels()[static_cast<size_t>(i)]; }

  static std::vector<int> Selected(const SubMusicalSymbolPanel& lane) { return lane.GetSelectedSymbols().second; }

  // A press (and release) on label i, or on the lane at x when i is -1.
  void Press(SubMusicalSymbolPanel& lane, int i, int mods = 0, float x = 5.0f) {
    juce::Component& target = i < 0 ? static_cast<juce::Component&>(lane) : LabelOf(lane, i);
    const juce::ModifierKeys keys(mods | ((mods & juce::ModifierKeys::rightButtonModifier) != 0
                                              ? 0
                                              : juce::ModifierKeys::leftButtonModifier));
    const juce::MouseEvent e = MakeMouseEvent(target, {x, 10.0f}, keys, {x, 10.0f}, juce::Time(), false);
    lane.mouseDown(e);
    lane.mouseUp(MakeMouseEvent(target, {x, 10.0f}, juce::ModifierKeys(mods), {x, 10.0f}, juce::Time(), false));
  }

  void DoubleClick(SubMusicalSymbolPanel& lane, int i, float x = 5.0f) {
    juce::Component& target = i < 0 ? static_cast<juce::Component&>(lane) : LabelOf(lane, i);
    lane.mouseDoubleClick(MakeMouseEvent(target, {x, 10.0f}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                         {x, 10.0f}, juce::Time(), false));
  }

  // The logged values of the one call of a name; {-1} unless there is exactly one.
  std::vector<double> Logged(const std::string& name) const {
    const std::vector<FakeTrack::Call> calls = track_.CallsNamed(name);
    return calls.size() == 1 ? calls[0].values : std::vector<double>{-1};
  }

  juce::Range<int> range_{0, 19200};
  ControlPanelStatus control_;
  MenuCommands commands_;
  std::vector<juce::PopupMenu> menus_;
};

// Counts the change messages of a lane.
struct ChangeCounter : juce::ChangeListener {
  explicit ChangeCounter(juce::ChangeBroadcaster& b) : broadcaster(b) { broadcaster.addChangeListener(this); }
  ~ChangeCounter() override { broadcaster.removeChangeListener(this); }
  void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
  // The messages sent since the last call; several in one turn arrive as one.
  int Take() {
    broadcaster.dispatchPendingMessages();
    return std::exchange(count, 0);
  }
  juce::ChangeBroadcaster& broadcaster;
  int count = 0;
};
