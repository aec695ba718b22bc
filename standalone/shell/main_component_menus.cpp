/*
 * Builds the four menus of the menu bar and opens the preference and system information windows.
 * The menus are put together anew at each request, so texts, ticks and enabled states are those of
 * that moment. Entries work in three ways: some are commands that run through command_manager_,
 * some carry a function of their own, and the recent files carry an ID that comes back to
 * menuItemSelected. The ID of a recent file is its place in recent_files_ plus a fixed offset, so
 * building and decoding must agree on it.
 */
#include "app/editor/application_command_ids.h"
#include "app/editor/system_info_component.h"
#include "app/services/config.h"
#include "app/services/help_pages.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/preference_component.h"

namespace {

using namespace ApplicationCommandIDs;

constexpr int SYSTEM_INFO_WIDTH = 500;
constexpr int SYSTEM_INFO_HEIGHT = 400;

}  // namespace

// JUCE passes the position of the menu in the bar, so the cases must follow the order of the menu
// bar's names. Any other index gives an empty menu.
juce::PopupMenu MainComponent::getMenuForIndex(int topLevelMenuIndex) {
  switch (topLevelMenuIndex) {
    case 0: return FileMenu();
    case 1: return EditMenu();
    case 2: return TransportMenu();
    case 3: return HelpMenu();
    default: return {};
  }
}

// A command that is not registered adds nothing. A given text is used as it stands and the
// ellipsis is then ignored; otherwise the command's short name is translated and, if asked for,
// followed by three dots. JUCE takes the enabled state, the tick and the shortcut from the command
// itself.
void MainComponent::AddCommandItem(juce::PopupMenu& menu, juce::CommandID id, bool ellipsis,
                                   const juce::String& text) {
  const juce::ApplicationCommandInfo* info = command_manager_.getCommandForID(id);
  if (info == nullptr) return;
  menu.addCommandItem(&command_manager_, id,
                      text.isNotEmpty() ? text : juce::translate(info->shortName) + (ellipsis ? "..." : ""));
}

// Builds the item by hand so that the caller decides the tick, which addCommandItem would take
// from the command's own info. An unregistered command adds nothing here either, since
// AddCommandItem returns on the same missing entry.
void MainComponent::AddTickedCommandItem(juce::PopupMenu& menu, juce::CommandID id, bool ticked) {
  const juce::ApplicationCommandInfo* registered = command_manager_.getCommandForID(id);
  if (registered == nullptr) {
    AddCommandItem(menu, id, false);
    return;
  }
  // A copy, because getTargetForCommand fills in the command's current state and the registered
  // entry is constant.
  juce::ApplicationCommandInfo info(*registered);
  const juce::ApplicationCommandTarget* target = command_manager_.getTargetForCommand(id, info);
  juce::PopupMenu::Item item(juce::translate(info.shortName));
  item.itemID = id;
  // With a command manager set, choosing the item invokes the command with this ID.
  item.commandManager = &command_manager_;
  // Set by hand as well: the item is greyed out when no target would take the command or when its
  // target reports it as disabled.
  item.isEnabled = target != nullptr && (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
  item.isTicked = ticked;
  menu.addItem(std::move(item));
}

juce::PopupMenu MainComponent::FileMenu() {
  juce::PopupMenu menu;
  AddCommandItem(menu, NEW_PROJECT, false);
  AddCommandItem(menu, OPEN, true);
  menu.addSeparator();
  AddCommandItem(menu, SAVE, false);
  AddCommandItem(menu, SAVE_AS, true);
  menu.addSeparator();
  // Import and the exports are not registered commands, so each item is bound directly to the
  // method that does the work.
  menu.addItem(juce::translate("Import") + "...", Action(&MainComponent::ImportFile));

  // The export formats are shown by their own names, untranslated.
  juce::PopupMenu exports;
  exports.addItem(juce::translate("Audio Mixdown") + "...", Action(&MainComponent::ExportWAVFile));
  exports.addSeparator();
  exports.addItem("QPX...", Action(&MainComponent::ExportQPX));
  exports.addItem("MIDI...", Action(&MainComponent::ExportMIDI));
  exports.addItem("dwmsln...", Action(&MainComponent::ExportDwmsln));
  exports.addSeparator();
  exports.addItem("dwsprj...", Action(&MainComponent::ExportDwsprj));
  exports.addItem("QPXT...", Action(&MainComponent::ExportQPXT));
  exports.addItem("MusicXML...", Action(&MainComponent::ExportMusicXML));
  exports.addItem("WAV...", Action(&MainComponent::ExportWAVFilePerTrack));
  menu.addSubMenu(juce::translate("Export"), exports);
  menu.addSeparator();

  // The item IDs run on from FIRST_RECENT_FILE_ITEM in list order: the third file has that value
  // plus 2, and menuItemSelected subtracts it again to find the entry.
  juce::PopupMenu recent;
  for (int i = 0; i < recent_files_.getNumFiles(); ++i)
    recent.addItem(FIRST_RECENT_FILE_ITEM + i, recent_files_.getFile(i).getFullPathName());
  menu.addSubMenu(juce::translate("Open Recent"), recent);
  menu.addSeparator();

  // Asks the application to quit instead of ending it, so that the application can still decide
  // how to respond.
  menu.addItem(juce::translate("Quit"), [] {
    if (auto* application = juce::JUCEApplicationBase::getInstance()) application->systemRequestedQuit();
  });
  return menu;
}

// Works without a controller too: the descriptions are then empty and just the words for undo and
// redo are shown.
juce::PopupMenu MainComponent::EditMenu() {
  const juce::UndoManager* undo = audio_controller_ != nullptr ? &audio_controller_->GetUndoManager() : nullptr;
  const juce::String undoName = undo != nullptr ? undo->getUndoDescription() : juce::String();
  const juce::String redoName = undo != nullptr ? undo->getRedoDescription() : juce::String();

  juce::PopupMenu menu;
  // The description of the transaction is added to the command's name, so one described as Cut
  // reads "Undo Cut" in English. The text is passed in whole because the registered short name
  // cannot change with each edit.
  AddCommandItem(menu, UNDO, false, juce::translate("Undo") + " " + juce::translate(undoName));
  AddCommandItem(menu, REDO, false, juce::translate("Redo") + " " + juce::translate(redoName));
  menu.addSeparator();
  for (const juce::CommandID id : {CUT, COPY, PASTE, DELETE, SELECT_ALL}) AddCommandItem(menu, id, false);
#if !JUCE_MAC
  // Outside macOS there is no application menu: its preference item lives here.
  if (menu.getNumItems() > 0) menu.addSeparator();
  menu.addItem(TRANS("Preference"), Action([](MainComponent& main) { main.ShowPreference(); }));
#endif
  return menu;
}

juce::PopupMenu MainComponent::TransportMenu() {
  // The loop tick shows what the play head reports. Without a controller, or when the play head
  // gives no position, it stays off.
  bool looping = false;
  if (audio_controller_ != nullptr) {
    const juce::Optional<juce::AudioPlayHead::PositionInfo> position = audio_controller_->GetPlayHead().getPosition();
    looping = position.hasValue() && position->getIsLooping();
  }

  juce::PopupMenu menu;
  AddCommandItem(menu, PLAY, false, juce::translate("Play") + "/" + juce::translate("Stop"));
  AddCommandItem(menu, STOP, false);
  // This tick comes from the stored setting, not from the play head.
  AddTickedCommandItem(menu, RETURN_TO_START_POSITION, Config::GetInstance().GetToReturnToStartPosition());
  menu.addSeparator();
  AddTickedCommandItem(menu, LOOP, looping);
  menu.addSeparator();
  AddCommandItem(menu, RETURN_TO_ZERO, false);
  return menu;
}

// The items are run after this method has returned, so they hold a SafePointer or their own copies
// of the addresses and no reference to the local names.
juce::PopupMenu MainComponent::HelpMenu() {
  const juce::Component::SafePointer<MainComponent> self(this);
  const HelpPages& pages = help_pages_;

  juce::PopupMenu menu;
  menu.addItem(juce::translate("Check for Update"), [self] {
    if (self != nullptr) self->CheckForUpdate(false);
  });
  menu.addSeparator();
  // A page without an address has a disabled item.
  const juce::String terms = pages.TermsOfUseFor(Config::GetInstance().GetDisplayLanguage());
  menu.addItem(juce::translate("View Manual"), pages.manual.isNotEmpty(), false,
               [manual = pages.manual] { OpenWebAddress(manual); });
  menu.addItem(juce::translate("Terms of Use"), terms.isNotEmpty(), false, [terms] { OpenWebAddress(terms); });
  menu.addItem(juce::translate("System information"), Action(&MainComponent::ShowSystemInformation));
#if !JUCE_MAC
  // Outside macOS the application menu's about item ends the Help menu.
  menu.addSeparator();
  menu.addItem(TRANS("About Arvelle"), Action(&MainComponent::ShowVersionInformation));
#endif
  return menu;
}

// Receives the IDs of chosen items and handles those of recent files; the range check turns away
// all others. An entry whose file exists is opened, and one whose file has gone is taken out of
// the list and reported in the status bar.
void MainComponent::menuItemSelected(int menuItemID) {
  const int index = menuItemID - FIRST_RECENT_FILE_ITEM;
  if (index < 0 || index >= MAX_RECENT_FILES) return;
  const juce::StringArray entries = recent_files_.getAllFilenames();
  const juce::String path = entries[index];
  if (path.isNotEmpty() && juce::File(path).existsAsFile()) {
    LoadProjectFile(path);
    return;
  }
  // The list is rebuilt from text without the missing path. JUCE's recent-files list reads its
  // entries from such a text one per line, hence the newline as separator.
  juce::StringArray remaining(entries);
  remaining.removeString(path);
  recent_files_.restoreFromString(remaining.joinIntoString("\n"));
  SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, juce::translate("File does not exist."));
}

void MainComponent::ShowPreference(int tab) {
  juce::KeyPressMappingSet* mappings = command_manager_.getKeyMappings();
  // The window goes with its content, so the previous one closes here.
  preferences_content_.reset();
  auto content = std::make_unique<arvelle::PreferenceComponent>(*this, deviceManager, *mappings);
  content->setCurrentTabIndex(tab);
  // The component keeps ownership and the dialog gets a plain pointer, so the content must be
  // stored here before the window is launched and must stay until it closes.
  preferences_content_ = std::move(content);

  juce::DialogWindow::LaunchOptions options;
  options.dialogTitle = juce::translate("Preference");
  options.content.setNonOwned(preferences_content_.get());
  options.componentToCentreAround = this;
  options.dialogBackgroundColour = findColour(juce::ResizableWindow::backgroundColourId);
  options.escapeKeyTriggersCloseButton = true;
  options.resizable = false;
  options.useBottomRightCornerResizer = false;
  message_boxes_->LaunchDialog(options, [](int) {});
}

void MainComponent::ShowSystemInformation() {
  auto content = std::make_unique<SystemInfoComponent>(false, juce::String(), juce::String());
  content->setSize(SYSTEM_INFO_WIDTH, SYSTEM_INFO_HEIGHT);
  juce::DialogWindow::LaunchOptions options;
  options.dialogTitle = juce::translate("System information");
  // Here the dialog takes ownership and deletes the content with its window, unlike the preference
  // content, which this component holds itself.
  options.content.setOwned(content.release());
  options.escapeKeyTriggersCloseButton = true;
  options.useNativeTitleBar = false;
  options.resizable = false;
  options.componentToCentreAround = getTopLevelComponent();
  system_info_window_ = message_boxes_->LaunchDialog(options, [](int) {});
}
