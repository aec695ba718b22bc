/*
 * Checks what AddStateInformation writes into a plugin state tree from the fields of a wrapper.
 * The tests set those fields directly, call it on a fresh or partly filled root, and then look up
 * the written elements by tag. They cover which elements are replaced or kept, the order of
 * children, the type of each checked property, and what is left out because it equals the engine's
 * own value or was not edited. Several tests also check that the wrapper's live data is not
 * altered by a save.
 */
#include <cmath>

#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {


std::vector<juce::String> ChildTypes(const juce::ValueTree& tree) {
  std::vector<juce::String> types;
  for (const juce::ValueTree& child : tree) types.push_back(child.getType().toString());
  return types;
}

juce::ValueTree VocoderList(const char* file) {
  juce::ValueTree list(TAG_NEURAL_VOCODER_LIST);
  juce::ValueTree vocoder(TAG_NEURAL_VOCOEDER_INFORMATION);
  vocoder.setProperty(ATTRIBUTE_NV_FILE_NAME, file, nullptr);
  vocoder.setProperty(ATTRIBUTE_NV_HASH, "h", nullptr);
  vocoder.setProperty(ATTRIBUTE_NV_LIB_FILE_NAME, "lib.so", nullptr);
  vocoder.setProperty(ATTRIBUTE_NV_LIB_HASH, "lh", nullptr);
  list.appendChild(vocoder, nullptr);
  return list;
}

juce::ValueTree VoiceRecord() {
  juce::ValueTree voice(TAG_VOICE_INFORMATION);
  voice.setProperty(ATTRIBUTE_VOICE_FILE_NAME, "singer.voice", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_VERSION, "1.0.0", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_HASH, "vh", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, "model.so", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_LIB_HASH, "mh", nullptr);
  voice.appendChild(VocoderList("first.nv"), nullptr);
  voice.appendChild(VocoderList("second.nv"), nullptr);
  return voice;
}

using TrackState = WrapperTest;

// The state is written twice into the same root. A second write that appended instead of replacing
// would leave two of each wrapper element, while the foreign SongEditor element has to survive
// both writes at its place in front.
TEST_F(TrackState, RewritingReplacesTheWrappersElementsAndKeepsOthers) {
  TestWrapper wrapper(reporter_);
  wrapper.voice_information_ = VoiceRecord();
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.appendChild(juce::ValueTree("SongEditor"), nullptr);
  wrapper.AddStateInformation(state, true);
  wrapper.AddStateInformation(state, true);
  EXPECT_EQ(ChildTypes(state), (std::vector<juce::String>{"SongEditor", "VoiceInformation", "GlobalParameters", "Song",
                                                          "Parameter", "SignerConfig"}));

  // The saved voice keeps its file name and version but loses the three properties looped over
  // below, and the record in its first vocoder list shrinks from four properties to its file name.
  const juce::ValueTree voice = state.getChildWithName(TAG_VOICE_INFORMATION);
  EXPECT_EQ(voice[ATTRIBUTE_VOICE_FILE_NAME].toString(), "singer.voice");
  EXPECT_EQ(voice[ATTRIBUTE_VOICE_VERSION].toString(), "1.0.0");
  for (const juce::Identifier& gone : {ATTRIBUTE_VOICE_HASH, ATTRIBUTE_VOICE_LIB_FILE_NAME, ATTRIBUTE_VOICE_LIB_HASH}) {
    EXPECT_FALSE(voice.hasProperty(gone)) << gone.toString();
  }
  const juce::ValueTree first = voice.getChild(0).getChild(0);
  EXPECT_EQ(first[ATTRIBUTE_NV_FILE_NAME].toString(), "first.nv");
  EXPECT_EQ(first.getNumProperties(), 1);
  EXPECT_EQ(voice.getChild(1).getChild(0).getNumProperties(), 4);  // only the first list is stripped
  // A ValueTree is a handle to shared data, so stripping the record without copying it first would
  // also take the hash from the wrapper's live voice.
  EXPECT_TRUE(wrapper.voice_information_.hasProperty(ATTRIBUTE_VOICE_HASH));

  const juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
  // The shift is written as a double even though nothing set it here. With no timing and no edited
  // curve the element has no children.
  EXPECT_TRUE(parameter[ATTRIBUTE_VOCODER_LOGF0].isDouble());
  EXPECT_EQ(parameter.getNumChildren(), 0);
}

TEST_F(TrackState, TheVoiceRecordsListsSaveInOneOrderHoweverTheRecordHoldsThem) {
  // The catalogue's record, and the same record after a restore moved its lists to the end.
  juce::ValueTree emotions(TAG_EMOTION_LIST);
  emotions.appendChild(juce::ValueTree(TAG_EMOTION).setProperty(ATTRIBUTE_LABEL, "Normal", nullptr), nullptr);
  juce::ValueTree symbols(TAG_SPECIAL_SYMBOL);
  symbols.setProperty("Breath", "br", nullptr);
  juce::ValueTree catalogued(TAG_VOICE_INFORMATION);
  catalogued.setProperty(ATTRIBUTE_VOICE_FILE_NAME, "singer.voice", nullptr);
  for (const juce::ValueTree& child : {VocoderList("first.nv"), symbols, emotions})
    catalogued.appendChild(child.createCopy(), nullptr);
  juce::ValueTree restored = catalogued.createCopy();
  // The order starts as vocoders, symbols, emotions. The first move gives emotions, vocoders,
  // symbols, and the second gives emotions, symbols, vocoders.
  restored.moveChild(2, 0, nullptr);
  restored.moveChild(1, 2, nullptr);
  ASSERT_EQ(ChildTypes(restored), (std::vector<juce::String>{"EmotionList", "SpecialSymbol", "NeuralVocoderList"}));

  const auto saved = [this](const juce::ValueTree& record) {
    TestWrapper wrapper(reporter_);
    wrapper.voice_information_ = record;
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    wrapper.AddStateInformation(state, false);
    juce::MemoryOutputStream bytes;
    state.writeToStream(bytes);
    // The child types make a wrong order readable in a failure, while the bytes of the whole state
    // also catch differences that the types do not show.
    return std::make_pair(ChildTypes(state.getChildWithName(TAG_VOICE_INFORMATION)), bytes.getMemoryBlock());
  };
  const auto first = saved(catalogued);
  EXPECT_EQ(first.first, (std::vector<juce::String>{"NeuralVocoderList", "SpecialSymbol", "EmotionList"}));
  EXPECT_EQ(saved(restored), first);
  // The wrapper shares the tree of the record it is given, so saving the first record again shows
  // that the earlier save left nothing behind in it that changes the output.
  EXPECT_EQ(saved(catalogued), first);
}

TEST_F(TrackState, WithoutAVoiceAnOlderRecordStays) {
  TestWrapper wrapper(reporter_);
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  juce::ValueTree old(TAG_VOICE_INFORMATION);
  old.setProperty(ATTRIBUTE_VOICE_FILE_NAME, "old.voice", nullptr);
  state.appendChild(old, nullptr);
  // This wrapper was given no voice, so it has nothing to put in place of the record already in
  // the state. That record stays first and the other elements follow it.
  wrapper.AddStateInformation(state, false);
  EXPECT_EQ(ChildTypes(state), (std::vector<juce::String>{"VoiceInformation", "GlobalParameters", "Song", "Parameter",
                                                          "SignerConfig"}));
  EXPECT_EQ(state.getChild(0)[ATTRIBUTE_VOICE_FILE_NAME].toString(), "old.voice");
}

TEST_F(TrackState, SongCopiesGetTheirPastAnalysedPhonemes) {
  TestWrapper wrapper(reporter_);
  juce::ValueTree fresh = Note(3840, 480, "la");
  fresh.setProperty(ATTRIBUTE_DEFAULT_PHONEME, "l,a", nullptr);
  juce::ValueTree earlier = Note(4320, 480, "li");
  earlier.setProperty(ATTRIBUTE_DEFAULT_PHONEME, "l,i", nullptr);
  earlier.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "x", nullptr);
  // The note at 4320 is added before the one at 3840, so the saved score can pass the clock check
  // below only if the notes are ordered by clock and not by insertion.
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(earlier, nullptr));
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(fresh, nullptr));
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  wrapper.AddStateInformation(state, false);

  const juce::ValueTree song = state.getChildWithName(TAG_SONG);
  EXPECT_EQ(ChildTypes(song), (std::vector<juce::String>{"Tempo", "Beat", "Score"}));
  const juce::ValueTree score = song.getChildWithName(TAG_SCORE);
  std::vector<juce::String> past;
  int clock = -1;
  for (const juce::ValueTree& element : score) {
    EXPECT_GE(ClockOf(element), clock);
    clock = ClockOf(element);
    if (element.hasType(TAG_NOTE)) past.push_back(element[ATTRIBUTE_PAST_ANALYZED_PHONEME].toString());
  }
  // The note at 3840 had no past phonemes and takes its default "l,a". The note at 4320 already
  // had "x" and keeps it, although its default is "l,i".
  EXPECT_EQ(past, (std::vector<juce::String>{"l,a", "x"}));
  // The past phonemes are filled in on the saved copy, so the live note at 3840 must still lack
  // them.
  EXPECT_FALSE(wrapper.GetScore().note_track_.events_.getChild(0).hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
}

TEST_F(TrackState, NamesTheFreezeFileOnlyWhenAskedAndFrozen) {
  struct Case {
    const char* name;
    bool withSnapshot;
    const char* hash;
    bool written;
  };
  const Case cases[] = {{"asked, frozen", true, "0123", true},
                        {"not asked, frozen", false, "0123", false},
                        {"asked, not frozen", true, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWrapper wrapper(reporter_);
    wrapper.freeze_file_hash_ = c.hash;
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    wrapper.AddStateInformation(state, c.withSnapshot);
    const juce::ValueTree config = state.getChildWithName(TAG_SINGER_CONFIG);
    ASSERT_TRUE(config.isValid());
    EXPECT_EQ(config.hasProperty(ATTRIBUTE_SNAPSHOT), c.written);
    if (c.written) {
      // The hash has to stay a string: read as a number, "0123" would lose its leading zero.
      EXPECT_TRUE(config[ATTRIBUTE_SNAPSHOT].isString());
      EXPECT_EQ(config[ATTRIBUTE_SNAPSHOT].toString(), c.hash);
    }
  }
}

TEST_F(TrackState, WritesTheTimingThatDiffersFromTheEnginesOnly) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<double> timing;
    std::vector<double> reference;
    std::vector<std::pair<int, double>> data;  // index (-1: none) and value
  };
  // In the first case index 0 is equal and skipped, and 2.5 against 2 starts a run at index 1. The
  // NaN at index 2 continues that run and so has no index. Index 3 is equal and ends the run, so 6
  // against 5 names index 4. NaN compares unequal even to NaN, which is why the second case is
  // written.
  const Case cases[] = {
      {"runs and NaN", {1, 2.5, nan, 4, 6}, {1, 2, 3, 4, 5}, {{1, 2.5}, {-1, nan}, {4, 6}}},
      {"NaN on both sides differs", {nan}, {nan}, {{0, nan}}},
      {"equal", {1, 2}, {1, 2}, {}},
      {"sizes differ", {1, 3}, {1, 2, 3}, {}},
      {"no timing", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWrapper wrapper(reporter_);
    wrapper.elapsed_time_ = c.timing;
    wrapper.default_elapsed_time_ = c.reference;
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    wrapper.AddStateInformation(state, false);
    const juce::ValueTree timing = state.getChildWithName(TAG_PARAMETER).getChildWithName(TAG_TIMING);
    // With nothing to write there is no timing element at all, not an empty one. Lists of
    // different sizes cannot be compared index by index and also give none.
    ASSERT_EQ(timing.isValid(), !c.data.empty());
    if (!timing.isValid()) continue;
    EXPECT_TRUE(timing[ATTRIBUTE_LENGTH].isInt());
    // The length counts the whole timing and not the written entries: the first case has length 5
    // but three children.
    EXPECT_EQ(static_cast<int>(timing[ATTRIBUTE_LENGTH]), static_cast<int>(c.timing.size()));
    ASSERT_EQ(timing.getNumChildren(), static_cast<int>(c.data.size()));
    for (size_t i = 0; i < c.data.size(); ++i) {
      const juce::ValueTree data = timing.getChild(static_cast<int>(i));
      EXPECT_EQ(data.hasProperty(ATTRIBUTE_INDEX), c.data[i].first >= 0);
      if (c.data[i].first >= 0) {
        EXPECT_TRUE(data[ATTRIBUTE_INDEX].isInt());
        EXPECT_EQ(static_cast<int>(data[ATTRIBUTE_INDEX]), c.data[i].first);
      }
      ASSERT_TRUE(data[ATTRIBUTE_VALUE].isDouble());
      const double value = data[ATTRIBUTE_VALUE];
      // NaN is not equal to itself, so a NaN that was read back needs its own test.
      EXPECT_TRUE(value == c.data[i].second || (std::isnan(value) && std::isnan(c.data[i].second)));
    }
  }
}

TEST_F(TrackState, WritesEachEditedCurveInBothFormsInTableOrder) {
  TestWrapper wrapper(reporter_);
  // The curves are filled in with index 5 before index 0, yet the elements are expected in index
  // order.
  wrapper.frame_parameter_changes_[5] = {X, 0.25, 0.25};  // Husky
  wrapper.frame_parameter_changes_[0] = {1, 1, 1, 1};     // C0
  wrapper.frame_parameter_changes_[1] = {X, X};           // LogF0: untouched
  wrapper.vocoder_log_f0_shift_ = 0.5;
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  wrapper.AddStateInformation(state, false);
  const juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
  // An edited curve gives two elements, one in 5 ms frames and one in coarse ticks, side by side.
  // The untouched curve gives neither, so two edited curves make four children.
  EXPECT_EQ(ChildTypes(parameter), (std::vector<juce::String>{"C0", "C0CTick", "Husky", "HuskyCTick"}));
  EXPECT_EQ(static_cast<double>(parameter[ATTRIBUTE_VOCODER_LOGF0]), 0.5);

  // The 5 ms form holds the curve resampled from coarse ticks at 120 bpm: ticks 0..30 are frames 0..3.
  std::vector<double> frames;
  // A quarter of 960 ticks lasts 0.5 s at 120 bpm, so the last of the four coarse ticks, tick 30,
  // lies at about 15.6 ms. Frame 3 at 15 ms is the last one the curve reaches.
  SingerParameterFormatter::LoadFrameParameterChanges(parameter.getChildWithName(TAG_C0), frames);
  EXPECT_EQ(frames, (std::vector<double>{1, 1, 1, 1}));
  std::vector<double> ticks;
  SingerParameterFormatter::LoadFrameParameterChanges(parameter.getChildWithName(TAG_HUSKY_CTICK), ticks);
  // The coarse tick form is not resampled, so it has to read back as exactly the curve the wrapper
  // holds.
  EXPECT_EQ(ticks, wrapper.frame_parameter_changes_[5]);
}

}  // namespace
}  // namespace dwtest
