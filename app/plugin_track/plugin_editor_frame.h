#pragma once

// What the instrument's and the effect's editor windows do alike around their panel controller: the shared look
// and feel, translations and tooltips, the command manager with the user's key map, the background and the focus
// shade, and the host-tempo flags that processor commands change. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor/look_and_feel_dw.h"

class PanelController;

namespace PluginEditorFrame {

inline constexpr const char* KEYMAP_FILE_NAME = "keymap.xml";
// KEYMAP_FILE_NAME in the user's song folder.
juce::File KeyMapFile();

// Opening a window: the look and feel's theme and typeface from the settings, made the default; the display
// language's translations; `target`'s commands registered with their default keys, then the user's key map over
// them; the key mappings listening to the window's keys and telling `listener` of changes; tips shown at once.
void Open(juce::Component& window, juce::ApplicationCommandTarget& target, juce::ChangeListener& listener,
          juce::ApplicationCommandManager& commands, LookAndFeel_DW& lookAndFeel, juce::TooltipWindow& tooltips);
// Closing it: the key mappings stop listening, the commands are cleared, and the last window of the process takes
// the shared look and feel out of JUCE's default.
void Close(juce::Component& window, juce::ChangeListener& listener, juce::ApplicationCommandManager& commands,
           juce::SharedResourcePointer<LookAndFeel_DW>& lookAndFeel);

// A change of `source`, when it is the key mappings of `commands`, is written to the key-map file. A failed write
// keeps the mappings in memory and the file as it was; the next change tries again.
void SaveKeyMappings(juce::ApplicationCommandManager& commands, const juce::ChangeBroadcaster* source);

// The display language and the colour theme follow the settings again.
void ApplyDisplaySettings(LookAndFeel_DW& lookAndFeel);

// The window's background: the look and feel's colour 15, black when it has none.
void PaintBackground(juce::Component& window, juce::Graphics& g);
// The shade laid over a stopped window while the keyboard focus is outside it, where its key commands do not go.
void PaintFocusShade(juce::Component& window, juce::Graphics& g, bool stopped);

// From any thread: `id` reaches the window's handleCommandMessage on the message thread, unless the window is gone
// by then. Only the handle is copied here, so `window` must be made on the message thread beforehand.
void RelayCommand(const juce::Component::SafePointer<juce::Component>& window, int id);

// The host offers a tempo map (command 10): the controller's flag and the lanes that lock to it.
void ApplyMusicalContext(PanelController& controller, bool available);
// Tempo following was switched (command 11): the controller's flag, the lanes and the tool bar.
void ApplyTempoSync(PanelController& controller, bool on);

}  // namespace PluginEditorFrame
