#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The translated text followed by " [key]" for every key press mapped to the command.
juce::String CommandTooltip(juce::ApplicationCommandManager& commands, const juce::String& text,
                            juce::CommandID command);
