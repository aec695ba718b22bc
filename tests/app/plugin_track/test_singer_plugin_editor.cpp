// The plug-in editor window over a processor on the fake engine: shared resources, theme, language, key
// mappings, size, focus shade, the controller's callbacks, the command table and the processor-command relay.
#include <thread>
#include <vector>

#include "app/editor/application_command_ids.h"
#include "app/services/config.h"
#include "app/panels/control_panel.h"
#include "app/panels/panel_controller.h"
#include "app/plugin_track/singer_plugin_editor.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_fake_ara.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_snapshot.h"
#include "tests/support/dw_plugin_status_fixtures.h"

namespace dwtest {
namespace plugin_editor_test {

constexpr unsigned kViewRoles = dwara::AudioProcessorARAExtension::PLAYBACK_RENDERER |
                                dwara::AudioProcessorARAExtension::EDITOR_RENDERER |
                                dwara::AudioProcessorARAExtension::EDITOR_VIEW;

// Records every command message the editor handles, into a list that outlives the editor.
class RecordingEditor : public SingerPluginEditor {
 public:
  RecordingEditor(SingerPluginProcessor& processor, std::vector<int>& handled)
      : SingerPluginEditor(processor), handled_(handled) {}
  void handleCommandMessage(int id) override {
    // Recorded before it is passed on, so the list keeps the order of arrival even if handling one
    // command leads to another. The real handling still takes place.
    handled_.push_back(id);
    SingerPluginEditor::handleCommandMessage(id);
  }

 private:
  std::vector<int>& handled_;
};

// Fixture that makes a processor and opens any number of editors over it. The configuration is one
// object shared by the whole program and the key map is a real file, so both are put into a known
// state before a test and restored or removed after it.
class SingerPluginEditorTest : public PluginProcessorTest {
 protected:
  void SetUp() override {
    PluginProcessorTest::SetUp();
    Config& config = Config::GetInstance();
    saved_colour_ = config.GetColorMode();
    saved_language_ = config.GetDisplayLanguage();
    // Set before an editor opens, so the tests can compare English texts whatever language was
    // configured.
    config.SetDisplayLanguage("en");
    // A key map left by an earlier run would replace the default keys that the tests expect.
    KeyMap().deleteFile();
    Make();
  }
  void TearDown() override {
    // Editors hold on to the processor, so they are closed first, before the base class tears down
    // its own part.
    editors_.clear();
    Config& config = Config::GetInstance();
    config.SetColorMode(saved_colour_);
    config.SetDisplayLanguage(saved_language_);
    KeyMap().deleteFile();
    // Messages still queued are delivered while the fixture's members exist.
    DispatchPendingMessages();
    PluginProcessorTest::TearDown();
  }

  static juce::File KeyMap() { return DEFAULT_SONG_USER_DIR().getChildFile("keymap.xml"); }

  // May be called several times in one test. Each editor is held by its own pointer, so the
  // returned reference stays good when the list grows, until that editor is removed from it.
  SingerPluginEditor& Open() {
    editors_.push_back(std::make_unique<RecordingEditor>(*processor_, handled_));
    return *editors_.back();
  }

  static bool Disabled(SingerPluginEditor& editor, juce::CommandID id) {
    juce::ApplicationCommandInfo info(0);
    editor.getCommandInfo(id, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
  }

  FakeDocumentController host_;  // outlives the processor bound to it
  std::vector<int> handled_;
  // Declared after handled_, so editors still open at the end are destroyed before the list they
  // write to.
  std::vector<std::unique_ptr<SingerPluginEditor>> editors_;
  int saved_colour_ = 0;
  juce::String saved_language_;
};

TEST_F(SingerPluginEditorTest, OpensAtTheInitialSizeWithItsLimitsAndListensOnce) {
  SingerPluginEditor& editor = Open();
  EXPECT_EQ(editor.getWidth(), 1024);
  EXPECT_EQ(editor.getHeight(), 576);
  ASSERT_NE(editor.getConstrainer(), nullptr);
  EXPECT_EQ(editor.getConstrainer()->getMinimumWidth(), 720);
  EXPECT_EQ(editor.getConstrainer()->getMinimumHeight(), 430);
  EXPECT_EQ(editor.getConstrainer()->getMaximumWidth(), 32768);
  EXPECT_TRUE(editor.isResizable());
  ASSERT_NE(editor.GetPanelController(), nullptr);
  EXPECT_EQ(editor.GetPanelController()->getBounds(), editor.getLocalBounds());
  EXPECT_TRUE(processor_->HasCommandListener(&editor));
  juce::Rectangle<int> hostAsks(0, 0, 600, 300);
  // The last four flags say which edges are being dragged, here the bottom and the right. The
  // request for 600 by 300 is raised to the minimum of 720 by 430.
  editor.getConstrainer()->checkBounds(hostAsks, editor.getBounds(), {}, false, false, true, true);
  EXPECT_EQ(hostAsks.getWidth(), 720);
  EXPECT_EQ(hostAsks.getHeight(), 430);

  // A closed editor must have taken itself off the processor's listeners: the command posted next
  // finds nobody to handle it.
  editors_.clear();
  processor_->PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION);
  DispatchPendingMessages();
  EXPECT_TRUE(handled_.empty());
}

TEST_F(SingerPluginEditorTest, AStoredViewSizeWins) {
  // The size is put into the processor's state before the editor is made, because the editor picks
  // it up while opening.
  processor_->GetStateTree().appendChild(juce::ValueTree("SongEditor", {{"EditorWidth", 1280}, {"EditorHeight", 800}}),
                                        nullptr);
  SingerPluginEditor& editor = Open();
  EXPECT_EQ(editor.getWidth(), 1280);
  EXPECT_EQ(editor.getHeight(), 800);
}

TEST_F(SingerPluginEditorTest, EditorsShareTheTooltipWindowAndLookAndFeel) {
  SingerPluginEditor& first = Open();
  SingerPluginEditor& second = Open();
  auto* lookAndFeel = dynamic_cast<LookAndFeel_DW*>(&juce::LookAndFeel::getDefaultLookAndFeel());
  ASSERT_NE(lookAndFeel, nullptr);
  EXPECT_EQ(&first.getLookAndFeel(), lookAndFeel);
  EXPECT_EQ(&second.getLookAndFeel(), lookAndFeel);
  const juce::SharedResourcePointer<juce::TooltipWindow> tooltip;
  // Two editors and this local pointer make three holders of the one tooltip window. Closing an
  // editor brings the count down to two.
  EXPECT_EQ(tooltip.getReferenceCount(), 3);

  // The remaining editor must keep a working look and feel, so the first one to close may not
  // reset the default.
  editors_.erase(editors_.begin());  // the first closes
  EXPECT_EQ(&second.getLookAndFeel(), lookAndFeel);
  EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);
  EXPECT_EQ(tooltip.getReferenceCount(), 2);
  EXPECT_EQ(second.getLookAndFeel().findColour(15), lookAndFeel->findColour(15));

  editors_.clear();  // the last one takes the look and feel down with it
  EXPECT_EQ(dynamic_cast<LookAndFeel_DW*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F(SingerPluginEditorTest, TheColourModeSelectsTheTheme) {
  // Mode 0 is the dark theme and 1 the light one. Closing the editor at the end of each round
  // takes the look and feel away, so the next one is built from the new mode.
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    Config::GetInstance().SetColorMode(mode);
    SingerPluginEditor& editor = Open();
    auto* lookAndFeel = dynamic_cast<LookAndFeel_DW*>(&editor.getLookAndFeel());
    ASSERT_NE(lookAndFeel, nullptr);
    EXPECT_EQ(lookAndFeel->IsDark(), mode == 0);
    editors_.clear();
  }
}

TEST_F(SingerPluginEditorTest, AMissingOrDamagedFontFileKeepsTheTypeface) {
  const juce::File font = DEFAULT_FONT_FILE_PATH();
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    // The first round leaves the font path alone; the second puts a text file there that cannot be
    // read as a font. In both rounds the sans serif font must still find a typeface.
    if (damaged) {
      ASSERT_TRUE(font.getParentDirectory().createDirectory().wasOk());
      ASSERT_TRUE(font.replaceWithText("not a font"));
    }
    SingerPluginEditor& editor = Open();
    const juce::Font sans(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain);
    const juce::Typeface::Ptr typeface = editor.getLookAndFeel().getTypefaceForFont(sans);
    ASSERT_NE(typeface, nullptr);
    EXPECT_NE(typeface->getName(), "not a font");
    editors_.clear();
  }
  // Removes the damaged file so that later tests do not load it.
  font.deleteFile();
}

TEST_F(SingerPluginEditorTest, TheLanguageCodeChoosesTheTranslationTable) {
  struct Case {
    const char* code;
    const char* language;
  };
  // An unknown code such as "fr" and an empty one both fall back to the English table.
  const Case cases[] = {{"fr", "English"}, {"en", "English"}, {"ja", "Japanese"}, {"", "English"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SingerPluginEditor::ChangeLanguage(c.code);
    ASSERT_NE(juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), c.language);
  }
  SingerPluginEditor::ChangeLanguage("ja");
  EXPECT_EQ(juce::translate("Play"), juce::String::fromUTF8("\xe5\x86\x8d\xe7\x94\x9f"));
  // The translation table is shared by the whole program, so the test ends by switching it back to
  // English.
  SingerPluginEditor::ChangeLanguage("en");
  EXPECT_EQ(juce::translate("Play"), "Play");
}

TEST_F(SingerPluginEditorTest, KeyMappingsComeFromTheFileAndAChangeIsWrittenAlone) {
  const juce::KeyPress defaultPlay(juce::KeyPress::spaceKey);
  const juce::KeyPress changed('p', juce::ModifierKeys::altModifier, 0);
  // The empty string stands for no file at all, as nothing is written in that round. The other two
  // are XML that breaks off and bytes that are no XML; each time the default key for command 48
  // must be in place.
  for (const char* damaged : {"", "<KEYMAPPINGS><MAPPING", "\x01\x02"}) {
    SCOPED_TRACE(damaged);
    if (*damaged != 0) {
      ASSERT_TRUE(KeyMap().getParentDirectory().createDirectory().wasOk());
      ASSERT_TRUE(KeyMap().replaceWithText(damaged));
    }
    SingerPluginEditor& editor = Open();
    EXPECT_TRUE(editor.GetCommandManager().getKeyMappings()->containsMapping(48, defaultPlay));
    editors_.clear();
  }
  // The last damaged file is removed so that the next editor starts from the default keys.
  KeyMap().deleteFile();

  SingerPluginEditor& first = Open();
  juce::KeyPressMappingSet& mappings = *first.GetCommandManager().getKeyMappings();
  mappings.addKeyPress(ApplicationCommandIDs::PLUGIN_STOP, changed);
  DispatchPendingMessages();  // change messages are asynchronous
  ASSERT_TRUE(KeyMap().existsAsFile());
  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(KeyMap());
  ASSERT_NE(xml, nullptr);
  // A single element means that only the difference from the defaults is stored, not the whole
  // table of keys.
  EXPECT_EQ(xml->getNumChildElements(), 1) << KeyMap().loadFileAsString();
  EXPECT_TRUE(KeyMap().loadFileAsString().contains("\r\n"));

  // The second editor opens while the first is still there and must come up with the changed key
  // already mapped.
  SingerPluginEditor& second = Open();
  EXPECT_TRUE(second.GetCommandManager().getKeyMappings()->containsMapping(ApplicationCommandIDs::PLUGIN_STOP, changed));
}

TEST_F(SingerPluginEditorTest, TheFocusShadeShowsOnlyWhileStoppedWithTheFocusElsewhere) {
  SingerPluginEditor& editor = Open();
  // Paints the editor twice into images of one pixel, the second time with the layer over the
  // children as well. A difference in that pixel means the shade was drawn.
  auto shadeOf = [&](std::int64_t state) {
    {
      SetTransportState(processor_->GetPluginStatus(), state);
    }
    juce::Image base(juce::Image::ARGB, 1, 1, true);
    juce::Image over(juce::Image::ARGB, 1, 1, true);
    {
      // Each drawing context is closed by its own block before the pixel is read, so that all
      // drawing has reached the image.
      juce::Graphics g(base);
      editor.paint(g);
    }
    {
      juce::Graphics g(over);
      editor.paint(g);
      editor.paintOverChildren(g);
    }
    return base.getPixelAt(0, 0) != over.getPixelAt(0, 0);
  };
  EXPECT_TRUE(shadeOf(0)) << "nothing has the keyboard focus";
  // The focus is still elsewhere, so it is the transport state alone that removes the shade.
  for (const std::int64_t state : {1, 2, 3}) EXPECT_FALSE(shadeOf(state)) << state;
}

TEST_F(SingerPluginEditorTest, RendersWithASmallSong) {
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(1920, 960, "la"), nullptr));
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(2880, 480, "li"), nullptr));
  SingerPluginEditor& editor = Open();
  // Taken at scale 1, so the picture is as wide as the editor's initial 1024.
  const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
  EXPECT_EQ(image.getWidth(), 1024);
  EXPECT_TRUE(WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "plugin_editor.png").isValid());
}

TEST_F(SingerPluginEditorTest, OpeningChecksSilentlyForANewerVersionAndNamesThePluginType) {
  // A processor whose web service is a loopback server, answering that this version is the newest.
  LoopbackHttpServer server;
  // The processor takes its server address from the settings file when it is made. So the file is
  // edited, the processor made again, and the file put back at once to keep the change from
  // reaching other tests.
  const juce::File settings = Config::GetInstance().GetConfigFile();
  const juce::String saved = settings.loadFileAsString();
  juce::var edited = juce::JSON::parse(saved);
  ASSERT_NE(edited.getDynamicObject(), nullptr);
  edited.getDynamicObject()->setProperty("server_url", juce::String(server.Url("/api")));
  settings.replaceWithText(juce::JSON::toString(edited));
  // The recorder is taken off the old processor before that one is destroyed and replaced.
  processor_->RemoveCommandListener(&commands_);
  processor_.reset();
  Make();
  settings.replaceWithText(saved);
  // Queued before the editor opens, because opening it sends the query.
  server.Answer(MakeAnswer(200, R"({"editor": {"version": "1.12.2.1"}, "download_url": "https://a.example/x"})"));

  SingerPluginEditor& editor = Open();
  // The request has already been made when Open returns, with no message dispatched in between.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/api/editors/DWSinger/latest/linux/");
  ASSERT_NE(editor.GetPanelController(), nullptr);
  EXPECT_EQ(editor.GetPanelController()->plugin_type_, "Undefined") << "a processor outside any plug-in format";
}

TEST_F(SingerPluginEditorTest, SwitchingTempoSyncStoresRebuildsAndTellsTheEditors) {
  host_.Bind(*processor_, kViewRoles);
  FakeMusicalContext& context = host_.AddContext({{0.0, 0.0}, {0.4, 1.0}});  // 150 bpm
  // The context is chosen directly, so the test needs neither the timer nor a prepared processor.
  processor_->SelectMusicalContext(&context);
  // Sync is on in a new processor, so it is turned off here to make the switch below a real
  // change.
  processor_->SetTempoSync(false);
  SingerPluginEditor& editor = Open();
  // Choosing the context sent a command of its own; clearing the list leaves only what the switch
  // sends.
  commands_.received.clear();

  editor.SetTempoSyncEnable(true);
  EXPECT_TRUE(processor_->GetTempoSync());
  double tempo = 0.0;
  singer_->GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_NEAR(tempo, 150.0, 1e-6);
  // Rebuilding the marks adds no command: the listeners get the one about the switch and nothing
  // else.
  EXPECT_EQ(commands_.received, (std::vector<int>{ProcessorCommandIDs::TEMPO_SYNC_CHANGED}));

  editor.SetTempoSyncEnable(false);
  EXPECT_FALSE(processor_->GetTempoSync());
  // The context goes while the processor is still alive to hear of it.
  host_.DestroyDocument();
}

TEST_F(SingerPluginEditorTest, CommandsFollowTheProcessorAndTheController) {
  SingerPluginEditor& editor = Open();
  juce::Array<juce::CommandID> all;
  editor.getAllCommands(all);
  EXPECT_EQ(all.size(), 96);
  // No context is followed yet, so there is nothing to sync with.
  EXPECT_TRUE(Disabled(editor, ApplicationCommandIDs::PLUGIN_SWITCH_TEMPO_SYNC));

  host_.Bind(*processor_, kViewRoles);
  FakeMusicalContext& context = host_.AddContext();
  processor_->SelectMusicalContext(&context);  // posts 10
  // The answer changes before any message is dispatched, so the editor reads the processor's state
  // at the time of asking and does not wait for the posted command.
  EXPECT_FALSE(Disabled(editor, ApplicationCommandIDs::PLUGIN_SWITCH_TEMPO_SYNC));

  juce::ApplicationCommandInfo undo(0);
  editor.getCommandInfo(ApplicationCommandIDs::UNDO, undo);
  EXPECT_EQ(undo.description, "Undo");
  EXPECT_EQ(undo.flags & juce::ApplicationCommandInfo::isDisabled, 0);
  EXPECT_TRUE(editor.perform(juce::ApplicationCommandTarget::InvocationInfo(1)));
  // The editor is the end of the command chain: a command it does not take is not handed further.
  EXPECT_EQ(editor.getNextCommandTarget(), nullptr);
  // The posted command is delivered while the document still exists.
  DispatchPendingMessages();
  host_.DestroyDocument();
}

TEST_F(SingerPluginEditorTest, CommandsFromAnotherThreadArriveInOrderOnTheMessageThread) {
  Open();
  // Command 1 occurs twice and the numbers are not sorted, so merging repeats or reordering would
  // both show.
  const std::vector<int> sent = {1, 5, 2, 12, 1, 13, 7};
  std::thread sender([&] {
    for (const int id : sent) processor_->PostCommandMessageToEditor(static_cast<ProcessorCommandIDs::CommandID>(id));
  });
  // Once the sender is done, all commands are waiting in the queue; the editor handles them in the
  // dispatch that follows, on this thread.
  sender.join();
  DispatchPendingMessages();
  EXPECT_EQ(handled_, sent);
}

// The audio thread's notices reach the editor in the track's poll itself, in order, with nothing posted.
TEST_F(SingerPluginEditorTest, AudioThreadNoticesReachTheEditorInThePollWithNothingPosted) {
  Open();
  DispatchPendingMessages();
  // Anything handled while opening is dropped, so the list holds only the published commands.
  handled_.clear();
  for (const ProcessorCommandIDs::CommandID id : {ProcessorCommandIDs::UPDATE_PLAY_STATE,
                                                   ProcessorCommandIDs::UPDATE_POSITION,
                                                   ProcessorCommandIDs::SYNTHESIS_FAILED}) {
    processor_->PublishCommand(id);
  }
  // The list is compared straight after this call and before any dispatch, so the commands must
  // have been handled inside it.
  processor_->DeliverPublishedCommands();
  EXPECT_EQ(handled_, (std::vector<int>{5, 1, 12}));
  DispatchPendingMessages();
  EXPECT_EQ(handled_, (std::vector<int>{5, 1, 12})) << "nothing was posted besides";
}

TEST_F(SingerPluginEditorTest, ACommandForADeletedEditorIsDropped) {
  Open();
  std::thread sender([&] { processor_->PostCommandMessageToEditor(ProcessorCommandIDs::UPDATE_POSITION); });
  sender.join();
  // The command is already queued when the editor is deleted, and its delivery must then touch
  // nothing. The list belongs to the fixture, so it can still be read.
  editors_.clear();
  DispatchPendingMessages();
  EXPECT_TRUE(handled_.empty());
}

TEST_F(SingerPluginEditorTest, TempoSyncMessagesLockTheTempoLaneAndOnlyTheSwitchReachesTheToolBar) {
  host_.Bind(*processor_, kViewRoles);
  processor_->SetTempoSync(true);
  SingerPluginEditor& editor = Open();
  PanelController& controller = *editor.GetPanelController();
  ASSERT_NE(controller.main_panel_, nullptr);
  MusicalSymbolPanel& lanes = controller.main_panel_->symbol_panel_;
  ASSERT_NE(controller.control_panel_, nullptr);
  juce::Label* tempoValue = nullptr;
  // The label is looked up by its component name, so renaming it in the tool bar breaks this
  // search and the check after it.
  for (juce::Component* child : controller.control_panel_->getChildren())
    if (child->getName() == "tempo value") tempoValue = dynamic_cast<juce::Label*>(child);
  ASSERT_NE(tempoValue, nullptr);
  // Sync is on, but without a followed context it is not available, and the tempo lane stays
  // editable.
  EXPECT_FALSE(controller.tempo_sync_available_);
  EXPECT_TRUE(lanes.GetTempoLane().IsEditable());

  // A context becomes followed: the lane locks at once; the tool bar keeps its flag until 11.
  FakeMusicalContext& context = host_.AddContext();
  processor_->SelectMusicalContext(&context);
  DispatchPendingMessages();
  EXPECT_TRUE(controller.tempo_sync_available_);
  EXPECT_FALSE(lanes.GetTempoLane().IsEditable());
  // Only the tempo comes from the host's map here; the beat lane stays open for editing.
  EXPECT_TRUE(lanes.GetBeatLane().IsEditable());
  EXPECT_TRUE(tempoValue->isEditableOnDoubleClick()) << "the tool bar waits for the switch";

  // Tempo sync off: the sync button turns on, the lane is editable again.
  processor_->SetTempoSync(false);
  // Handed to the editor directly, so the effects can be checked without a dispatch.
  editor.handleCommandMessage(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
  EXPECT_FALSE(controller.tempo_sync_on_);
  // The button shows the opposite of the setting: pressed means that sync is off.
  EXPECT_TRUE(lanes.GetTempoSyncButton().getToggleState());
  EXPECT_TRUE(lanes.GetTempoLane().IsEditable());
  EXPECT_TRUE(tempoValue->isEditableOnDoubleClick());

  processor_->SetTempoSync(true);
  editor.handleCommandMessage(ProcessorCommandIDs::TEMPO_SYNC_CHANGED);
  EXPECT_TRUE(controller.tempo_sync_on_);
  EXPECT_FALSE(lanes.GetTempoSyncButton().getToggleState());
  EXPECT_FALSE(lanes.GetTempoLane().IsEditable());
  // With sync on and a context followed, both the lane and the tool bar's tempo are locked once
  // the switch command arrives.
  EXPECT_FALSE(tempoValue->isEditableOnDoubleClick());
  host_.DestroyDocument();
  // Losing the context may post another command, which is delivered here while the editor is still
  // open.
  DispatchPendingMessages();
}

}  // namespace plugin_editor_test
}  // namespace dwtest
