// The effect's editor window as a frame: the notice outside an ARA host, size limits, shared look and feel,
// language, key map, the focus shade, the newer-version query and installer download, and its rendering.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/editor/application_command_ids.h"
#include "tests/effect/ara/vocetta_editor_window_rig.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_snapshot.h"

namespace dwtest {
namespace {

using Window = VocettaAudioProcessorEditor;

// Calls the window's own paint methods directly, so child components are not drawn. Passing true
// adds the layer that lies above the children, which lets a test compare the same pixel with and
// without it.
juce::Image Paint(Window& window, bool overChildren) {
  juce::Image image(juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
  juce::Graphics g(image);
  window.paint(g);
  if (overChildren) window.paintOverChildren(g);
  return image;
}

// Only pure white counts; the blended pixels at the edges of the letters do not.
int WhitePixels(const juce::Image& image) {
  int white = 0;
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) white += image.getPixelAt(x, y) == juce::Colours::white ? 1 : 0;
  }
  return white;
}

TEST_F(EditorWindowTest, TheProcessorMakesThisWindow) {
  // The caller owns the editor that createEditor returns, hence the unique_ptr.
  const std::unique_ptr<juce::AudioProcessorEditor> editor(processor_->createEditor());
  EXPECT_NE(dynamic_cast<Window*>(editor.get()), nullptr);
}

TEST_F(EditorWindowTest, OpensAtItsMinimumSizeAndGrowsUpTo32768) {
  host_->Select({region_a_});
  Window& window = OpenWindow();
  EXPECT_EQ(window.getWidth(), 720);
  EXPECT_EQ(window.getHeight(), 430);
  EXPECT_TRUE(window.isResizable());
  juce::ComponentBoundsConstrainer* limits = window.getConstrainer();
  ASSERT_NE(limits, nullptr);
  struct Case {
    int width, height, expected_width, expected_height;
  };
  for (const Case& c : {Case{600, 300, 720, 430}, Case{40000, 40000, 32768, 32768}, Case{1000, 600, 1000, 600}}) {
    juce::Rectangle<int> asked(0, 0, c.width, c.height);
    // The constrainer is asked directly, because Component::setSize does not go through it. The
    // rectangle is changed in place, and the last two flags mean the bottom and right edges are
    // being dragged: 600 x 300 comes back as 720 x 430.
    limits->checkBounds(asked, window.getBounds(), {}, false, false, true, true);
    EXPECT_EQ(asked.getWidth(), c.expected_width) << c.width;
    EXPECT_EQ(asked.getHeight(), c.expected_height) << c.height;
  }
  window.setSize(1000, 600);
  EXPECT_EQ(window.GetPanelController()->getBounds(), juce::Rectangle<int>(0, 0, 1000, 600));
  EXPECT_TRUE(processor_->getEditorView()->isEditorOpen());
}

TEST_F(EditorWindowTest, WithoutAnARAHostOnlyTheNoticeShows) {
  Window& window = OpenUnhostedWindow();
  EXPECT_EQ(window.GetPanelController(), nullptr);
  EXPECT_FALSE(HasContent(window));
  const juce::Image image = Paint(window, true);
  const juce::Colour background = window.getLookAndFeel().findColour(15);
  // Two probes near the top edge, one in the corner and one in the middle, must show the plain
  // background even with the layer over the children painted.
  EXPECT_EQ(image.getPixelAt(2, 2), background);
  EXPECT_EQ(image.getPixelAt(360, 2), background) << "not shaded";
  EXPECT_GT(WhitePixels(image), 20);
  // The text fits one line in the middle of the window.
  for (int y = 0; y < 430; ++y) {
    bool white = false;
    // Scanning a row stops at its first white pixel, which is enough to know that the row holds
    // text.
    for (int x = 0; x < 720 && !white; ++x) white = image.getPixelAt(x, y) == juce::Colours::white;
    if (white) {
      // 215 is half of the height of 430, so rows 200 to 230 may hold text and a second line
      // outside them would fail.
      EXPECT_NEAR(y, 215, 15);
    }
  }
  EXPECT_TRUE(WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "vocetta_editor_no_ara.png").isValid());

  // The facet and the state load reach nothing.
  juce::MemoryBlock state;
  // Without a document there is nothing to save, so the block must stay empty. The two calls after
  // it have no result to compare; the test only needs them to return.
  window.GetStateInformation(state);
  EXPECT_EQ(state.getSize(), 0u);
  window.SetTempoSyncEnable(true);
  window.handleCommandMessage(ProcessorCommandIDs::STATE_LOADED);

  Window& unbound = OpenWindow();  // an ARA host with nothing selected: empty, no notice
  EXPECT_EQ(WhitePixels(Paint(unbound, false)), 0);
}

// Whether painting over the children changes the window's corner pixel, and whether by the focus shade.
testing::AssertionResult Shaded(VocettaAudioProcessorEditor& window) {
  // The pixel lies 20 from the right edge and 10 from the bottom of a window at its minimum size,
  // so the tests using this helper must not resize the window.
  const juce::Colour base = Paint(window, false).getPixelAt(700, 420);
  const juce::Colour over = Paint(window, true).getPixelAt(700, 420);
  if (base == over) return testing::AssertionFailure() << "not shaded";
  // An alpha of 0x33 is 51 of 255, so the shade moves the base colour a fifth of the way towards
  // the disabled tick colour.
  const juce::Colour expected =
      base.overlaidWith(window.findColour(juce::ToggleButton::tickDisabledColourId).withAlpha(juce::uint8(0x33)));
  for (const auto channel : {&juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue}) {
    // One step of difference per channel is allowed for rounding in the blend. Alpha is not
    // compared.
    if (std::abs((over.*channel)() - (expected.*channel)()) > 1)
      return testing::AssertionFailure() << "shaded as " << over.toString() << ", not " << expected.toString();
  }
  return testing::AssertionSuccess();
}

TEST_F(EditorWindowTest, TheShadeShowsOnlyOverABoundStoppedWindowWithoutTheFocus) {
  host_->Select({region_a_});
  Window& window = OpenWindow();
  struct Case {
    const char* name;
    std::int64_t play_state;
    bool shaded;
  };
  for (const Case& c : {Case{"stopped", 0, true}, Case{"playing", 1, false}, Case{"paused", 2, false}}) {
    SCOPED_TRACE(c.name);
    SetPlayState(*a_, c.play_state);
    // The outcome is reduced to a bool because some cases expect no shade. The second call paints
    // again just to supply the message.
    EXPECT_EQ(static_cast<bool>(Shaded(window)), c.shaded) << Shaded(window).message();
  }
  // The loop ends in the paused state, which hides the shade by itself. Going back to stopped
  // leaves the missing track as the only reason for the next result.
  SetPlayState(*a_, 0);
  host_->Select({});
  EXPECT_FALSE(Shaded(window)) << "no track bound";
  EXPECT_FALSE(Shaded(OpenUnhostedWindow())) << "no ARA host";
}

TEST_F(EditorWindowTest, WindowsShareTheLookAndFeelAndTheTooltipWindow) {
  Window& first = OpenWindow();
  // This pointer holds a reference of its own, so the test measures the change in the count
  // instead of a fixed number.
  const juce::SharedResourcePointer<juce::TooltipWindow> tooltip;
  const int held = tooltip.getReferenceCount();
  Window& second = OpenWindow();
  EXPECT_EQ(tooltip.getReferenceCount(), held + 1);
  auto* lookAndFeel = dynamic_cast<LookAndFeel_DW*>(&juce::LookAndFeel::getDefaultLookAndFeel());
  ASSERT_NE(lookAndFeel, nullptr);
  EXPECT_EQ(&first.getLookAndFeel(), lookAndFeel);
  EXPECT_EQ(&second.getLookAndFeel(), lookAndFeel);
  windows_.clear();
  // Once the last window is gone, the default must no longer be the plug-in's own look and feel.
  EXPECT_EQ(dynamic_cast<LookAndFeel_DW*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F(EditorWindowTest, TheLanguageCodeChoosesTheTranslations) {
  struct Case {
    const char* code;
    const char* language;
  };
  // French has no translation of its own here and falls back to English.
  for (const Case& c : {Case{"zh", "Chinese"}, Case{"ja", "Japanese"}, Case{"fr", "English"}, Case{"en", "English"}}) {
    SCOPED_TRACE(c.code);
    Window::ChangeLanguage(c.code);
    // JUCE returns null while no mappings are set, and the next line dereferences the result.
    ASSERT_NE(juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), c.language);
  }
  // A new window, and a change of look and feel, take the display language of the settings.
  Config::GetInstance().SetDisplayLanguage("ja");
  Window& window = OpenWindow();
  EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), "Japanese");
  Config::GetInstance().SetDisplayLanguage("zh");
  // Changing the setting alone is not what the open window reacts to; this notification makes it
  // read the language again.
  window.sendLookAndFeelChange();
  EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), "Chinese");
  // The mappings are global to the process, so English is put back for the tests that follow.
  Window::ChangeLanguage("en");
}

TEST_F(EditorWindowTest, AChangedKeyIsWrittenAloneAndUsedByTheNextWindow) {
  const juce::File keyMap = PluginEditorFrame::KeyMapFile();
  // Alt+P, added to the stop command on top of the keys it already has.
  const juce::KeyPress changed('p', juce::ModifierKeys::altModifier, 0);
  Window& first = OpenWindow();
  first.GetCommandManager().getKeyMappings()->addKeyPress(ApplicationCommandIDs::PLUGIN_STOP, changed);
  DispatchPendingMessages();  // change messages are asynchronous
  ASSERT_TRUE(keyMap.existsAsFile());
  const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(keyMap);
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(xml->getTagName(), "KEYMAPPINGS");
  // A single child element means only the difference from the default keys is stored, not the
  // whole map.
  EXPECT_EQ(xml->getNumChildElements(), 1) << keyMap.loadFileAsString();

  // Opened while the first window is still there, so the new key must have reached the file
  // already.
  Window& second = OpenWindow();
  EXPECT_TRUE(second.GetCommandManager().getKeyMappings()->containsMapping(ApplicationCommandIDs::PLUGIN_STOP, changed));
  windows_.clear();

  // Without the file the defaults come back.
  keyMap.deleteFile();
  // All earlier windows are closed and the file is deleted, so this one can find the key neither
  // in memory nor on disk.
  Window& third = OpenWindow();
  EXPECT_FALSE(third.GetCommandManager().getKeyMappings()->containsMapping(ApplicationCommandIDs::PLUGIN_STOP, changed));
}

TEST_F(EditorWindowTest, AKeyMapThatCannotBeWrittenLeavesNothingBehind) {
  // A folder where the key map belongs: the write fails, and no temporary file stays beside it or in the
  // shared temporary folder.
  const juce::File keyMap = PluginEditorFrame::KeyMapFile();
  ASSERT_TRUE(keyMap.createDirectory().wasOk());
  const juce::File folder = keyMap.getParentDirectory();
  // Counts files and folders together, the blocking folder included, so anything left beside it
  // raises the number.
  const int filesBefore = folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories);
  Window& window = OpenWindow();
  const juce::KeyPress changed('p', juce::ModifierKeys::altModifier, 0);
  window.GetCommandManager().getKeyMappings()->addKeyPress(ApplicationCommandIDs::PLUGIN_STOP, changed);
  DispatchPendingMessages();
  // The failed write must not replace the folder, and the key must go on working in the open
  // window even though it was not saved.
  EXPECT_TRUE(keyMap.isDirectory());
  EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), filesBefore);
  EXPECT_FALSE(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("keymap.xml").exists());
  EXPECT_TRUE(window.GetCommandManager().getKeyMappings()->containsMapping(ApplicationCommandIDs::PLUGIN_STOP, changed));
  // Left in place, the folder would stop later tests from writing their key map.
  keyMap.deleteRecursively();
}

TEST_F(EditorWindowTest, RendersBoundToASmallSong) {
  // The first note covers ticks 1920 to 2880 and the second begins exactly there, so the two
  // labels adjoin without overlapping in time.
  ASSERT_TRUE(SingerOf(*a_).GetScore().note_track_.AddEvent(Note(1920, 960, "la"), nullptr));
  ASSERT_TRUE(SingerOf(*a_).GetScore().note_track_.AddEvent(Note(2880, 480, "li"), nullptr));
  host_->Select({region_a_});
  Window& window = OpenWindow();
  window.setSize(960, 540);
  // Unlike Paint, the snapshot includes the child components. At scale 1.0 one image pixel is one
  // window unit, so the label areas below can be used directly as pixel positions.
  const juce::Image image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
  EXPECT_EQ(image.getWidth(), 960);
  EXPECT_TRUE(WriteSnapshot(image, juce::File(DW_SNAPSHOT_DIR), "vocetta_editor.png").isValid());

  // The song editor fills the window, and both notes are drawn whole inside it, in the note colour.
  EXPECT_EQ(ControllerOf(window).getBounds(), window.getLocalBounds());
  const std::vector<std::unique_ptr<NoteLabel>>& notes = ControllerOf(window).main_panel_->note_editor_.note_labels_;
  ASSERT_EQ(notes.size(), 2u);
  for (const std::unique_ptr<NoteLabel>& note : notes) {
    SCOPED_TRACE(note->getText());
    EXPECT_TRUE(note->isVisible());
    // The label's bounds are relative to its parent, so they are converted to window coordinates
    // before they are compared with the image.
    const juce::Rectangle<int> area = window.getLocalArea(note.get(), note->getLocalBounds());
    EXPECT_FALSE(area.isEmpty());
    EXPECT_TRUE(window.getLocalBounds().contains(area)) << area.toString();
    // Two pixels in from the corner lies within the label, and three past its bottom edge lies on
    // the lane.
    const juce::Colour inside = image.getPixelAt(area.getX() + 2, area.getY() + 2);
    const juce::Colour below = image.getPixelAt(area.getX() + 2, area.getBottom() + 3);
    EXPECT_NE(inside, below) << "the note stands out from the lane";
  }
}

// The document's web service is a loopback server.
class EditorWindowServiceTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    // The base set-up has already made a document with the ordinary settings. It is closed and
    // made again while the file names the loopback server, then the saved text is written back.
    // MakeDocument must therefore stay between the two writes.
    CloseDocument();
    const juce::File settings = Config::GetInstance().GetConfigFile();
    const juce::String saved = settings.loadFileAsString();
    juce::var edited = juce::JSON::parse(saved);
    // Settings that are empty or do not parse to an object give nothing to set a property on, so a
    // new object takes their place.
    if (edited.getDynamicObject() == nullptr) edited = juce::var(new juce::DynamicObject());
    edited.getDynamicObject()->setProperty("server_url", juce::String(server_.Url("/api")));
    ASSERT_TRUE(settings.replaceWithText(juce::JSON::toString(edited)));
    MakeDocument();
    settings.replaceWithText(saved);
    host_->Select({region_a_});
  }

  // The arguments are spliced in without escaping, so they must not contain quotes or backslashes.
  static std::string VersionAnswer(const std::string& version, const std::string& address) {
    return R"({"editor": {"version": ")" + version + R"("}, "download_url": ")" + address + R"("})";
  }

  LoopbackHttpServer server_;
};

TEST_F(EditorWindowServiceTest, OpeningChecksQuietlyAndTheQueryComparesWithThisVersion) {
  // Queued before the window opens, because opening already sends one version request and needs an
  // answer to it.
  server_.Answer(MakeAnswer(200, VersionAnswer("1.12.2.1", "https://a.example/x")));
  Window& window = OpenWindow();
  ASSERT_EQ(server_.Requests().size(), 1u) << "the quiet check at opening";
  PanelController& controller = ControllerOf(window);
  struct Case {
    const char* name;
    HttpAnswer answer;
    bool newer;
  };
  const Case cases[] = {
      {"this version", MakeAnswer(200, VersionAnswer("1.12.2.1", "https://a.example/x")), false},
      {"a newer patch", MakeAnswer(200, VersionAnswer("1.12.3", "https://a.example/x")), true},
      {"an empty version", MakeAnswer(200, VersionAnswer("", "https://a.example/x")), false},
      {"a failed request", MakeAnswer(500), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Answer(c.answer);
    // A newer version must overwrite this value. When the query returns false, the string is not
    // looked at.
    juce::String version = "stale";
    EXPECT_EQ(controller.newer_version_query_(version), c.newer);
    if (!c.newer) continue;
    EXPECT_EQ(version, "1.12.3");
  }
}

TEST_F(EditorWindowServiceTest, TheInstallerDownloadsIntoTheFolderUnderItsFileName) {
  Window& window = OpenWindow();
  const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("installers");
  // The answers are queued in the order the requests arrive: the version with a download address,
  // then that address answering with the location of the file, then the file itself.
  server_.Answer(MakeAnswer(200, VersionAnswer("1.13.0", server_.Url("/address"))));
  server_.Answer(MakeAnswer(200, server_.Url("/files/Setup.run")));
  server_.Answer(MakeAnswer(200, "installer bytes"));
  const std::unique_ptr<juce::URL::DownloadTask> task = ControllerOf(window).installer_download_callback_(folder);
  ASSERT_NE(task, nullptr);
  // The file name comes from the end of the location in the second answer, not from the address in
  // the version answer.
  EXPECT_EQ(task->getTargetLocation(), folder.getChildFile("Setup.run"));
  // When the service answers 404, the callback returns no task, so a caller has to check for null
  // before using the result.
  server_.Answer(MakeAnswer(404));
  server_.Answer(MakeAnswer(404));
  EXPECT_EQ(ControllerOf(window).installer_download_callback_(folder), nullptr);
  folder.deleteRecursively();
}

}  // namespace
}  // namespace dwtest
