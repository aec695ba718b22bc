#pragma once

// Two commands with default keys, registered with a command manager: enough for a key-mapping set to tell
// changes from defaults.

#include <juce_gui_basics/juce_gui_basics.h>

namespace dwtest {

class TwoCommands : public juce::ApplicationCommandTarget {
 public:
  juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
  void getAllCommands(juce::Array<juce::CommandID>& commands) override { commands.addArray({48, 49}); }
  void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
    info.setInfo(id == 48 ? "Play" : "Stop", {}, "Transport", 0);
    info.addDefaultKeypress(id == 48 ? juce::KeyPress::spaceKey : juce::KeyPress::numberPad0, {});
  }
  bool perform(const InvocationInfo&) override { return true; }
};

struct Commands {
  Commands() { manager.registerAllCommandsForTarget(&target); }
  juce::KeyPressMappingSet& Mappings() { return *manager.getKeyMappings(); }
  TwoCommands target;
  juce::ApplicationCommandManager manager;
};

}  // namespace dwtest
