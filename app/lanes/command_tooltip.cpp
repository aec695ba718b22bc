/*
 * Puts the command's key presses after its text, one bracket for each, or returns the translated
 * text alone when none is mapped.
 */
#include "app/lanes/command_tooltip.h"

juce::String CommandTooltip(juce::ApplicationCommandManager& commands, const juce::String& text,
                            juce::CommandID command) {
  juce::String tooltip = juce::translate(text);
  if (auto* mappings = commands.getKeyMappings()) {
    for (const juce::KeyPress& key : mappings->getKeyPressesAssignedToCommand(command))
      tooltip << " [" << key.getTextDescription() << "]";
  }
  return tooltip;
}
