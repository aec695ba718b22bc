/*
 * Forms the shell around the main component: commands and menu requests arrive here and are passed
 * to the content, while the close button goes to the application. The content is looked up on each
 * request, so the window also copes with having none. Command states are worked out afresh at each
 * query from the undo manager, the transport and the selected panel and tool. Changed key mappings
 * take the other way, out to a file. The destructor detaches the menu bar and the listeners before
 * it deletes the content.
 */
#include "standalone/shell/main_window.h"

#include "app/editor/application_command_table.h"
#include "app/editor/key_mapping_file.h"
#include "app/editor/menu_shortcut_text.h"
#include "app/services/config.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/project_file.h"

namespace {

using namespace ApplicationCommandIDs;

// Ranges of identifiers, both ends included, in the order the key-mapping editor lists the commands.
constexpr std::pair<juce::CommandID, juce::CommandID> kCommandOrder[] = {
    {DELETE, REDO}, {SAVE, ZOOM_OUT_VERTICAL_ON_TIMELINE}, {1, 1}, {52, 52}, {2, 12}, {55, 55}, {13, 13},
    {56, 56},       {14, 16},                              {54, 54}, {17, 24}, {57, 60}, {88, 88}, {25, 47},
    {53, 53},       {61, 87}};

// The main panels of the Edit Mode commands 27 to 33, in order.
constexpr int kEditModePanels[] = {-1, 1, 7, 8, 9, 6, 12};

// Both ends belong to the range. getCommandInfo uses this to refuse these commands even when the
// command table has a row for them.
bool IsPluginOnly(juce::CommandID id) { return id >= PLUGIN_PLAY && id <= PLUGIN_SWITCH_TEMPO_SYNC; }

}  // namespace

// No content, menu bar or listener is attached here, yet the destructor detaches all three;
// removing a listener that was never added does nothing.
MainWindow::MainWindow(const juce::String& name, juce::ApplicationCommandManager& commandManager,
                       bool addToDesktop)
    : juce::DocumentWindow(name,
                           juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                               juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::allButtons, addToDesktop),
      command_manager_(commandManager) {
  setUsingNativeTitleBar(true);
}

MainWindow::~MainWindow() {
  Config::GetInstance().SetWindowState(getWindowStateAsString());
#if JUCE_MAC
  juce::MenuBarModel::setMacMainMenu(nullptr);
#endif
  // The menu bar calls back into this model as it goes, so it leaves while the model is still whole.
  setMenuBar(nullptr);
  setApplicationCommandManagerToWatch(nullptr);
  // The command manager outlives the window, so a listener left behind here would be called after
  // the window is gone.
  if (auto* mappings = command_manager_.getKeyMappings()) mappings->removeChangeListener(this);
  clearContentComponent();
}

juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget() { return findFirstTargetParentComponent(); }

void MainWindow::getAllCommands(juce::Array<juce::CommandID>& commands) {
  // The pair {2, 12} adds the eleven identifiers 2 to 12, and {52, 52} adds just one. The list
  // thus runs 1, 52, 2 to 12, 55 in that stretch.
  for (const auto& [first, last] : kCommandOrder) {
    for (juce::CommandID id = first; id <= last; ++id) commands.add(id);
  }
}

void MainWindow::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& info) {
  const ApplicationCommandRow* row = FindApplicationCommandRow(commandID);
  if (row == nullptr || IsPluginOnly(commandID)) return;
  FillApplicationCommandInfo(*row, info);
  MainComponent* main = GetMainComponent();
  switch (commandID) {
    case INSERT_MEASURE:
    case INSERT_MEASURES:
      info.setActive(main != nullptr && !main->GetAudioController().IsPlaying());
      break;
    case UNDO:
    case REDO: {
      if (main == nullptr) {
        info.setActive(false);
        break;
      }
      const juce::UndoManager& undo = main->GetAudioController().GetUndoManager();
      const bool possible = commandID == UNDO ? undo.canUndo() : undo.canRedo();
      const juce::String name = commandID == UNDO ? undo.getUndoDescription() : undo.getRedoDescription();
      // The transaction's name doubles as the translation key: after a MIDI import it is "Load
      // MIDI". With nothing to undo or redo the description is emptied.
      info.description = possible ? juce::translate(name) : juce::String();
      info.setActive(possible);
      break;
    }
    default:
      // Forces these two ranges active; other commands that get here keep the state that
      // FillApplicationCommandInfo gave them.
      if ((commandID >= DELETE && commandID <= DESELECT_ALL) || commandID >= SAVE) info.setActive(true);
      break;
  }
  if (main != nullptr && commandID >= EDIT_SCORE && commandID <= EDIT_HUSKINESS) {
    // The offset from EDIT_SCORE is the table index, so command 29 is offset 2 and is ticked while
    // panel 7 is shown. The table needs an entry for each identifier up to EDIT_HUSKINESS, in the
    // same order.
    info.setTicked(main->IsMainPanel(kEditModePanels[commandID - EDIT_SCORE]));
  } else if (main != nullptr && commandID >= SELECTION_TOOL && commandID <= SPLIT_AND_JOIN_TOOL) {
    info.setTicked(main->IsSelectedEditingTool(static_cast<size_t>(commandID - SELECTION_TOOL)));
  }
}

// True says that there was a main component to take the command, not that the command had an
// effect.
bool MainWindow::perform(const InvocationInfo& info) {
  MainComponent* main = GetMainComponent();
  if (main == nullptr) return false;
  main->perform(info);
  return true;
}

MainComponent* MainWindow::GetMainComponent() const { return dynamic_cast<MainComponent*>(getContentComponent()); }

juce::StringArray MainWindow::getMenuBarNames() {
  return {juce::translate("File"), juce::translate("Edit"), juce::translate("Transport"), juce::translate("Help")};
}

juce::PopupMenu MainWindow::getMenuForIndex(int topLevelMenuIndex, const juce::String&) {
  MainComponent* main = GetMainComponent();
  if (main == nullptr) return {};
  juce::PopupMenu menu = main->getMenuForIndex(topLevelMenuIndex);
  NameMenuShortcuts(menu);
  return menu;
}

void MainWindow::menuItemSelected(int menuItemID, int) {
  if (MainComponent* main = GetMainComponent()) main->menuItemSelected(menuItemID);
}

void MainWindow::closeButtonPressed() {
  if (auto* application = juce::JUCEApplicationBase::getInstance()) application->systemRequestedQuit();
}

void MainWindow::changeListenerCallback(juce::ChangeBroadcaster* source) {
  juce::KeyPressMappingSet* mappings = command_manager_.getKeyMappings();
  // The null test is needed on its own: with no mappings, a null source would pass the comparison
  // and be dereferenced below.
  if (source == nullptr || source != mappings) return;
  WriteKeyMappingFile(*mappings, DEFAULT_CONFIG_FILE_DIR());
}

bool WriteKeyMappingFile(const juce::KeyPressMappingSet& mappings, const juce::File& folder) {
  const std::optional<juce::MemoryBlock> text = KeyMappingText(mappings);
  // The text is tested first, so without it the folder is not created either. A folder that
  // already exists counts as success.
  if (!text.has_value() || !folder.createDirectory().wasOk()) return false;
  return WriteFileThroughTemporary(folder.getChildFile(STANDALONE_KEYMAP_FILE_NAME), *text);
}
