/*
 * Tests the path of a singing voice from JSON catalogue entry to speaker and voice records, from
 * there to a ValueTree, and from a stored tree or an installed folder back to a record. Small
 * builders fill in just the fields a test cares about, and text helpers flatten a tree or record
 * into one string so that a single comparison covers order, presence and values. Table-driven
 * tests name each row through SCOPED_TRACE, which shows the failing row in the output. Tests that
 * touch folders build them in a temporary directory; the shipped-voice test reads the root the
 * build supplies.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <optional>
#include <juce_cryptography/juce_cryptography.h>

#include "app/document/singer_tags.h"
#include "app/services/voice_catalogue.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Uses EXPECT because gtest's fatal assertions need a function that returns void. Broken JSON in a
// test therefore fails with its text printed, and the test still runs on.
juce::var Json(const std::string& text) {
  juce::var parsed;
  EXPECT_TRUE(juce::JSON::parse(juce::String::fromUTF8(text.c_str()), parsed).wasOk()) << text;
  return parsed;
}

// Lists property names in stored order, then child types in angle brackets. Comparing the whole
// string also catches an extra or misplaced member, which separate lookups would not.
juce::String Names(const juce::ValueTree& tree) {
  juce::StringArray names;
  for (int i = 0; i < tree.getNumProperties(); ++i) names.add(tree.getPropertyName(i).toString());
  for (const juce::ValueTree& child : tree) names.add("<" + child.getType().toString() + ">");
  return names.joinIntoString(" ");
}

// An empty array gives "[]", while a missing property or plain text gives "not an array", so the
// two outcomes cannot be confused.
juce::String Texts(const juce::var& array) {
  juce::StringArray texts;
  if (const juce::Array<juce::var>* elements = array.getArray())
    for (const juce::var& element : *elements) texts.add(element.toString());
  return array.isArray() ? "[" + texts.joinIntoString(",") + "]" : "not an array";
}

// Leaves the hashes, lists and roots at their defaults. A test that needs files on disk has to set
// dir_info itself.
VoiceInformation_V2 Voice(const char* name, const char* version, const char* library = "") {
  VoiceInformation_V2 voice;
  voice.name = name;
  voice.version = version;
  voice.library_name = library;
  return voice;
}

SpecialSymbolInformation Group(const char* name, juce::StringArray symbols) {
  SpecialSymbolInformation group;
  group.name = name;
  group.symbols = symbols;
  return group;
}

SpeakerInformation_V2 Speaker(int type, const char* name, const char* language,
                              std::vector<VoiceInformation_V2> voices) {
  SpeakerInformation_V2 speaker;
  speaker.type = type;
  speaker.name = name;
  speaker.language = language;
  speaker.voices = std::move(voices);
  return speaker;
}

}  // namespace

// Pins the full shape of a converted voice. Names and order are both compared, so adding or moving
// a property in the conversion means updating these strings.
TEST(VoiceInformationTree, HoldsEightPropertiesAndThreeChildrenInOrder) {
  const juce::ValueTree bare = VoiceInformation_V2().ConvertToValueTree("", "");
  EXPECT_EQ(Names(bare),
            "CharacterName VoiceFileName VoiceLibFileName Language VoiceVersion VoiceHash VoiceLibHash "
            "ActiveAfterThisVersion <NeuralVocoderList> <SpecialSymbol> <EmotionList>");
  // Child counts are never negative, so a zero sum proves that the vocoder list and the emotion
  // list are both present and empty.
  EXPECT_EQ(bare.getChild(0).getNumChildren() + bare.getChild(2).getNumChildren(), 0);

  VoiceInformation_V2 voice = Voice("ann.bin", "1.0", "ann.so");
  voice.hash = "h";
  voice.library_hash = "lh";
  voice.active_after_this_version = "2.0";
  VocoderInformation_V2 vocoder;
  vocoder.name = "nv.bin";
  vocoder.label = "Clear";
  voice.vocoders = {vocoder};
  const juce::ValueTree tree = voice.ConvertToValueTree("Ann", "ja_JP");
  EXPECT_EQ(tree.getType(), TAG_VOICE_INFORMATION);
  EXPECT_EQ(tree[ATTRIBUTE_CHARACTER_NAME].toString() + "|" + tree[ATTRIBUTE_LANGUAGE].toString() + "|" +
                tree[ATTRIBUTE_VOICE_LIB_FILE_NAME].toString() + "|" + tree[ATTRIBUTE_VOICE_HASH].toString() + "|" +
                tree[ATTRIBUTE_VOICE_LIB_HASH].toString() + "|" + tree[ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION].toString(),
            "Ann|ja_JP|ann.so|h|lh|2.0");
  // The first child is the vocoder list, and its first child is the node made from the one vocoder
  // above.
  const juce::ValueTree vocoderNode = tree.getChild(0).getChild(0);
  EXPECT_EQ(Names(vocoderNode), "NVFileName NVLibFileName NVVersion NVHash NVLibHash NVLabel");
  EXPECT_EQ(vocoderNode[ATTRIBUTE_NV_LABEL].toString(), "Clear");
}

// Emotions and colours are matched by index, and the emotions set the count. With two emotions, a
// third colour is dropped; with one colour, the second emotion gets no colour property at all.
TEST(VoiceInformationTree, PairsEmotionsWithColoursByPosition) {
  struct Case {
    const char* name;
    juce::StringArray colours;
    const char* expected;
  };
  const Case cases[] = {
      {"one colour for two", {"#f00"}, "happy:#f00 sad:-"},
      {"three colours for two", {"#f00", "#0f0", "#00f"}, "happy:#f00 sad:#0f0"},
      {"none", {}, "happy:- sad:-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceInformation_V2 voice;
    voice.emotions = {"happy", "sad"};
    voice.emotion_colors = c.colours;
    juce::StringArray emotions;
    // The dash marks an absent property. A colour written as empty text would print as "sad:" and
    // fail the comparison.
    for (const juce::ValueTree& emotion : voice.ConvertToValueTree("", "").getChildWithName(TAG_EMOTION_LIST))
      emotions.add(emotion[ATTRIBUTE_LABEL].toString() + ":" +
                   (emotion.hasProperty(ATTRIBUTE_COLOR) ? emotion[ATTRIBUTE_COLOR].toString() : "-"));
    EXPECT_EQ(emotions.joinIntoString(" "), c.expected);
  }
}

// A group becomes a property only when its name equals a table label letter for letter. "pitch
// flip up" and "Yodel" match no label and leave nothing behind.
TEST(VoiceInformationTree, NamesSymbolGroupsByTheirExactLabel) {
  VoiceInformation_V2 voice;
  // The first and last groups share a label. The later one replaces the value, but the property
  // keeps the position it got first, so PitchFlipUp still comes before Breathy.
  voice.special_symbols = {Group("Pitch flip up", {"a", "b"}), Group("Breathy", {"x"}), Group("pitch flip up", {"c"}),
                           Group("Yodel", {"y"}), Group("Pitch flip up", {"d"})};
  const juce::ValueTree symbols = voice.ConvertToValueTree("", "").getChildWithName(TAG_SPECIAL_SYMBOL);
  EXPECT_EQ(Names(symbols), "SpecialSymbolPitchFlipUp SpecialSymbolBreathy");
  EXPECT_EQ(Texts(symbols[ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP]), "[d]");  // the later group, in place

  voice.special_symbols = {Group("Pitch flip up", {"a", "b"})};
  EXPECT_EQ(Texts(voice.ConvertToValueTree("", "").getChildWithName(TAG_SPECIAL_SYMBOL)
                      [ATTRIBUTE_SPECIAL_SYMBOL_PITCH_FLIP_UP]),
            "[a,b]");
}

// Covers the step that swaps the platform-dependent part of an existing tree for that of a local
// voice: library name, both hashes, version limit, vocoders and symbols. The other properties and
// the emotion list are left as they were.
TEST(VoiceInformationTree, PlatformPartIsRewrittenAndItsChildrenComeLast) {
  VoiceInformation_V2 local = Voice("ann.bin", "1.0", "ann.so");
  local.hash = "local";
  local.special_symbols = {Group("Soft", {"s"})};
  VocoderInformation_V2 vocoder;
  vocoder.name = "local.nv";
  local.vocoders = {vocoder};

  // This tree starts with only a name, an old hash and an emotion list. VoiceHash keeps its second
  // place with a new value, the three missing properties go to the end, and the two lists follow
  // the emotions. No language or voice file name is added.
  juce::ValueTree bare(TAG_VOICE_INFORMATION);
  bare.setProperty(ATTRIBUTE_CHARACTER_NAME, "Ann", nullptr);
  bare.setProperty(ATTRIBUTE_VOICE_HASH, "old", nullptr);
  bare.appendChild(juce::ValueTree(TAG_EMOTION_LIST), nullptr);
  local.AppendOSSpecificInformation(bare);
  EXPECT_EQ(Names(bare),
            "CharacterName VoiceHash VoiceLibFileName VoiceLibHash ActiveAfterThisVersion <EmotionList> "
            "<NeuralVocoderList> <SpecialSymbol>");
  EXPECT_EQ(bare[ATTRIBUTE_VOICE_HASH].toString(), "local");

  VoiceInformation_V2 other = Voice("ann.bin", "1.0", "ann.dll");
  other.hash = "other";
  juce::ValueTree full = other.ConvertToValueTree("Ann", "en_US");
  // The marked second vocoder list shows which one gets replaced. The children start as vocoders,
  // symbols, emotions, marked vocoders. Removing the first vocoder and symbol lists leaves
  // emotions and the marked list, and the new lists are appended, so the indexes checked below are
  // 1 for the marked one, 2 for the local vocoders and 3 for the symbols.
  full.appendChild(juce::ValueTree(TAG_NEURAL_VOCODER_LIST).setProperty("Second", 1, nullptr), nullptr);
  local.AppendOSSpecificInformation(full);
  EXPECT_EQ(Names(full),
            "CharacterName VoiceFileName VoiceLibFileName Language VoiceVersion VoiceHash VoiceLibHash "
            "ActiveAfterThisVersion <EmotionList> <NeuralVocoderList> <NeuralVocoderList> <SpecialSymbol>");
  EXPECT_TRUE(full.getChild(1).hasProperty("Second"));  // only the first of each is replaced
  EXPECT_EQ(full.getChild(2).getChild(0)[ATTRIBUTE_NV_FILE_NAME].toString(), "local.nv");
  EXPECT_EQ(full[ATTRIBUTE_VOICE_LIB_FILE_NAME].toString(), "ann.so");
  EXPECT_EQ(Texts(full.getChild(3)[ATTRIBUTE_SPECIAL_SYMBOL_SOFT]), "[s]");
}

// An XML attribute holds text, so a symbol array does not come back from saved XML as an array.
// Reshaping restores it from the catalogue record, which is why a loaded tree has to go through
// that step before its symbols are read.
TEST(VoiceInformationTree, ASavedTreeIsWholeAgainAfterReshaping) {
  VoiceInformation_V2 voice = Voice("ann.bin", "1.0");
  voice.hash = "h";
  voice.special_symbols = {Group("Whisper", {"w1", "w2"})};
  voice.emotions = {"calm"};
  // The roots are empty on purpose: reshaping matches against the records and needs no installed
  // files.
  VoiceCatalogue catalogue({});
  catalogue.speakers = {Speaker(1, "Ann", "en_US", {voice})};

  const juce::String saved = voice.ConvertToValueTree("Ann", "en_US").toXmlString();
  juce::ValueTree restored = juce::ValueTree::fromXml(saved);
  ASSERT_TRUE(VoiceCatalogue::IsVoiceInformationValid(restored));
  // The name, the language and kind 1 must all agree with the speaker added above, or the result
  // would be an invalid tree.
  const juce::ValueTree reshaped = catalogue.ReshapeVoiceInformation(restored, 1);
  ASSERT_TRUE(reshaped.isValid());
  EXPECT_EQ(Texts(reshaped.getChildWithName(TAG_SPECIAL_SYMBOL)[ATTRIBUTE_SPECIAL_SYMBOL_WHISPER]), "[w1,w2]");
  EXPECT_EQ(reshaped.getChildWithName(TAG_EMOTION_LIST).getChild(0)[ATTRIBUTE_LABEL].toString(), "calm");
  EXPECT_EQ(reshaped[ATTRIBUTE_VOICE_HASH].toString(), "h");
}

namespace {

// A voice root with installed files, and places a path reaching outside a version folder would find.
class InstalledVoices : public testing::Test {
 protected:
  InstalledVoices() {
    // The expected layout is root/stem/version/file. The extra copies sit where bad versions would
    // lead: "ann/.." ends at the root, which holds an ann.bin, and "ann/a/b" holds another. Those
    // rows can thus fail only because the version itself is refused, not because a file is
    // missing.
    for (const char* file : {"ann/1.0/ann.bin", "ann/1.0/ann.so", "ann/2.0/ann.bin", "ann.bin",
                             "ann/a/b/ann.bin", "bob/1.0/bob.bin", "talk/ann/1.0/ann.bin"})
      dir_.Write(std::string("voices/") + file, "");
    // These are directories with the names of files, so a check that merely asks whether the path
    // exists would wrongly accept them.
    for (const char* folder : {"voices/ann/1.0/folder.so", "voices/dir/1.0/dir.bin"})
      juce::File(dir_.File(folder)).createDirectory();
  }
  juce::String Root() const { return dir_.File("voices"); }

  dwtest::TempDir dir_;
};

}  // namespace

// Separates two questions: whether a folder can be named from the voice file and version, and
// whether that folder really holds the files. A version that is not installed still has a folder;
// a version or file name that could lead elsewhere has none.
TEST_F(InstalledVoices, AVersionIsSelectableOnlyWithItsFilesInItsOwnFolder) {
  struct Case {
    const char* name;
    VoiceInformation_V2 voice;
    int kind;
    bool selectable;
    bool hasFolder;
  };
  // Kind 1 looks under the singing root and kind 2 under the talker root; kinds 0 and 3 are never
  // selectable, though the files exist. For "library outside", ../1.0/ann.so does exist as seen
  // from ann/2.0, yet it is refused because a library has to lie in the version's own folder.
  const Case cases[] = {
      {"installed", Voice("ann.bin", "1.0"), 1, true, true},
      {"kind 0", Voice("ann.bin", "1.0"), 0, false, true},
      {"kind 3", Voice("ann.bin", "1.0"), 3, false, true},
      {"talker root", Voice("ann.bin", "1.0"), 2, true, true},
      {"library present", Voice("ann.bin", "1.0", "ann.so"), 1, true, true},
      {"library missing", Voice("ann.bin", "1.0", "gone.so"), 1, false, true},
      {"library a folder", Voice("ann.bin", "1.0", "folder.so"), 1, false, true},
      {"library outside", Voice("ann.bin", "2.0", "../1.0/ann.so"), 1, false, true},
      {"voice file a folder", Voice("dir.bin", "1.0"), 1, false, true},
      {"version missing", Voice("bob.bin", "2.0"), 1, false, true},
      {"version ..", Voice("ann.bin", ".."), 1, false, false},
      {"version a/b", Voice("ann.bin", "a/b"), 1, false, false},
      {"version a\\b", Voice("ann.bin", "a\\b"), 1, false, false},
      {"version empty", Voice("ann.bin", ""), 1, false, false},
      {"name without stem", Voice(".bin", "1.0"), 1, false, false},
      {"name with a folder", Voice("../ann.bin", "1.0"), 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceInformation_V2 voice = c.voice;
    // The order of roots is singing voices, talker voices, singing vocoders, talker vocoders. The
    // row is copied first because the table is const and the temporary path is known only at run
    // time.
    voice.dir_info = {Root(), Root() + "/talk", {}, {}};
    EXPECT_EQ(voice.IsSelectable(c.kind), c.selectable);
    // A default File is the answer for "no folder". The root is passed in here, so the kind plays
    // no part, which is why kinds 0 and 3 still get one.
    EXPECT_EQ(voice.GetVoiceDir(juce::File(Root())) != juce::File(), c.hasFolder);
  }
  // Worked example: the stem of ann.bin is "ann", so root /v and version 1.0 give /v/ann/1.0. The
  // path is built from the names, without the folder having to exist.
  EXPECT_EQ(Voice("ann.bin", "1.0").GetVoiceDir(juce::File("/v")), juce::File("/v/ann/1.0"));
}

// A relative root would point to a different place with each working directory, so it counts as no
// root, just like an empty one. Both kinds get the same root here, so neither can fall back on a
// good one.
TEST_F(InstalledVoices, AnEmptyOrRelativeRootHoldsNothing) {
  for (const juce::String& root : {juce::String(), juce::String("voices"), juce::String("./voices")}) {
    SCOPED_TRACE(root);
    VoiceInformation_V2 voice = Voice("ann.bin", "1.0");
    voice.dir_info = {root, root, {}, {}};
    EXPECT_FALSE(voice.IsSelectable(1));
    EXPECT_FALSE(voice.IsSelectable(2));
    VoiceCatalogue catalogue(voice.dir_info);
    catalogue.speakers = {Speaker(1, "Ann", "en_US", {voice})};
    EXPECT_FALSE(catalogue.GetValidVoiceInformation(1).isValid());
  }
}

// Two records are equal when their file-related fields agree: the library version, the hashes and
// the version limit each make a difference. The id, emotions, vocoders and roots do not count.
TEST(VoiceInformation, EqualsComparesTheFilesOnly) {
  struct Case {
    const char* name;
    std::function<void(VoiceInformation_V2&)> change;
    bool equal;
  };
  // Each change is applied to a fresh copy of the base, so one row cannot affect the next. Hashes
  // compare as plain text: "ab" and "AB" are different.
  const Case cases[] = {
      {"id", [](VoiceInformation_V2& v) { v.id = 9; }, true},
      {"emotions", [](VoiceInformation_V2& v) { v.emotions = {"x"}; }, true},
      {"vocoders", [](VoiceInformation_V2& v) { v.vocoders.resize(1); }, true},
      {"roots", [](VoiceInformation_V2& v) { v.dir_info.song_voice_dir = "/x"; }, true},
      {"library version", [](VoiceInformation_V2& v) { v.library_version = "2"; }, false},
      {"hash letter case", [](VoiceInformation_V2& v) { v.hash = "AB"; }, false},
      {"version limit", [](VoiceInformation_V2& v) { v.active_after_this_version = "1.1"; }, false},
      {"library hash", [](VoiceInformation_V2& v) { v.library_hash = "z"; }, false},
  };
  VoiceInformation_V2 base = Voice("ann.bin", "1.0", "ann.so");
  base.hash = "ab";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceInformation_V2 other = base;
    c.change(other);
    // Asked in both directions, since the comparison has to be symmetric.
    EXPECT_EQ(base.Equals(other), c.equal);
    EXPECT_EQ(other.Equals(base), c.equal);
  }
}

namespace {

// The parts are type, name, language, image, note range, tempo range, and the number of locales
// and voices. An untouched record reads "0||||0/0|0/0|0 locales|0 voices", the form the rejected
// rows expect.
std::string Describe(const SpeakerInformation_V2& s) {
  juce::String text;
  text << s.type << "|" << s.name << "|" << s.language << "|" << s.image << "|" << s.lower_note_number << "/"
       << s.upper_note_number << "|" << s.lower_bpm << "/" << s.upper_bpm << "|" << (int)s.locale_infos.size()
       << " locales|" << (int)s.voices.size() << " voices";
  return text.toStdString();
}

// List items are joined with commas, so "[a,b,]" stands for three items, the last one empty, and
// "[,]" for two empty ones.
std::string DescribeVoice(const VoiceInformation_V2& v) {
  juce::String text;
  text << v.name << "|" << v.version << "|" << v.hash << "|" << v.library_name << "|" << v.library_version << "|"
       << v.library_hash << "|[" << v.emotions.joinIntoString(",") << "]|[" << v.emotion_colors.joinIntoString(",")
       << "]|" << v.active_after_this_version;
  return text.toStdString();
}

}  // namespace

// The speaker's name acts as a gate. If the name member is absent, nothing else is read, not even
// the image or voice files. If it is present with the wrong type, the name stays empty but the
// remaining members are still taken, as the numeric name row shows.
TEST(CatalogueReader, ReadsASpeakerMemberOnlyWhenItHasTheExpectedType) {
  struct Case {
    const char* name;
    const char* entry;
    const char* expected;
  };
  // A range needs both ends as whole 32-bit numbers, or both stay 0: 60.5 to 72 gives 0/0, and so
  // does an upper tempo of 1099511627776, which is 2 to the power of 40. An upper end below the
  // lower is raised to it, so 60 and 48 give 60/60. Of the three locale entries in the full row
  // one counts, because the second has a plain string as language and the third has no
  // description.
  const Case cases[] = {
      {"no voices", R"({"speaker": {"name": "Ann"}})", "0||||0/0|0/0|0 locales|0 voices"},
      {"voices not an object", R"({"voices": [1]})", "0||||0/0|0/0|0 locales|0 voices"},
      {"no speaker", R"({"voices": {"type": {"id": 1}, "voicefiles": [{}]}})", "0||||0/0|0/0|0 locales|0 voices"},
      {"speaker without name",
       R"({"voices": {"speaker": {}, "image": "a.png", "lower_bpm": 60, "upper_bpm": 90, "voicefiles": [{}]}})",
       "0||||0/0|0/0|0 locales|0 voices"},
      {"numeric name", R"({"voices": {"speaker": {"name": 5}, "image": "a.png", "type": {"id": 1}}})",
       "1|||a.png|0/0|0/0|0 locales|0 voices"},
      {"everything",
       R"({"voices": {"speaker": {"name": "Ann", "speakerinformations": [
             {"language": {"name": "ja"}, "name": "An", "description": "d"},
             {"language": "ja", "name": "An", "description": "d"},
             {"language": {"name": "en"}, "name": "Ann"}]},
           "lower_note_number": 48, "upper_note_number": 72, "lower_bpm": 80, "upper_bpm": 160,
           "image": "https://pictures/ann.png", "language": {"name": "en_US"}, "type": {"id": 2},
           "voicefiles": [{}, {"name": "a.bin"}]}})",
       "2|Ann|en_US|https://pictures/ann.png|48/72|80/160|1 locales|2 voices"},
      {"upper below lower",
       R"({"voices": {"speaker": {"name": "A"}, "lower_note_number": 60, "upper_note_number": 48}})",
       "0|A|||60/60|0/0|0 locales|0 voices"},
      {"bpm without upper", R"({"voices": {"speaker": {"name": "A"}, "lower_bpm": 80}})",
       "0|A|||0/0|0/0|0 locales|0 voices"},
      {"bpm beyond 32 bits",
       R"({"voices": {"speaker": {"name": "A"}, "lower_bpm": 80, "upper_bpm": 1099511627776}})",
       "0|A|||0/0|0/0|0 locales|0 voices"},
      {"fractional note", R"({"voices": {"speaker": {"name": "A"}, "lower_note_number": 60.5, "upper_note_number": 72}})",
       "0|A|||0/0|0/0|0 locales|0 voices"},
      {"string language and type",
       R"({"voices": {"speaker": {"name": "A"}, "language": "en_US", "type": {"id": "1"}}})",
       "0|A|||0/0|0/0|0 locales|0 voices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new id tree for each row keeps the rows independent of their order.
    dwsinger2::StringIdTree ids;
    EXPECT_EQ(Describe(VoiceCatalogue::AnalyzeSpeakerInfo(Json(c.entry), ids, {})), c.expected);
  }
}

// In a list of libraries, the first usable entry whose name ends in the platform's extension wins;
// the expected values are for ".so". Entries lacking a name, version or hash are passed over. A
// single object in place of a list is taken as it is, so its a.dll is accepted.
TEST(CatalogueReader, ReadsAVersionAndPicksThisPlatformsLibrary) {
  struct Case {
    const char* name;
    const char* entry;
    const char* expected;
  };
  // Members of the wrong type read as empty and do not reject the version. The extension test
  // needs the dot and lower case, so "aso" and "a.SO" both miss. Emotions are split at semicolons
  // with empty pieces kept: "a;b;" gives three items and ";" gives two, which keeps emotions and
  // colours aligned by position.
  const Case cases[] = {
      {"plain", R"({"name": "a.bin", "version": "1.0", "hash": "h", "active_after_this_version": "1.2"})",
       "a.bin|1.0|h||||[]|[]|1.2"},
      {"wrong types", R"({"name": 1, "version": [1], "hash": {}, "emotions": 3})", "||||||[]|[]|"},
      {"other platform first",
       R"({"voicelibraries": [{"name": "a.dll", "version": "1", "hash": "w"}, {"name": "a.so", "version": "2", "hash": "l"}]})",
       "|||a.so|2|l|[]|[]|"},
      {"library without hash skipped",
       R"({"voicelibraries": [{"name": "a.so", "version": "1"}, {"name": "b.so", "version": "2", "hash": "l"}]})",
       "|||b.so|2|l|[]|[]|"},
      {"library as one object", R"({"voicelibraries": {"name": "a.dll", "version": "1", "hash": "w"}})",
       "|||a.dll|1|w|[]|[]|"},
      {"no dot and upper case never match",
       R"({"voicelibraries": [{"name": "aso", "version": "1", "hash": "x"}, {"name": "a.SO", "version": "1", "hash": "y"}]})",
       "||||||[]|[]|"},
      {"numeric library name taken without the test",
       R"({"voicelibraries": [{"name": 7, "version": "3", "hash": "n"}, {"name": "a.so", "version": "1", "hash": "l"}]})",
       "||||3|n|[]|[]|"},
      {"library as a string", R"({"voicelibraries": "a.so"})", "||||||[]|[]|"},
      {"emotions with a trailing separator", R"({"emotions": "a;b;", "emotion_colors": ";"})",
       "||||||[a,b,]|[,]|"},
      {"empty emotions", R"({"emotions": ""})", "||||||[]|[]|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwsinger2::StringIdTree ids;
    EXPECT_EQ(DescribeVoice(VoiceCatalogue::AnalyzeVoiceInfo(Json(c.entry), ids, {})), c.expected);
  }
}

// Elements that cannot be read keep their place as empty records. The 5 among the vocoders becomes
// a second, nameless vocoder, and the group whose symbol_group is plain text stays, with no
// symbols.
TEST(CatalogueReader, ReadsVocodersAndSymbolGroupsWithTheRoots) {
  const VoiceDirInfo roots{"/s", "/t", "/sv", "/tv"};
  dwsinger2::StringIdTree ids;
  const VoiceInformation_V2 voice = VoiceCatalogue::AnalyzeVoiceInfo(Json(R"({
      "vocoderfiles": [{"name": "nv.bin", "version": "1", "hash": "h", "label": "Clear",
                        "vocoderlibraries": [{"name": "nv.so", "version": "2", "hash": "lh"}]}, 5],
      "special_symbols": [{"name": "Soft", "symbol_group": {"symbols": "a,,b"},
                           "special_symbol_information": [{"language": {"name": "ja"}, "name": "S", "description": "d"}]},
                          {"symbol_group": "a"}]})"),
                                                                      ids, roots);
  ASSERT_EQ(voice.vocoders.size(), 2u);
  const VocoderInformation_V2& vocoder = voice.vocoders[0];
  // The seven fields are run together for one comparison: nv.bin, 1, h, Clear, nv.so, 2, lh. The
  // library fields come from the nested list, which is read in the same manner as a voice's.
  EXPECT_EQ(vocoder.name + vocoder.version + vocoder.hash + vocoder.label + vocoder.library_name +
                vocoder.library_version + vocoder.library_hash,
            "nv.bin1hClearnv.so2lh");
  EXPECT_EQ(voice.vocoders[1].name, "");
  // The roots given to the reader are handed on to the voice and to its vocoders, so each record
  // can find its own files later.
  EXPECT_EQ(vocoder.dir_info.song_vocoder_dir, "/sv");
  EXPECT_EQ(voice.dir_info.talk_voice_dir, "/t");
  ASSERT_EQ(voice.special_symbols.size(), 2u);
  // Symbols are split at commas, unlike emotions, and the empty piece in the middle is kept.
  EXPECT_EQ(voice.special_symbols[0].symbols, juce::StringArray({"a", "", "b"}));
  ASSERT_EQ(voice.special_symbols[0].locale_infos.size(), 1u);
  EXPECT_EQ(voice.special_symbols[0].locale_infos[0].language, "ja");
  EXPECT_TRUE(voice.special_symbols[1].symbols.isEmpty());
}

// An id stands for a file name and version, not for a speaker. Here a.bin gets 1, the empty
// version gets 0, b.bin gets 2, and a.bin under Bob gets 1 again.
TEST(CatalogueReader, NumbersVersionsAcrossSpeakersFromOneAfterClear) {
  VoiceCatalogue catalogue({});
  catalogue.Fill(Json(R"([
      {"voices": {"speaker": {"name": "Ann"}, "voicefiles": [{"name": "a.bin", "version": "1"}, {}]}},
      {},
      {"voices": {"speaker": {"name": "Bob"}, "voicefiles": [{"name": "b.bin", "version": "1"},
                                                           {"name": "a.bin", "version": "1"}]}}])"));
  ASSERT_EQ(catalogue.speakers.size(), 3u);  // the empty record stays
  EXPECT_EQ(catalogue.speakers[0].voices[0].id, 1u);
  EXPECT_EQ(catalogue.speakers[0].voices[1].id, 0u);  // no name and no version
  EXPECT_EQ(catalogue.speakers[2].voices[0].id, 2u);
  EXPECT_EQ(catalogue.speakers[2].voices[1].id, 1u);

  // A lone object counts as a list of one. Filling starts over: the old speakers are gone, and
  // b.bin, which was 2 before, is now 1.
  catalogue.Fill(Json(R"({"voices": {"speaker": {"name": "Bob"}, "voicefiles": [{"name": "b.bin", "version": "1"}]}})"));
  ASSERT_EQ(catalogue.speakers.size(), 1u);
  EXPECT_EQ(catalogue.speakers[0].voices[0].id, 1u);
  catalogue.Clear();
  EXPECT_TRUE(catalogue.speakers.empty());
  // The numbering is cleared along with the speakers, so the next new key gets 1 again.
  EXPECT_EQ(catalogue.voice_ids.Add("x"), 1u);
}

// Loading either yields the records or leaves the catalogue empty. Text that does not parse, a
// top-level number and a missing file all end with no speakers, while odd numbers in members that
// are not read leave the rest intact.
TEST(CatalogueReader, FillsFromTheEntriesFileInTheSingingVoiceRoot) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none for no file
    size_t speakers;
  };
  // Nested 100000 levels deep, this would exhaust the stack of a parser that recurses once per
  // bracket. The file has to be turned down as a whole, although its first entry is fine.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {"array", R"([{"voices": {"speaker": {"name": "A"}}}, {}])", 2},
      {"one object", R"({"voices": {"speaker": {"name": "A"}}})", 1},
      {"not JSON", "[{", 0},
      {"a number", "5", 0},
      {"no file", std::nullopt, 0},
      {"nesting beyond the parser's stack", R"([{"voices": {"speaker": {"name": "A"}}}, )" + deep + "]", 0},
      {"a name that is not UTF-8", "[{\"voices\": {\"speaker\": {\"name\": \"\xFE\"}}}]", 0},
      {"a digit run beyond 64 bits", R"([{"voices": {"speaker": {"name": "A", "n": 123456789012345678901}}}])", 1},
      {"saved with a byte-order mark", "\xEF\xBB\xBF[{\"voices\": {\"speaker\": {\"name\": \"A\"}}}]\n", 1},
      {"64-bit sizes and ids", R"([{"id": 18446744073709551615, "voices": {"speaker": {"name": "A"}, "voicefiles": [
           {"name": "a.dat", "version": "1.0", "size": 4294967296, "id": 9223372036854775807}]}}])", 1},
      {"a number beyond a double", R"([{"voices": {"speaker": {"name": "A"}, "scale": 1e400}}])", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir dir;
    if (c.file.has_value()) dir.Write("catalogue.json", *c.file);
    VoiceCatalogue catalogue({dir.Path().string(), {}, {}, {}});
    // Four leftover speakers make a failed load visible: the count must drop to 0, so the old
    // contents have to be cleared even when there is nothing to read.
    catalogue.speakers.resize(4);
    catalogue.FillFromSongVoiceDir();
    EXPECT_EQ(catalogue.speakers.size(), c.speakers);
    // An empty record counts as a speaker too, so a count of 1 alone would not prove that the
    // entry was really read.
    if (c.speakers == 1) {
      EXPECT_EQ(catalogue.speakers[0].name, "A");
    }
  }
}

namespace {

// Builds a tree as an old document might hold it. The "stored" hashes and stored.dll match nothing
// in the catalogues below, so a test can tell whether those values were replaced, removed or left
// alone.
juce::ValueTree Stored(const char* character, const char* language, const char* file, const char* version) {
  juce::ValueTree tree(TAG_VOICE_INFORMATION);
  tree.setProperty(ATTRIBUTE_CHARACTER_NAME, character, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_FILE_NAME, file, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, "stored.dll", nullptr);
  tree.setProperty(ATTRIBUTE_LANGUAGE, language, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_VERSION, version, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_HASH, "stored", nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_LIB_HASH, "stored", nullptr);
  return tree;
}

// The hash serves as a label that tells which of several voices with the same name and version was
// picked.
VoiceInformation_V2 Hashed(const char* name, const char* version, const char* hash, const char* library = "") {
  VoiceInformation_V2 voice = Voice(name, version, library);
  voice.hash = hash;
  return voice;
}

}  // namespace

TEST(VoiceMatching, ReshapingTakesTheFirstSpeakerOfTheNameLanguageAndKind) {
  VoiceCatalogue catalogue({});
  // For Ann, en_US and kind 1, the first entry fails on kind, the second on language, and the
  // third has no voices. The fourth decides. Version 2.0 exists only in the fifth, which is not
  // consulted, so asking for it finds nothing.
  catalogue.speakers = {
      Speaker(2, "Ann", "en_US", {Hashed("ann.bin", "1.0", "talker")}),
      Speaker(1, "Ann", "ja_JP", {Hashed("ann.bin", "1.0", "japanese")}),
      Speaker(1, "Ann", "en_US", {}),
      Speaker(1, "Ann", "en_US", {Hashed("ann.bin", "1.0", "first", "ann.so")}),
      Speaker(1, "Ann", "en_US", {Hashed("ann.bin", "2.0", "later")}),
  };
  struct Case {
    const char* name;
    const char* language;
    const char* version;
    const char* hash;  // null when no voice is found
  };
  const Case cases[] = {
      {"name, language and version", "en_US", "1.0", "first"},
      {"the deciding speaker lacks the version", "en_US", "2.0", nullptr},
      {"language passes over", "ja_JP", "1.0", "japanese"},
      {"no such speaker", "fr_FR", "1.0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, because reshaping edits the tree it is given.
    juce::ValueTree stored = Stored("Ann", c.language, "ann.bin", c.version);
    const juce::ValueTree reshaped = catalogue.ReshapeVoiceInformation(stored, 1);
    EXPECT_EQ(reshaped.isValid(), c.hash != nullptr);
    if (c.hash == nullptr) {
      // A failed match still changes the caller's tree: the library name and both hashes are
      // removed, so no stale platform values stay behind.
      EXPECT_FALSE(stored.hasProperty(ATTRIBUTE_VOICE_HASH) || stored.hasProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME) ||
                   stored.hasProperty(ATTRIBUTE_VOICE_LIB_HASH));
    } else {
      // ValueTree equality asks whether both refer to the same underlying node, not whether the
      // contents agree. The result is thus the edited input and not a copy.
      EXPECT_EQ(reshaped, stored);  // the caller's tree itself
      EXPECT_EQ(stored[ATTRIBUTE_VOICE_HASH].toString(), c.hash);
      EXPECT_TRUE(stored.getChildWithName(TAG_NEURAL_VOCODER_LIST).isValid());
      EXPECT_TRUE(stored.getChildWithName(TAG_SPECIAL_SYMBOL).isValid());
    }
  }
  juce::ValueTree stored = Stored("Ann", "en_US", "ann.bin", "1.0");
  catalogue.ReshapeVoiceInformation(stored, 1);
  EXPECT_EQ(stored[ATTRIBUTE_VOICE_LIB_FILE_NAME].toString(), "ann.so");
  // Same name, language, file and version as before; only the kind differs, and it leads to the
  // first speaker.
  EXPECT_EQ(catalogue.ReshapeVoiceInformation(Stored("Ann", "en_US", "ann.bin", "1.0"), 2)[ATTRIBUTE_VOICE_HASH]
                .toString(),
            "talker");
}

// This search is looser than reshaping: file name and version alone decide. The row with character
// "Other" and language "xx" still finds Ann's voice, and of two equal versions the earlier one is
// returned.
TEST(VoiceMatching, ConvertingATreeFindsAnySpeakersVoice) {
  const std::vector<SpeakerInformation_V2> speakers = {
      Speaker(2, "Tom", "en_US", {Hashed("tom.bin", "1.0", "talker")}),
      Speaker(1, "Ann", "en_US", {Hashed("ann.bin", "1.0", "a1"), Hashed("ann.bin", "1.0", "a2")}),
  };
  struct Case {
    const char* name;
    juce::ValueTree tree;
    const char* hash;  // null for nothing
  };
  const Case cases[] = {
      {"talker", Stored("", "", "tom.bin", "1.0"), "talker"},
      {"first of equal versions", Stored("Other", "xx", "ann.bin", "1.0"), "a1"},
      {"unknown version", Stored("Ann", "en_US", "ann.bin", "9"), nullptr},
      {"invalid tree", juce::ValueTree(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<VoiceInformation_V2> found = VoiceInformation_V2::ConvertVoiceInfo(c.tree, speakers);
    // Stops the row's checks if a result is unexpectedly present or absent. The guard below is
    // still needed for the rows that rightly find nothing.
    ASSERT_EQ(found.has_value(), c.hash != nullptr);
    if (found) {
      EXPECT_EQ(found->hash, c.hash);
    }
  }
}

// Speakers are tried in order, and the first of the right kind with an installed version supplies
// the voice. Among that speaker's versions, the last selectable one is taken.
TEST_F(InstalledVoices, TheValidVoiceIsTheLastInstalledVersionOfTheFirstSpeakerWithOne) {
  VoiceCatalogue catalogue({Root(), Root() + "/talk", {}, {}});
  // For kind 1, Tom is passed over as a talker and Bob has nothing usable: bob.bin 2.0 is not
  // installed and dir.bin is a folder. Ann's last two entries fail on a missing library and a
  // refused version, which leaves 2.0. Cy's voice is installed but comes too late.
  catalogue.speakers = {
      Speaker(2, "Tom", "en_US", {Voice("ann.bin", "1.0")}),
      Speaker(1, "Bob", "en_US", {Voice("bob.bin", "2.0"), Voice("dir.bin", "1.0")}),
      Speaker(1, "Ann", "en_US",
              {Voice("ann.bin", "1.0"), Voice("ann.bin", "2.0"), Voice("ann.bin", "1.0", "gone.so"),
               Voice("ann.bin", "..")}),
      Speaker(1, "Cy", "en_US", {Voice("bob.bin", "1.0")}),
  };
  const juce::ValueTree tree = catalogue.GetValidVoiceInformation(1);
  EXPECT_EQ(tree[ATTRIBUTE_CHARACTER_NAME].toString() + " " + tree[ATTRIBUTE_VOICE_VERSION].toString(), "Ann 2.0");
  EXPECT_EQ(catalogue.GetValidVoiceInformation(2)[ATTRIBUTE_CHARACTER_NAME].toString(), "Tom");
  // No speaker has kind 3, and the answer to that is an invalid tree.
  EXPECT_FALSE(catalogue.GetValidVoiceInformation(3).isValid());
}

// The three searches report a miss in their own way: the first two with an invalid tree, the third
// with an empty optional.
TEST(VoiceMatching, AnEmptyCatalogueFindsNothing) {
  VoiceCatalogue catalogue({"/voices", {}, {}, {}});
  juce::ValueTree stored = Stored("Ann", "en_US", "ann.bin", "1.0");
  EXPECT_FALSE(catalogue.ReshapeVoiceInformation(stored, 1).isValid());
  EXPECT_FALSE(catalogue.GetValidVoiceInformation(1).isValid());
  EXPECT_FALSE(VoiceInformation_V2::ConvertVoiceInfo(stored, catalogue.speakers).has_value());
}

TEST(VoiceMatching, AValidTreeHasTheFourNamingProperties) {
  juce::ValueTree noLanguage = Stored("Ann", "en_US", "ann.bin", "1.0").createCopy();
  noLanguage.removeProperty(ATTRIBUTE_LANGUAGE, nullptr);
  // The check looks at the tree's type and the presence of four properties, not their contents.
  // Empty strings are enough, and neither hashes nor child lists are required.
  juce::ValueTree minimal(TAG_VOICE_INFORMATION);
  for (const juce::Identifier& name :
       {ATTRIBUTE_CHARACTER_NAME, ATTRIBUTE_VOICE_FILE_NAME, ATTRIBUTE_LANGUAGE, ATTRIBUTE_VOICE_VERSION})
    minimal.setProperty(name, "", nullptr);
  EXPECT_TRUE(VoiceCatalogue::IsVoiceInformationValid(minimal));
  EXPECT_FALSE(VoiceCatalogue::IsVoiceInformationValid(noLanguage));
  EXPECT_FALSE(VoiceCatalogue::IsVoiceInformationValid(juce::ValueTree()));
  juce::ValueTree otherType("Voice");
  // Has the same four properties as the valid tree, so the type name alone causes the refusal.
  otherType.copyPropertiesFrom(minimal, nullptr);
  EXPECT_FALSE(VoiceCatalogue::IsVoiceInformationValid(otherType));
}

#ifdef DW_SONG_VOICE_ROOT
// Both demo voices the build lays out: the neural one, which a new track takes, and the HMM one; each file is
// the one its entry's hash names and loads in the engine as its kind.
TEST(ShippedVoice, TheCatalogueFindsBothBuiltVoicesAndTheEngineLoadsThem) {
  VoiceCatalogue catalogue({DW_SONG_VOICE_ROOT, {}, {}, {}});
  catalogue.FillFromSongVoiceDir();
  // The names below are read by index, so a wrong count has to end the test here.
  ASSERT_EQ(catalogue.speakers.size(), 2u);
  EXPECT_EQ(catalogue.speakers[0].name, "SLT singing (converted)");
  EXPECT_EQ(catalogue.speakers[1].name, "SLT singing (HMM)");
  // Both voices are installed, so the order of entries in the catalogue file decides which one is
  // offered.
  EXPECT_EQ(catalogue.GetValidVoiceInformation(1)[ATTRIBUTE_CHARACTER_NAME].toString(), catalogue.speakers[0].name);
  for (const SpeakerInformation_V2& singer : catalogue.speakers) {
    SCOPED_TRACE(singer.name);
    EXPECT_EQ(singer.type, 1);
    ASSERT_EQ(singer.voices.size(), 1u);
    const VoiceInformation_V2& version = singer.voices[0];
    EXPECT_TRUE(version.IsSelectable(1));
    const juce::File folder = version.GetVoiceDir(juce::File(DW_SONG_VOICE_ROOT));
    const juce::File voiceFile = folder.getChildFile(version.name);
    // The catalogue hash is the MD5 of the whole voice file in hexadecimal. It is compared as
    // text, so letter case matters.
    EXPECT_EQ(version.hash, juce::MD5(voiceFile).toHexString());
    const std::string path = voiceFile.getFullPathName().toStdString();
    // The file extension decides which engine class loads the voice; for both, a successful load
    // returns 0.
    if (voiceFile.hasFileExtension(".htsvoice")) {
      dwsinger2::DWVoiceSet voices;
      EXPECT_EQ(voices.Load({path}), 0u);
    } else {
      dwsinger2::DWNeuralVoice voice;
      EXPECT_EQ(voice.Load(path, {folder.getFullPathName().toStdString()}), 0u);
    }
  }
}
#endif
