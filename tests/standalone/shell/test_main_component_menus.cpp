// The menu bar's four menus, the recent projects, the Help menu's pages and the system information window.
#include <gtest/gtest.h>

#include <vector>

#include "app/editor/application_command_ids.h"
#include "app/editor/system_info_component.h"
#include "app/services/system_language.h"
#include "app/services/web_page.h"
#include "standalone/shell/main_window.h"
#include "standalone/shell/preference_component.h"
#include "standalone/shell/project_file.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/standalone/shell/main_component_rig.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_headless_gui.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Opens each dialog as a real window kept off the desktop, so the component's weak references can be watched.
class OffScreenDialogs : public dwtest::RecordingMessageBoxes {
 public:
  // Builds the window, hands it the content and adds one entry each to dialogs, launched and
  // windows. The returned pointer is borrowed: windows owns the object, so the pointer dies when a
  // test resets or clears that entry.
  juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                   std::function<void(int)> finished) override {
    // The last argument keeps the window off the desktop, so no native window is created for it.
    auto window = std::make_unique<juce::DialogWindow>(options.dialogTitle, options.dialogBackgroundColour,
                                                       options.escapeKeyTriggersCloseButton, false);
    // The raw pointer is taken before release() below empties the options' holder, because the
    // record in dialogs needs it in both branches.
    juce::Component* content = options.content.get();
    // Owned content passes to the window, which deletes it when the window goes. Borrowed content
    // is merely shown and stays with its owner, so it can disappear while the window still stands.
    // The true in both calls fits the window to the content's size.
    if (options.content.willDeleteObject()) {
      window->setContentOwned(options.content.release(), true);
    } else {
      window->setContentNonOwned(content, true);
    }
    // The finished callback is stored and not called here, so the dialog counts as open until a
    // test says otherwise.
    dialogs.push_back({options.dialogTitle, content, std::move(finished)});
    launched.push_back({options.dialogTitle, options.escapeKeyTriggersCloseButton, options.useNativeTitleBar,
                        options.resizable, options.useBottomRightCornerResizer, options.componentToCentreAround,
                        options.dialogBackgroundColour});
    windows.push_back(std::move(window));
    return windows.back().get();
  }
  // What each launch asked of its window.
  struct Launch {
    juce::String dialogTitle;
    bool escapeKeyTriggersCloseButton, useNativeTitleBar, resizable, useBottomRightCornerResizer;
    // Compared by address in the tests and not dereferenced.
    juce::Component* componentToCentreAround;
    juce::Colour dialogBackgroundColour;
  };
  // Entry i describes the window at windows[i]. Resetting a window leaves a null in its place, so
  // the two lists stay aligned; erasing from one of them would break that.
  std::vector<Launch> launched;
  std::vector<std::unique_ptr<juce::DialogWindow>> windows;
};

// One line per item: "text#id", "text>" for a sub-menu, "-" for a separator.
std::vector<juce::String> Describe(const juce::PopupMenu& menu) {
  // The separator is tested first and the sub-menu second, so a sub-menu's row carries no ID. A
  // command item shows its command ID, as in "Save#8193", while an item with its own action shows
  // -1, as in "Quit#-1".
  std::vector<juce::String> rows;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
    const juce::PopupMenu::Item& item = it.getItem();
    if (item.isSeparator) {
      rows.push_back("-");
    } else if (item.subMenu != nullptr) {
      rows.push_back(item.text + ">");
    } else {
      rows.push_back(item.text + "#" + juce::String(item.itemID));
    }
  }
  return rows;
}

// Matches the whole text, so "Undo " with its trailing space is a different item from "Undo Change
// Volume", and does not look into sub-menus. The result points into the menu's own storage: with a
// temporary such as Menu(0) it lasts until the end of that full expression, so keeping the pointer
// longer needs a named menu.
const juce::PopupMenu::Item* Find(const juce::PopupMenu& menu, const juce::String& text) {
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    if (it.getItem().text == text) return &it.getItem();
  return nullptr;
}

// No separator first, last or after another, in the menu and its sub-menus.
void ExpectTidySeparators(const juce::PopupMenu& menu) {
  // Starting at true treats the menu's top edge like a separator, so rows "-", "Save" fail at the
  // first row just as "Save", "-", "-" fail at the third.
  bool previousWasSeparator = true;
  for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
    const juce::PopupMenu::Item& item = it.getItem();
    EXPECT_FALSE(item.isSeparator && previousWasSeparator) << "after " << item.text;
    previousWasSeparator = item.isSeparator;
    // The recursive call starts with a flag of its own, so a sub-menu is judged apart from its
    // parent. An empty one, such as Open Recent without projects, passes because its loop does not
    // run.
    if (item.subMenu != nullptr) ExpectTidySeparators(*item.subMenu);
  }
}

// The main component inside its window, whose commands the command manager knows and targets.
class MenusTest : public dwtest::MainComponentTest {
 protected:
  // The settings are written before the base SetUp, so what it starts already finds the language
  // and the recent projects. RecentFiles() is virtual and reaches a derived fixture's version
  // here, because SetUp runs after construction is complete; in a constructor it would not.
  void SetUp() override {
    dwtest::WriteSettings({{"send_report", false}, {"display_language", "en"}, {"recent_files", RecentFiles()}});
    MainComponentTest::SetUp();
    // Replaces the rig's own message boxes, since the tests below need real windows to look into
    // and to close.
    main_->SetMessageBoxes(dialogs_);
    window_ = std::make_unique<MainWindow>("Arvelle", manager_, false);
    // Registering gives the manager the names, IDs and shortcuts from which command items are
    // made, and the first target gives invokeDirectly a place to start looking for who carries a
    // command out.
    manager_.registerAllCommandsForTarget(window_.get());
    manager_.setFirstCommandTarget(window_.get());
    // The window only borrows main_, which stays with the fixture, so window_ can be destroyed
    // first.
    window_->setContentNonOwned(main_.get(), true);
  }
  void TearDown() override {
    // The dialogs go first, while main_ and any content it keeps are still alive. The window then
    // lets go of main_ before the base fixture is torn down, and the settings are removed last so
    // that anything written on the way goes with them.
    dialogs_.windows.clear();
    window_.reset();
    MainComponentTest::TearDown();
    dwtest::RemoveSettings();
  }
  // The recent project paths with a line break between them, as the recent_files setting takes
  // them; empty means none.
  virtual juce::String RecentFiles() const { return {}; }
  // Asks for the menu again at each call. The result is a snapshot, so a test that changes the
  // history or a setting has to call this again to see the effect.
  juce::PopupMenu Menu(int index) { return window_->getMenuForIndex(index, {}); }

  OffScreenDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MenusTest, FourMenusInOrderAndNothingBeyond) {
  // New Project, Open, Save and Save As are command items. Import and Quit carry actions and show
  // -1, and so do the entries of the Export sub-menu checked next.
  EXPECT_EQ(Describe(Menu(0)), (std::vector<juce::String>{"New Project#8195", "Open...#8196", "-", "Save#8193",
                                                           "Save As...#8194", "-", "Import...#-1", "Export>", "-",
                                                           "Open Recent>", "-", "Quit#-1"}));
  EXPECT_EQ(Describe(*Find(Menu(0), "Export")->subMenu),
            (std::vector<juce::String>{"Audio Mixdown...#-1", "-", "QPX...#-1", "MIDI...#-1", "dwmsln...#-1", "-",
                                       "dwsprj...#-1", "QPXT...#-1", "MusicXML...#-1", "WAV...#-1"}));
  EXPECT_TRUE(Find(Menu(0), "Open Recent")->subMenu->getNumItems() == 0);
  // These are JUCE's standard command IDs: 4098 is delete, 4099 cut, 4100 copy, 4101 paste, 4102
  // select all, 4104 undo and 4105 redo. "Undo " and "Redo " end in a space because the empty
  // history has no transaction name to follow it.
  EXPECT_EQ(Describe(Menu(1)), (std::vector<juce::String>{"Undo #4104", "Redo #4105", "-", "Cut#4099", "Copy#4100",
                                                           "Paste#4101", "Delete#4098", "Select All#4102", "-",
                                                           "Preference#-1"}));
  EXPECT_EQ(Describe(Menu(2)),
            (std::vector<juce::String>{"Play/Stop#8197", "Stop#8198", "Return to Start Position when Stopped#8200", "-",
                                       "Loop#8201", "-", "Return to Zero#8199"}));
  EXPECT_EQ(Describe(Menu(3)), (std::vector<juce::String>{"Check for Update#-1", "-", "View Manual#-1",
                                                           "Terms of Use#-1", "System information#-1", "-",
                                                           "About Arvelle#-1"}));
  // An index past the last menu or below zero gives an empty menu, not a failure.
  EXPECT_EQ(Menu(4).getNumItems(), 0);
  EXPECT_EQ(Menu(-1).getNumItems(), 0);
  for (int i = 0; i < 4; ++i) ExpectTidySeparators(Menu(i));

  // Commands the manager does not know leave no item and no stray separator behind.
  manager_.clearCommands();
  // The four command items go together with the two separators that set them apart, so twelve rows
  // shrink to six and Import comes first.
  EXPECT_EQ(Describe(Menu(0)),
            (std::vector<juce::String>{"Import...#-1", "Export>", "-", "Open Recent>", "-", "Quit#-1"}));
  for (int i = 0; i < 4; ++i) ExpectTidySeparators(Menu(i));
  EXPECT_EQ(Describe(Menu(1)), std::vector<juce::String>{"Preference#-1"});
  // The transport menu consists of commands alone, so nothing is left of it, not even a separator.
  EXPECT_EQ(Menu(2).getNumItems(), 0);
}

TEST_F(MenusTest, ShortcutsShowKeyNamesAsLinuxMenusDo) {
  // Keeps the menu in a named local because Find's result points into it. A missing item comes
  // back as "(no item)", which fails the comparison with a readable text where a null pointer
  // would crash.
  const auto shortcut = [this](int menu, const juce::String& text) {
    const juce::PopupMenu items = Menu(menu);
    const juce::PopupMenu::Item* item = Find(items, text);
    return item != nullptr ? item->shortcutKeyDescription : juce::String("(no item)");
  };
  EXPECT_EQ(shortcut(0, "Save As..."), "Ctrl+Shift+S");
  // JUCE's own description of these keys would read "spacebar" here and "numpad 0" below, so the
  // menu has to supply its own wording.
  EXPECT_EQ(shortcut(2, "Play/Stop"), "Space");
  EXPECT_EQ(shortcut(2, "Stop"), "Num 0");
  EXPECT_EQ(shortcut(2, "Return to Start Position when Stopped"), "*");
  EXPECT_EQ(shortcut(2, "Return to Zero"), ".");
}

TEST_F(MenusTest, ImportAndExportItemsStartTheirWork) {
  // A one-second clip gives the WAV exports something to render.
  const dwtest::TempDir clips;
  ASSERT_TRUE(Controller().AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(clips, "clip.wav", 48000, 48000)));
  // Lets anything that adding the track posted run before the menus are used.
  dwtest::DispatchPendingMessages();

  // Each item opens its own chooser or settings dialog: "text" followed by what it asked for.
  const auto asked = [this] {
    // The list is grouped by kind and not by time, so a new request may land in the middle. That
    // is why the loop below compares sizes and not the last entry.
    juce::StringArray all;
    for (const auto& r : dialogs_.file_requests) all.add("open " + r.title);
    for (const auto& r : dialogs_.save_requests) all.add("save " + r.title);
    for (const auto& d : dialogs_.dialogs) all.add("dialog " + d.title);
    return all;
  };
  const juce::PopupMenu file = Menu(0);
  // Refers into file, which therefore has to stay a named value for as long as the loop runs.
  const juce::PopupMenu& exports = *Find(file, "Export")->subMenu;
  juce::StringArray seen;
  for (const char* item : {"Import...", "Audio Mixdown...", "QPX...", "MIDI...", "dwmsln...", "dwsprj...", "QPXT...",
                           "MusicXML...", "WAV..."}) {
    SCOPED_TRACE(item);
    // Import... sits in the File menu itself and the other eight items in its Export sub-menu, so
    // the File menu is tried first.
    const juce::PopupMenu::Item* found = Find(file, item) != nullptr ? Find(file, item) : Find(exports, item);
    ASSERT_NE(found, nullptr);
    found->action();
    const juce::StringArray now = asked();
    // Exactly one request more than before: the first item takes the count from 0 to 1, the second
    // from 1 to 2. An item that opens nothing fails here, and so does one that opens two things.
    // The requests stay unanswered, so no file is written by this loop's choosers.
    EXPECT_EQ(now.size(), seen.size() + 1);
    seen = now;
  }
}

TEST_F(MenusTest, EditItemsNameTheTransactionsAndFollowTheHistory) {
  const juce::PopupMenu empty = Menu(1);
  // The trailing space is part of the text while there is no transaction to name.
  EXPECT_EQ(Find(empty, "Undo ")->isEnabled, false);
  EXPECT_EQ(Find(empty, "Redo ")->isEnabled, false);
  // Cut does not depend on the undo history, so it is enabled even now.
  EXPECT_TRUE(Find(empty, "Cut")->isEnabled);

  // Adds one transaction, whose name "Change Volume" appears in the item's text from the next
  // Menu(1) on; the empty menu above keeps its old rows.
  EditVolume();
  const juce::PopupMenu edited = Menu(1);
  ASSERT_NE(Find(edited, "Undo Change Volume"), nullptr);
  EXPECT_TRUE(Find(edited, "Undo Change Volume")->isEnabled);
  // With a command manager set, choosing the item invokes the command through that manager, so it
  // must be the one the window is registered with.
  EXPECT_EQ(Find(edited, "Undo Change Volume")->commandManager, &manager_);
  EXPECT_FALSE(Find(edited, "Redo ")->isEnabled);

  // Undoing moves the name across: the transaction now stands behind Redo.
  Controller().GetUndoManager().undo();
  EXPECT_TRUE(Find(Menu(1), "Redo Change Volume")->isEnabled);
}

TEST_F(MenusTest, TransportTicksFollowTheLoopFlagAndTheSetting) {
  // The pair holds the tick for returning to the start position first and the tick for the loop
  // second, both read from one and the same menu.
  const auto ticks = [this] {
    const juce::PopupMenu menu = Menu(2);
    return std::make_pair(Find(menu, "Return to Start Position when Stopped")->isTicked, Find(menu, "Loop")->isTicked);
  };
  // The setting lives in a shared Config instance, so it is put into a known state first, whatever
  // an earlier test left there.
  Config::GetInstance().SetToReturnToStartPosition(false);
  EXPECT_EQ(ticks(), std::make_pair(false, false));
  EXPECT_TRUE(Find(Menu(2), "Loop")->isEnabled);

  Controller().SetLoopRange({0.0, 4.0});
  manager_.invokeDirectly(ApplicationCommandIDs::LOOP, false);
  EXPECT_EQ(ticks(), std::make_pair(false, true));
  // Moves the rig's clock on between commands, so that none counts as a quick repeat of the one
  // before.
  clock_ += 1000;
  manager_.invokeDirectly(ApplicationCommandIDs::RETURN_TO_START_POSITION, false);
  EXPECT_EQ(ticks(), std::make_pair(true, true));
  clock_ += 1000;
  // The same command a second time turns the loop off again and leaves the other tick as it was.
  manager_.invokeDirectly(ApplicationCommandIDs::LOOP, false);
  EXPECT_EQ(ticks(), std::make_pair(true, false));
}

TEST_F(MenusTest, TermsOfUseFollowTheDisplayLanguageAndEmptyPagesOpenNothing) {
  std::vector<juce::String> opened;
  // The setters hand back what they replace, and both are restored at the end of the test. The
  // opener must not outlive this function, because it refers to the local list opened.
  const auto previousOpener = SetWebPageOpener([&opened](const juce::URL& url) { opened.push_back(url.toString(false)); });
  const auto previousLanguage = SetSystemUserLanguageSource([] { return juce::String("ja"); });
  // The order is the manual, the terms in English, the terms in Japanese.
  main_->SetHelpPages({"https://example.com/manual/", "https://example.com/terms/en.pdf",
                       "https://example.com/terms/ja.pdf"});
  struct Case {
    const char* name;
    const char* language;
    const char* page;
  };
  // The comparison ignores case, an empty setting falls back to the system language, set to "ja"
  // above, and a language without a page of its own gets the English one.
  const Case cases[] = {{"ja in capitals", "JA", "https://example.com/terms/ja.pdf"},
                        {"English", "en", "https://example.com/terms/en.pdf"},
                        {"empty: the system's Japanese", "", "https://example.com/terms/ja.pdf"},
                        {"Chinese", "zh", "https://example.com/terms/en.pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting changes while main_ is already running, so a case passes only if the language is
    // looked up again and not remembered from the start.
    dwtest::WriteSettings({{"display_language", c.language}});
    opened.clear();
    Find(Menu(3), "Terms of Use")->action();
    EXPECT_EQ(opened, std::vector<juce::String>{c.page});
  }
  opened.clear();
  Find(Menu(3), "View Manual")->action();
  EXPECT_EQ(opened, std::vector<juce::String>{"https://example.com/manual/"});

  EXPECT_TRUE(Find(Menu(3), "View Manual")->isEnabled);
  EXPECT_TRUE(Find(Menu(3), "Terms of Use")->isEnabled);

  // A page without an address is a disabled item that opens nothing.
  main_->SetHelpPages({"", "https://example.com/terms/en.pdf", ""});
  dwtest::WriteSettings({{"display_language", "ja"}});
  // With "ja" set and no Japanese address, the terms are disabled although an English page exists:
  // the missing page is not replaced by the other one. Switching to "en" enables the item again.
  EXPECT_FALSE(Find(Menu(3), "View Manual")->isEnabled);
  EXPECT_FALSE(Find(Menu(3), "Terms of Use")->isEnabled);
  dwtest::WriteSettings({{"display_language", "en"}});
  EXPECT_TRUE(Find(Menu(3), "Terms of Use")->isEnabled);
  main_->SetHelpPages({});
  opened.clear();
  // Calling the action directly goes past the disabled state, so the action itself has to
  // withstand an empty address.
  Find(Menu(3), "View Manual")->action();
  Find(Menu(3), "Terms of Use")->action();
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(Find(Menu(3), "Terms of Use")->isEnabled);
  SetSystemUserLanguageSource(previousLanguage);
  SetWebPageOpener(previousOpener);
}

// Three recent projects: one that exists, and twice one that has gone.
class RecentProjectsTest : public MenusTest {
 protected:
  juce::String RecentFiles() const override {
    // The same vanished path stands twice, so the list begins with three entries, two of them
    // equal.
    return Existing().getFullPathName() + "\n" + Gone() + "\n" + Gone();
  }
  // Builds the path and creates no file; the test that opens the project writes it first.
  juce::File Existing() const { return juce::File(dir_.Path().string()).getChildFile("song.dwsln"); }
  juce::String Gone() const { return juce::File(dir_.Path().string()).getChildFile("gone.dwsln").getFullPathName(); }

  dwtest::TempDir dir_;
};

TEST_F(RecentProjectsTest, ListsFullPathsAndDropsEveryCopyOfAVanishedOne) {
  const std::vector<juce::String> listed = Describe(*Find(Menu(0), "Open Recent")->subMenu);
  // The IDs count up from 257 in list order, so 258 and 259 are the two copies of the vanished
  // project.
  EXPECT_EQ(listed, (std::vector<juce::String>{Existing().getFullPathName() + "#257", Gone() + "#258",
                                                Gone() + "#259"}));

  // Choosing one copy removes both, 258 and 259, and leaves the entry whose path differs. The
  // error goes to the status bar and no project becomes the current one.
  main_->menuItemSelected(258);
  EXPECT_EQ(main_->GetRecentFiles().getAllFilenames(), juce::StringArray(Existing().getFullPathName()));
  EXPECT_EQ(main_->GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(main_->GetStatusBar()->GetMessageText(), "File does not exist.");
  EXPECT_TRUE(main_->GetProjectPath().isEmpty());
  EXPECT_EQ(Find(Menu(0), "Open Recent")->subMenu->getNumItems(), 1);

  // Items outside the recent range are not this handler's.
  main_->GetStatusBar()->SetMessage(StatusBar::MESSAGE_NONE, {});
  // 256 is just below the first recent ID, 267 lies above the range, 8196 is the Open command and
  // -1 is what items with their own action carry. The message was reset before this loop, so an
  // error seen afterwards would come from one of these four.
  for (const int id : {256, 267, 8196, -1}) main_->menuItemSelected(id);
  EXPECT_EQ(main_->GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_NONE);
  EXPECT_EQ(main_->GetRecentFiles().getNumFiles(), 1);
}

TEST_F(RecentProjectsTest, OpensAnExistingProject) {
  ASSERT_TRUE(WriteProjectFile(main_->CreateProjectInformation(), Existing()));
  // Goes through the window and not straight to main_, so the forwarding of the selection is
  // tested as well.
  window_->menuItemSelected(257, 0);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(main_->GetProjectPath(), Existing().getFullPathName());
  EXPECT_NE(main_->GetStatusBar()->GetMessageType(), StatusBar::MESSAGE_ERROR);
}

TEST_F(MenusTest, SystemInformationWindowShowsTheStandaloneReport) {
  Find(Menu(3), "System information")->action();
  ASSERT_EQ(dialogs_.windows.size(), 1u);
  juce::DialogWindow* first = main_->GetSystemInfoWindow();
  EXPECT_EQ(first, dialogs_.windows[0].get());
  const OffScreenDialogs::Launch& options = dialogs_.launched[0];
  EXPECT_EQ(options.dialogTitle, "System information");
  EXPECT_TRUE(options.escapeKeyTriggersCloseButton);
  EXPECT_FALSE(options.useNativeTitleBar);
  EXPECT_FALSE(options.resizable);
  // The top-level component is the main window that holds main_, whereas the preference dialog is
  // centred on main_ itself.
  EXPECT_EQ(options.componentToCentreAround, main_->getTopLevelComponent());

  auto* info = dynamic_cast<SystemInfoComponent*>(first->getContentComponent());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getWidth(), 500);
  EXPECT_EQ(info->getHeight(), 400);
  const juce::String text = info->GetText();
  ASSERT_TRUE(text.endsWith("\r\n"));
  // The final CR LF is cut off first, as fromLines would otherwise add an empty fourteenth line
  // after it.
  const juce::StringArray lines = juce::StringArray::fromLines(text.dropLastCharacters(2));
  ASSERT_EQ(lines.size(), 13);
  // Taking out the line feeds must shorten the text by 13, one for each line including the last.
  EXPECT_EQ(text.removeCharacters("\n").length() + 13, text.length()) << "every line ends in CR LF";
  // The labels with a value are padded to 12 characters, so the values begin in the same column.
  const char* const labels[] = {"## System Information ##", "", "[Machine Information]", "DeviceName: ", "CPU:        ",
                                "RAM:        ", "OS:         ", "64-bit:     ", "AVX:        ", "",
                                "[App Information]", "Version:    ", "ARA:        "};
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(lines[i].startsWith(labels[i])) << lines[i];
  // startsWith accepts any text for an empty label, so the loop above proves nothing about these
  // two lines.
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[9], "");
  // The expected values are read from the machine running the test. The 64-bit line is a fixed
  // yes, so the test needs a 64-bit system.
  EXPECT_EQ(lines[4], "CPU:        " + juce::SystemStats::getCpuModel());
  EXPECT_EQ(lines[5], "RAM:        " + juce::String(juce::SystemStats::getMemorySizeInMegabytes()) + " MB");
  EXPECT_EQ(lines[6], "OS:         " + juce::SystemStats::getOperatingSystemName());
  EXPECT_FALSE(lines[6].contains("Mac OSX"));
  EXPECT_EQ(lines[7], "64-bit:     yes");
  EXPECT_EQ(lines[8], juce::String("AVX:        ") + (juce::SystemStats::hasAVX() ? "yes" : "no"));
  EXPECT_EQ(lines[11], "Version:    1.12.2.1");
  EXPECT_EQ(lines[12], "ARA:        no");

  juce::String copied;
  // Diverts the copied text into a local string, so the button's result can be compared with the
  // report.
  info->SetTextCopier([&copied](const juce::String& t) { copied = t; });
  dwtest::Click(info->GetCopyButton());
  EXPECT_EQ(copied, text);
  const juce::Image snapshot = dwtest::WriteSnapshot(info->createComponentSnapshot(info->getLocalBounds()),
                                                     juce::File(DW_SNAPSHOT_DIR), "system_information.png");
  EXPECT_TRUE(snapshot.isValid());

  // A second opening makes another window and leaves the first one standing; the component then
  // answers with the newer of the two.
  main_->ShowSystemInformation();
  ASSERT_EQ(dialogs_.windows.size(), 2u);
  EXPECT_EQ(main_->GetSystemInfoWindow(), dialogs_.windows[1].get()) << "the newer window replaces the older";
  // Destroying the window turns the component's reference into null, although nobody told the
  // component. The older window is still there and is not taken up again.
  dialogs_.windows[1].reset();
  EXPECT_EQ(main_->GetSystemInfoWindow(), nullptr);
  EXPECT_NE(dialogs_.windows[0], nullptr);
}

TEST_F(MenusTest, ApplicationMenuItemsAreInTheEditAndHelpMenusToo) {
  // The application menu's items, and the same actions from the menu bar's own menus.
  const struct {
    const char* name;
    juce::PopupMenu menu;
    const char* item;
    const char* title;
  } cases[] = {{"application menu's preference", main_->GetAppMenu(), "Preference", "Preference"},
               {"application menu's about", main_->GetAppMenu(), "About Arvelle", "Version information"},
               {"Edit menu", Menu(1), "Preference", "Preference"},
               {"Help menu", Menu(3), "About Arvelle", "Version information"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::PopupMenu::Item* item = Find(c.menu, c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled);
    // Launches add up across the cases, so each round measures against the count it started with.
    const size_t before = dialogs_.launched.size();
    item->action();
    ASSERT_EQ(dialogs_.launched.size(), before + 1);
    EXPECT_EQ(dialogs_.launched.back().dialogTitle, c.title);
  }
}

TEST_F(MenusTest, PreferenceItemOpensANewWindowTheComponentKeeps) {
  Find(Menu(1), "Preference")->action();
  ASSERT_EQ(dialogs_.windows.size(), 1u);
  // This pointer must not be used after ShowPreference below, which deletes the component it
  // points to.
  auto* first = dynamic_cast<arvelle::PreferenceComponent*>(main_->GetPreferenceComponent());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dialogs_.windows[0]->getContentComponent(), first);
  EXPECT_EQ(first->getWidth(), 640);
  const OffScreenDialogs::Launch& options = dialogs_.launched[0];
  EXPECT_EQ(options.dialogTitle, "Preference");
  EXPECT_TRUE(options.escapeKeyTriggersCloseButton);
  EXPECT_FALSE(options.resizable);
  EXPECT_FALSE(options.useBottomRightCornerResizer);
  EXPECT_EQ(options.componentToCentreAround, main_.get());
  EXPECT_EQ(options.dialogBackgroundColour, main_->findColour(juce::ResizableWindow::backgroundColourId));

  // A second opening replaces the window and its content; the first window no longer shows the deleted one.
  main_->ShowPreference();
  ASSERT_EQ(dialogs_.windows.size(), 2u);
  // JUCE's window holds its content through a weak pointer, so it reads null once the component is
  // deleted. The window itself lives on because the fixture owns it.
  EXPECT_EQ(dialogs_.windows[0]->getContentComponent(), nullptr);
  // Checked for presence and not against first, since a new component may be given the address of
  // the deleted one.
  EXPECT_NE(main_->GetPreferenceComponent(), nullptr);
  EXPECT_EQ(dialogs_.windows[1]->getContentComponent(), main_->GetPreferenceComponent());
}

}  // namespace
