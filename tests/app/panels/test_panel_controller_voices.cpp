#include <gtest/gtest.h>

#include <thread>

#include <juce_cryptography/juce_cryptography.h>

#include "app/document/singer_tags.h"
#include "app/services/all_selected_voices_map.h"
#include "tests/app/panels/panel_controller_rig.h"
#include "tests/support/dw_gate.h"
#include "tests/support/dw_loopback_http_server.h"
#include "tests/support/dw_message_pump.h"

namespace {

// The panel controller as the voice control of its track, over a catalogue made here whose voices are installed
// in the song-voice root on demand.
class PanelControllerVoices : public dwtest::PanelControllerTest {
 protected:
  // The base fixture is taken down first and the installed voices are removed after it, so that no
  // test finds voices another one installed.
  void TearDown() override {
    PanelControllerTest::TearDown();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  // The file name and the version together decide the folder: "ann.dat" with version "2.0" lives
  // in ann/2.0 below the voice root. Two records that differ only in version are therefore
  // separate installations.
  static VoiceInformation_V2 Voice(const juce::String& file, const juce::String& version) {
    VoiceInformation_V2 voice;
    voice.name = file;
    voice.version = version;
    voice.dir_info.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
    return voice;
  }
  static juce::File Folder(const VoiceInformation_V2& voice) { return voice.GetVoiceDir(DEFAULT_SONG_VOICE_DIR()); }
  // Any content will do, as the tests that need a load to fail ask for it explicitly. The
  // assertions need a void function and leave just this helper, not the test that called it.
  static void Install(const VoiceInformation_V2& voice) {
    ASSERT_TRUE(Folder(voice).createDirectory());
    ASSERT_TRUE(Folder(voice).getChildFile(voice.name).replaceWithText("voice"));
  }
  // Type 1 is the singing kind the tests use by default; the ChangeVoice test passes 2 for a
  // speaker whose voice must not be selectable. The returned reference lets a test fill in tempo
  // ranges and symbols before it calls Make.
  SpeakerInformation_V2& AddSpeaker(const juce::String& name, std::vector<VoiceInformation_V2> voices,
                                    int type = 1) {
    SpeakerInformation_V2& speaker = speakers_.emplace_back();
    speaker.type = type;
    speaker.name = name;
    speaker.language = "Japanese";
    speaker.voices = std::move(voices);
    return speaker;
  }
  // A voice tree as the track keeps it.
  static juce::ValueTree Tree(const VoiceInformation_V2& voice, const juce::String& speaker = "Ann") {
    return voice.ConvertToValueTree(speaker, "Japanese");
  }
  // The ratios are equal shares of one, so two labels get 0.5 each and four would get 0.25. An
  // empty list never enters the loop, so nothing is divided by zero.
  static juce::ValueTree Styles(std::initializer_list<const char*> labels) {
    juce::ValueTree styles(TAG_EMOTION_LIST);
    for (const char* label : labels) {
      juce::ValueTree style(TAG_EMOTION);
      style.setProperty("Label", label, nullptr);
      style.setProperty("Ratio", 1.0 / static_cast<double>(labels.size()), nullptr);
      styles.appendChild(style, nullptr);
    }
    return styles;
  }
  // A panel without content counts as zero sliders, the same as content without styles.
  int RatioSliders() const {
    GlobalParameterPanel::Content* content = controller_->global_parameter_panel_->GetContent();
    return content == nullptr ? 0 : content->GetNumStyles();
  }
  std::optional<VoiceInformation_V2> Picked() const { return controller_->speaker_selection_box_->GetSelectedVoice(); }
};

TEST_F(PanelControllerVoices, ChangeVoiceLoadsOnlyAnInstalledSingingVoice) {
  const VoiceInformation_V2 talker = Voice("tom.dat", "1.0");
  const VoiceInformation_V2 missing = Voice("ann.dat", "0.5");
  const VoiceInformation_V2 broken = Voice("ann.dat", "1.0");
  const VoiceInformation_V2 good = Voice("ann.dat", "2.0");
  Install(talker);
  Install(broken);
  Install(good);
  AddSpeaker("Tom", {talker}, 2);
  AddSpeaker("Ann", {missing, broken, good});
  struct Case {
    const char* name;
    VoiceInformation_V2 voice;
    bool refuse_load;
    bool changed;
    const char* message;
  };
  // The order matters, because the track is shared by all cases and keeps the voice it was given.
  // The one that succeeds comes last, so those before it can expect a track without a version.
  const Case cases[] = {
      {"held only by a talker", talker, false, false, ""},
      {"not installed", missing, false, false, "Not Selectable: Ann"},
      {"load fails", broken, true, false, "Failed to load voice: Ann"},
      {"installed", good, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelController& controller = Make();
    // Opened on a track without a voice, the editor shows the error the case before left.
    controller.SendMessageToStatusBar(StatusBar::MESSAGE_NONE, "");
    // The refusal applies to the next load alone. It is set after Make, so that nothing done while
    // the controller is built can use it up before ChangeVoice.
    if (c.refuse_load) dwtest::RefuseNextCall("VoiceLoad");
    EXPECT_EQ(controller.ChangeVoice(c.voice), c.changed);
    EXPECT_EQ(StatusText(), c.message);
    // The voice held by a talker is turned down without a word, so the error type is checked only
    // where a text is expected.
    if (*c.message != 0) {
      EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    }
    const juce::ValueTree& voice = singer_->GetVoiceInformation();
    EXPECT_EQ(voice[ATTRIBUTE_VOICE_VERSION].toString(), c.changed ? "2.0" : "");
    if (c.changed) {
      EXPECT_EQ(voice[ATTRIBUTE_CHARACTER_NAME].toString(), "Ann");
    }
  }
}

// Two controllers are used in turn: the first opens on a track that uses version 1.0, the second
// on a track with no voice.
TEST_F(PanelControllerVoices, DeleteVoiceFileKeepsTheVoiceInUseAndRefreshesThePicker) {
  const VoiceInformation_V2 used = Voice("ann.dat", "1.0");
  const VoiceInformation_V2 other = Voice("ann.dat", "2.0");
  Install(used);
  Install(other);
  AddSpeaker("Ann", {used, other});

  singer_->voice_information_ = Tree(used);
  // Deleting the voice the track is singing with is refused silently: the folder stays and the
  // status bar stays empty.
  Make().DeleteVoiceFile(used);
  EXPECT_TRUE(Folder(used).isDirectory());
  EXPECT_EQ(StatusText(), "");

  // Without a voice the refreshed picker asks for the first installed one.
  singer_->voice_information_ = juce::ValueTree();
  PanelController& controller = Make();
  // The picker has to start out empty, or the selection found after the deletion could not be put
  // down to the refresh.
  ASSERT_FALSE(Picked().has_value());
  controller.DeleteVoiceFile(other);
  EXPECT_FALSE(Folder(other).exists());
  EXPECT_TRUE(Folder(used).isDirectory());
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_INFORMATION);
  EXPECT_EQ(StatusText(), "Voice files have been deleted.");
  ASSERT_TRUE(Picked().has_value());
  // Version 2.0 has just been deleted, so 1.0 is the first one still installed. The refresh both
  // shows it in the picker and sets it on the track.
  EXPECT_TRUE(Picked()->Equals(used));
  EXPECT_EQ(singer_->GetVoiceInformation()[ATTRIBUTE_VOICE_VERSION].toString(), "1.0");
}

// Folder paths are made from the name and version of a record, so odd values could point
// elsewhere. Each case must end in an error and leave the files on disk as they were.
TEST_F(PanelControllerVoices, DeleteVoiceFileRemovesNothingOutsideOneVoiceVersionFolder) {
  const juce::File root = DEFAULT_SONG_VOICE_DIR();
  // A neighbour of the voice root with the same version folder layout. If an absolute name were
  // followed, it would lead to an existing folder here, so the refusal cannot be explained by a
  // missing one.
  const juce::File beside = root.getSiblingFile("beside");
  ASSERT_TRUE(beside.getChildFile("1.0").createDirectory());
  ASSERT_TRUE(beside.getChildFile("1.0/keep.dat").replaceWithText("keep"));
  const VoiceInformation_V2 installed = Voice("ann.dat", "1.0");
  Install(installed);
  // A plain file where the version folder should be cannot be removed as a voice.
  ASSERT_TRUE(root.getChildFile("bob").createDirectory());
  ASSERT_TRUE(root.getChildFile("bob/1.0").replaceWithText("not a folder"));
  AddSpeaker("Ann", {installed});
  PanelController& controller = Make();

  struct Case {
    const char* name;
    juce::String file;
    juce::String version;
  };
  // Dropping ".dat" from "...dat" leaves "..", which would climb out of the root. A version of
  // ".." would turn ann/.. into the root itself, and an empty version would mean the ann folder
  // with all its versions.
  const Case cases[] = {
      {"parent version", "ann.dat", ".."},
      {"parent stem", "...dat", "1.0"},
      {"absolute name", beside.getFullPathName() + ".dat", "1.0"},
      {"empty version", "ann.dat", ""},
      {"not a folder", "bob.dat", "1.0"},
      {"missing folder", "ann.dat", "9.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Going back to the information type first means that each case has to raise the error itself
    // and cannot pass on the one left by the case before.
    controller.SendMessageToStatusBar(StatusBar::MESSAGE_INFORMATION, "");
    controller.DeleteVoiceFile(Voice(c.file, c.version));
    EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
    EXPECT_EQ(StatusText(), "Error in deleting voice files.");
  }
  EXPECT_TRUE(Folder(installed).getChildFile("ann.dat").existsAsFile());
  EXPECT_TRUE(root.getChildFile("bob/1.0").existsAsFile());
  EXPECT_TRUE(beside.getChildFile("1.0/keep.dat").existsAsFile());
  // TearDown deletes the voice root alone, and this folder lies next to it.
  beside.deleteRecursively();
}

// The controller passes the question on, and the manager looks the voice up among the listed
// speakers. A voice nobody lists never starts, while a listed one is followed from its start to
// the file on disk.
TEST_F(PanelControllerVoices, DownloadQuestionsReachTheDownloadManagerWithTheCatalogue) {
  VoiceInformation_V2 ann = Voice("ann.dat", "2.0");
  // The MD5 of the very text the server sends below, so the hash in the catalogue matches the
  // downloaded bytes.
  ann.hash = juce::MD5(juce::String("ann voice").toUTF8()).toHexString();
  const VoiceInformation_V2 unlisted = Voice("zed.dat", "1.0");
  AddSpeaker("Ann", {ann});
  dwtest::LoopbackHttpServer files;
  // Holding the answer back keeps the download at its start, so that the running state and the
  // progress of 0 can be read without a race.
  auto hold = std::make_shared<dwtest::Gate>();
  dwtest::HttpAnswer answer = dwtest::MakeAnswer(200, "ann voice");
  answer.hold = hold;
  files.Answer(answer);
  // The address is looked up by file name and version, here "ann.dat" and "2.0".
  service_->addresses["voicefiles/ann.dat/2.0"] = files.Url("/ann.dat");
  PanelController& controller = Make();

  controller.StartDownloadingVoice(unlisted);
  EXPECT_FALSE(controller.IsVoiceDownloading(unlisted)) << "the manager finds no speaker for it";
  controller.StartDownloadingVoice(ann);
  EXPECT_TRUE(controller.IsVoiceDownloading(ann));
  EXPECT_EQ(controller.GetVoiceDownloadProgress(ann), 0);
  hold->Open();
  // The end of the download is reported through the message loop, so waiting without dispatching
  // messages would never see it.
  dwtest::DispatchMessagesUntil([&] { return downloads_->GetLastFinishedVoiceText().isNotEmpty(); });
  EXPECT_FALSE(controller.IsVoiceDownloading(ann));
  EXPECT_EQ(downloads_->GetLastFinishedVoiceText(), "Ann 2.0");
  EXPECT_FALSE(downloads_->HasLastFinishedVoiceFailed());
  EXPECT_EQ((voice_root_.getChildFile("ann/2.0/ann.dat").loadFileAsString()), "ann voice");
}

TEST_F(PanelControllerVoices, VoicesInUseComeFromTheProcessWideMap) {
  // A SharedResourcePointer shares one object among all its holders in the process. The entry set
  // through this one is therefore visible to the controller, which is never handed the map.
  const juce::SharedResourcePointer<AllSelectedVoicesMap> voices;
  const juce::Uuid other;
  const juce::File file = DEFAULT_SONG_VOICE_DIR().getChildFile("bob/1.0/bob.dat");
  voices->SetVoice(other, file);
  const std::map<juce::Uuid, juce::File> inUse = Make().GetAllSelectedVoicesMap();
  // The returned map is a copy, so it still has the entry after the removal. Removing it before
  // the first assertion keeps a failure from leaving the entry behind for other tests.
  voices->RemoveVoice(other);
  ASSERT_EQ(inUse.count(other), 1u);
  EXPECT_EQ(inUse.at(other), file);
}

// The same voice is listed by two speakers with different tempo ranges, 60 to 120 and 90 to 150,
// which shows whose data is taken when both match.
TEST_F(PanelControllerVoices, VoiceChangedShowsTheCatalogueSpeakersRangesAndSymbols) {
  const VoiceInformation_V2 shared = Voice("ann.dat", "1.0");
  SpeakerInformation_V2& first = AddSpeaker("Ann", {shared});
  first.lower_bpm = 60;
  first.upper_bpm = 120;
  SpeakerInformation_V2& second = AddSpeaker("Ann too", {shared});
  second.lower_bpm = 90;
  second.upper_bpm = 150;
  SpecialSymbolInformation whisper;
  whisper.name = "Whisper";
  whisper.symbols.add("wh");
  // The symbol goes into the second speaker's own copy and not into the voice the tree is made
  // from. Finding it later proves that symbols are read from the catalogue and not from the tree.
  second.voices.back().special_symbols.push_back(whisper);
  PanelController& controller = Make();
  controller.GlobalInterpolationRatioChanged(Styles({"Normal", "Soft"}));
  ASSERT_EQ(RatioSliders(), 2);

  ASSERT_EQ(controller.lyric_editor_->GetPerSyllableButton().getButtonText(), "One note per character");
  // The language is switched behind the controller's back, so the new button text can come only
  // from the VoiceChanged call that follows.
  singer_->voice_language_id_ = SingerConstants::ENGLISH;
  controller.VoiceChanged(Tree(shared), Styles({"Normal", "Soft", "Strong"}));
  EXPECT_EQ(controller.recommended_tempo_range_, juce::Range<int>(90, 150)) << "the later speaker wins";
  EXPECT_EQ(controller.main_panel_->symbol_panel_.recommendedTempoMin, 90);
  EXPECT_EQ(controller.main_panel_->symbol_panel_.recommendedTempoMax, 150);
  ASSERT_EQ(controller.special_symbols_.size(), 1u);
  EXPECT_EQ(controller.special_symbols_[0].name, "Whisper");
  EXPECT_EQ(controller.main_panel_->note_editor_.voice_symbols_.size(), 1u);
  ASSERT_TRUE(Picked().has_value());
  EXPECT_TRUE(Picked()->Equals(shared));
  EXPECT_EQ(controller.lyric_editor_->GetPerSyllableButton().getButtonText(), "One note with one syllable");
  EXPECT_EQ(RatioSliders(), 3);

  // A tree no speaker lists resets everything but leaves the ratio panel alone.
  controller.VoiceChanged(Tree(Voice("zed.dat", "1.0")), Styles({"Only"}));
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "Unavailable voice has been selected.");
  EXPECT_EQ(controller.recommended_tempo_range_, juce::Range<int>());
  EXPECT_EQ(controller.main_panel_->symbol_panel_.recommendedTempoMax, 0);
  EXPECT_TRUE(controller.special_symbols_.empty());
  EXPECT_TRUE(controller.main_panel_->note_editor_.voice_symbols_.empty());
  EXPECT_FALSE(Picked().has_value());
  // The list passed in had one style. Three sliders remain, so the call returned without touching
  // the panel.
  EXPECT_EQ(RatioSliders(), 3);
}

TEST_F(PanelControllerVoices, VoiceCheckFromAnotherThreadShowsTheSpinnerAndRemembersAPassedVoice) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0");
  AddSpeaker("Ann", {ann});
  juce::ValueTree voice = Tree(ann);
  // The conversion may have added symbol lists of its own. They are removed until none is found,
  // so the two added below are the only ones.
  while (voice.getChildWithName(TAG_SPECIAL_SYMBOL).isValid())
    voice.removeChild(voice.getChildWithName(TAG_SPECIAL_SYMBOL), nullptr);
  juce::ValueTree firstSymbols(TAG_SPECIAL_SYMBOL);
  firstSymbols.setProperty("Name", "first", nullptr);
  juce::ValueTree secondSymbols(TAG_SPECIAL_SYMBOL);
  secondSymbols.setProperty("Name", "second", nullptr);
  voice.appendChild(firstSymbols, nullptr);
  voice.appendChild(secondSymbols, nullptr);
  singer_->voice_information_ = voice;
  // Clearing the remembered voice first means that a valid one found later must have been stored
  // by this check.
  Config::GetInstance().SetLastSelectedVoiceInformation(juce::ValueTree());
  PanelController& controller = Make();
  // Joining before returning means that the call itself is over, while whatever it posted is still
  // waiting in the queue. That lets a test look at the state before and after the dispatch.
  const auto fromCheckThread = [&](const std::function<void()>& call) {
    std::thread check(call);
    check.join();
  };

  fromCheckThread([&] { controller.VoiceHashCheckStarted(); });
  EXPECT_FALSE(controller.loading_spinner_.isVisible()) << "only the posted call touches the controller";
  dwtest::DispatchPendingMessages();
  EXPECT_TRUE(controller.loading_spinner_.isVisible());

  fromCheckThread([&] { controller.VoiceHashCheckCompleted(true); });
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(controller.loading_spinner_.isVisible());
  const juce::ValueTree remembered = Config::GetInstance().GetLastSelectedVoiceInformation();
  ASSERT_TRUE(remembered.isValid());
  EXPECT_EQ(remembered[ATTRIBUTE_VOICE_VERSION].toString(), "1.0");
  const auto symbolLists = [](const juce::ValueTree& tree) {
    juce::StringArray names;
    for (const juce::ValueTree& child : tree)
      if (child.hasType(TAG_SPECIAL_SYMBOL)) names.add(child["Name"].toString());
    return names;
  };
  // Of the two symbol lists, the remembered tree keeps the last. ValueTree objects share their
  // data when copied, so dropping a list from anything but a deep copy would take it from the
  // track as well, which the next check rules out.
  EXPECT_EQ(symbolLists(remembered), juce::StringArray("second"));
  EXPECT_EQ(symbolLists(singer_->GetVoiceInformation()), juce::StringArray("first", "second"))
      << "the track's own tree keeps both";
}

TEST_F(PanelControllerVoices, FailedVoiceCheckEmptiesThePickerAndRemembersNothing) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0");
  AddSpeaker("Ann", {ann});
  singer_->voice_information_ = Tree(ann);
  Config::GetInstance().SetLastSelectedVoiceInformation(juce::ValueTree());
  PanelController& controller = Make();
  controller.GlobalInterpolationRatioChanged(Styles({"Normal", "Soft"}));
  ASSERT_TRUE(Picked().has_value());
  // No start was reported in this test, so the spinner is shown by hand; otherwise finding it
  // hidden at the end would prove nothing.
  controller.loading_spinner_.setVisible(true);

  std::thread check([&] { controller.VoiceHashCheckCompleted(false); });
  check.join();
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(controller.loading_spinner_.isVisible());
  EXPECT_FALSE(Picked().has_value());
  EXPECT_EQ(RatioSliders(), 0);
  EXPECT_EQ(StatusType(), StatusBar::MESSAGE_ERROR);
  EXPECT_EQ(StatusText(), "Failed to load selected voice.");
  EXPECT_FALSE(Config::GetInstance().GetLastSelectedVoiceInformation().isValid());
}

// Both reports are queued while the controller lives and dispatched once it is gone, so the posted
// calls have to notice that their target no longer exists.
TEST_F(PanelControllerVoices, CheckResultsAfterTheControllerIsGoneDoNothing) {
  const VoiceInformation_V2 ann = Voice("ann.dat", "1.0");
  AddSpeaker("Ann", {ann});
  singer_->voice_information_ = Tree(ann);
  Config::GetInstance().SetLastSelectedVoiceInformation(juce::ValueTree());
  PanelController& controller = Make();
  std::thread check([&] {
    controller.VoiceHashCheckStarted();
    controller.VoiceHashCheckCompleted(true);
  });
  // The thread calls straight into the controller, so it has to be finished before the controller
  // is destroyed.
  check.join();
  controller_->setLookAndFeel(nullptr);
  controller_.reset();
  dwtest::DispatchPendingMessages();
  EXPECT_FALSE(Config::GetInstance().GetLastSelectedVoiceInformation().isValid());
}

}  // namespace
