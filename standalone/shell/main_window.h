#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainComponent;

// The standalone application's one document window, around the main component. It declares every command of the
// program and hands their execution to the main component, names the menu bar's menus, and keeps the user's key
// mappings in "standalone_keymap.xml" in the settings folder. Message thread only.
class MainWindow : public juce::DocumentWindow,
                   public juce::MenuBarModel,
                   public juce::ApplicationCommandTarget,
                   public juce::ChangeListener {
 public:
  // `commandManager` must outlive the window. Without `addToDesktop` the window stays off screen (tests, a
  // headless start).
  MainWindow(const juce::String& name, juce::ApplicationCommandManager& commandManager, bool addToDesktop = true);
  // Stores the window's placement under "window_state", stops watching the command manager and its key mappings,
  // then deletes the content.
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The window ends the command target chain; it has no target above it.
  juce::ApplicationCommandTarget* getNextCommandTarget() override;
  // The standalone's commands in the order the key-mapping editor lists them; the plug-in's 48 to 51 are absent.
  void getAllCommands(juce::Array<juce::CommandID>& commands) override;
  // The command's row with its state of the moment; an identifier the standalone lacks leaves `info` untouched.
  void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& info) override;
  // Executes the command through the main component; false without one.
  bool perform(const InvocationInfo& info) override;

  juce::StringArray getMenuBarNames() override;
  juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
  void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

  // Asks the running application to quit; its quit handling asks about unsaved changes.
  void closeButtonPressed() override;
  // A change of the command manager's key mappings rewrites the key-map file.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;

 private:
  // The content as the main component; null while the content is anything else.
  MainComponent* GetMainComponent() const;

  juce::ApplicationCommandManager& command_manager_;
};

// The name of the key-map file in the user settings folder.
inline constexpr char STANDALONE_KEYMAP_FILE_NAME[] = "standalone_keymap.xml";

// Writes the differences of `mappings` from their defaults as key-mapping XML into `folder`'s key-map file,
// creating the folder when missing; the file is replaced only once the new text is complete. False when nothing
// was written.
bool WriteKeyMappingFile(const juce::KeyPressMappingSet& mappings, const juce::File& folder);
