/*
 * Checks the settings store against real files in temporary folders. Values are set through a
 * Config object or written straight to config.json, then read back through getters or by parsing
 * the file. Getters follow the file's current content, which is why many tests rewrite it between
 * calls on one object. Further tests cover refused files, failed saves, copying of old settings,
 * folder paths and web addresses. The last fixture uses the program's single store, whose folder
 * depends on the environment prepared before the tests run.
 */
#include <cstdlib>
#include <limits>
#include <ostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/services/config.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_log_recorder.h"
#include "tests/support/dw_temp_dir.h"

namespace juce {
// Readable failure messages for settings values.
void PrintTo(const var& value, std::ostream* out) { *out << JSON::toString(value, true).toStdString(); }
}  // namespace juce

namespace {

juce::File Folder(const dwtest::TempDir& dir, const char* name) { return juce::File(dir.File(name)); }

// The flags start as true, so an expected "fff" also proves that the getter wrote all three of
// them.
juce::String WheelText(const Config& config) {
  bool scroll = true, zoom = true, vertical = true;
  config.GetMouseWheelDirection(scroll, zoom, vertical);
  return juce::String(scroll ? "t" : "f") + (zoom ? "t" : "f") + (vertical ? "t" : "f");
}

juce::String NewsText(const Config& config) {
  juce::StringArray ids;
  for (int id : config.GetAlreadyReadNewsList()) ids.add(juce::String(id));
  return ids.joinIntoString(",");
}

// Reads both the type and one attribute, so the text "VoiceInformation:Ann" shows that the stored
// XML was turned back into a tree.
juce::String VoiceText(const Config& config) {
  const juce::ValueTree tree = config.GetLastSelectedVoiceInformation();
  return tree.isValid() ? tree.getType().toString() + ":" + tree["CharacterName"].toString() : "invalid";
}

// Every setting: its key, how it reads, its default, and a stored JSON value with what that reads as.
struct Setting {
  const char* key;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Returning
  // juce::var lets getters of different types share one column.
  juce::var (*get)(const Config&);
  juce::var byDefault;
  // Pasted into the file as JSON source, so a text value has to bring its own escaped quotes.
  const char* stored;
  juce::var read;
};

// Built when a test runs, after the test main has pointed the user's folders at a temporary one.
std::vector<Setting> Settings() {
  // Several samples are stored in another type than the getter returns, to show the conversion:
  // color_mode "1" reads as 1, auto_split_english_lyrics 0 reads as false, and the news list [3,
  // "4", 5.7] reads as 3,4,5, with the fraction cut off. The wheel sample has four elements, of
  // which the first three are used.
  return {
    {"display_language", [](const Config& c) -> juce::var { return c.GetDisplayLanguage(); },
     juce::SystemStats::getUserLanguage(), "\"ja\"", "ja"},
    {"color_mode", [](const Config& c) -> juce::var { return c.GetColorMode(); }, 0, "\"1\"", 1},
    {"default_chooser_dir", [](const Config& c) -> juce::var { return c.GetDefaultChooserDir(); },
     juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName(), "\"/songs\"", "/songs"},
    {"display_mode_of_numerical_values",
     [](const Config& c) -> juce::var { return c.GetDisplayModeOfNumericalValues(); }, 1, "3", 3},
    {"diplay_middle_c", [](const Config& c) -> juce::var { return c.GetDisplayMiddleC(); }, 0, "-1", -1},
    {"lyric_edit_split_mode", [](const Config& c) -> juce::var { return c.GetLyricEditSplitMode(); }, 0, "1", 1},
    {"need_to_quantize", [](const Config& c) -> juce::var { return c.GetNeedingToQuantize(); }, false, "true", true},
    {"return_to_start_position", [](const Config& c) -> juce::var { return c.GetToReturnToStartPosition(); }, false,
     "1", true},
    {"already_read_news_list", [](const Config& c) -> juce::var { return NewsText(c); }, "", "[3, \"4\", 5.7]",
     "3,4,5"},
    {"display_state_line", [](const Config& c) -> juce::var { return c.GetToDisplayStateLine(); }, false, "true",
     true},
    {"line_display_on_adjust_screen", [](const Config& c) -> juce::var { return c.GetLineDisplayOnAdjustScreen(); },
     false, "true", true},
    {"generate_log_file", [](const Config& c) -> juce::var { return c.GetGeneratingLogFile(); }, false, "true", true},
    {"vibrato_edit_mode", [](const Config& c) -> juce::var { return c.GetVibratoEditMode(); }, 0, "1", 1},
    {"need_to_create_lab_file", [](const Config& c) -> juce::var { return c.GetNeedingToCreateLabFile(); }, false,
     "true", true},
    {"score_edit_screen_background_type",
     [](const Config& c) -> juce::var { return c.GetScoreEditScreenBackgroundType(); }, 0, "1", 1},
    {"adjust_screen_background_type", [](const Config& c) -> juce::var { return c.GetAdjustScreenBackgroundType(); },
     0, "1", 1},
    {"last_selected_voice_info", [](const Config& c) -> juce::var { return VoiceText(c); }, "invalid",
     "\"<VoiceInformation CharacterName=\\\"Ann\\\"/>\"", "VoiceInformation:Ann"},
    {"play_sound_when_editing_note", [](const Config& c) -> juce::var { return c.GetPlayingSoundWhenEditingNote(); },
     true, "false", false},
    {"auto_split_english_lyrics", [](const Config& c) -> juce::var { return c.GetAutoSplitEnglishLyrics(); }, true,
     "0", false},
    {"window_state", [](const Config& c) -> juce::var { return c.GetWindowState(); }, "", "\"fs 0 0 800 600\"",
     "fs 0 0 800 600"},
    {"piano_key_sound_type", [](const Config& c) -> juce::var { return c.GetPianoKeySoundType(); }, 2, "1", 1},
    {"input_note_on_click", [](const Config& c) -> juce::var { return c.GetInputNoteOnClick(); }, true, "false",
     false},
    {"send_report", [](const Config& c) -> juce::var { return c.GetSendingReport(); }, true, "false", false},
    {"adjust_background_and_lyrics", [](const Config& c) -> juce::var { return c.GetAdjustingBackgroundAndLyrics(); },
     true, "false", false},
    {"initial_lyric", [](const Config& c) -> juce::var { return c.GetInitialLyric(); }, "", "\"la\"", "la"},
    {"recent_files", [](const Config& c) -> juce::var { return c.GetRecentFiles(); }, "", "\"/a.dwsln\\n/b.dwsln\"",
     "/a.dwsln\n/b.dwsln"},
    {"mouse_wheel_direction", [](const Config& c) -> juce::var { return WheelText(c); }, "fff", "[1, 0, 1, 0]",
     "tft"},
    {"auto_scroll_mode", [](const Config& c) -> juce::var { return c.GetAutoScrollMode(); }, 0, "1", 1},
    {"need_auto_scroll", [](const Config& c) -> juce::var { return c.GetNeedingAutoScroll(); }, true, "false", false},
    {"app_version_ignoring_update", [](const Config& c) -> juce::var { return c.GetAppVersionIgnoringUpdate(); }, "",
     "\"2.1.0\"", "2.1.0"},
  };
}

class ConfigTest : public testing::Test {
 protected:
  void WriteSettings(const std::string& text) { dir_.Write("settings/config.json", text); }
  juce::String SettingsText() const { return juce::File(dir_.File("settings/config.json")).loadFileAsString(); }
  juce::var SettingsJson() const { return juce::JSON::parse(SettingsText()); }

  dwtest::TempDir dir_;
  // Declared after dir_, because members are constructed in that order and this one needs the
  // folder's path. Tests on this fixture put nothing in "old", so there are no earlier settings to
  // copy.
  Config config_{Folder(dir_, "settings"), Folder(dir_, "old")};
};

}  // namespace

TEST_F(ConfigTest, WithoutAFileEverySettingReadsItsDefaultAndNothingIsWritten) {
  const std::vector<Setting> settings = Settings();
  // Guards the table itself: a row that is dropped or added without updating this number fails
  // here.
  ASSERT_EQ(settings.size(), 30u);
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.key);
    EXPECT_EQ(setting.get(config_), setting.byDefault);
  }
  EXPECT_FALSE(juce::File(dir_.File("settings/config.json")).exists());
  // With no file there is nothing to load, and reading the defaults above must not have created
  // one.
  EXPECT_FALSE(config_.LoadConfig());
  EXPECT_FALSE(config_.SaveConfig());  // an empty object is never written
  EXPECT_FALSE(juce::File(dir_.File("settings/config.json")).exists());
}

TEST_F(ConfigTest, EverySettingReadsItsOwnKeyConvertedToItsType) {
  for (const Setting& setting : Settings()) {
    SCOPED_TRACE(setting.key);
    // The file holds just the one key, so a getter that looked up a different key would fall back
    // to its default instead of the sample. For color_mode the whole file is {"color_mode": "1"}.
    WriteSettings(std::string("{\"") + setting.key + "\": " + setting.stored + "}");
    // The same Config object serves all rows, so it has to notice that the file changed since the
    // previous read.
    EXPECT_EQ(setting.get(config_), setting.read);
  }
}

TEST_F(ConfigTest, ShortWheelArraysReadAllFalseAndTheMisspelledMiddleCKeyAlone) {
  struct Case {
    const char* name;
    std::string settings;
    const char* wheel;
    int middleC;
  };
  // An array with fewer than three elements is ignored as a whole: [true, true] gives "fff", not
  // "ttf". The last row shows that the correctly spelt key has no effect on GetDisplayMiddleC,
  // which reads "diplay_middle_c".
  const Case cases[] = {
      {"two elements", R"({"mouse_wheel_direction": [true, true]})", "fff", 0},
      {"not an array", R"({"mouse_wheel_direction": true})", "fff", 0},
      {"three elements", R"({"mouse_wheel_direction": [false, true, true]})", "ftt", 0},
      {"correctly spelt middle C", R"({"display_middle_c": 1})", "fff", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.settings);
    EXPECT_EQ(WheelText(config_), c.wheel);
    EXPECT_EQ(config_.GetDisplayMiddleC(), c.middleC);
  }
}

TEST_F(ConfigTest, AFileHoldingNoObjectReadsDefaultsAndIsKeptAsideBeforeTheNextWrite) {
  // Text JUCE's parser must not see: nesting that would exhaust its stack, digit runs that overflow its
  // integers, bytes that are not UTF-8.
  const std::string deep = "{\"send_report\": false, \"a\": " + std::string(100000, '[') + "}";
  // Three of the samples contain "send_report": false, which is not the default, so a reader that
  // salvaged part of a refused file would be noticed. The last one is 22 characters of good JSON
  // plus a NUL; its length of 23 is given because a plain literal would end before the NUL.
  const std::string contents[] = {"[1, 2]",
                                  "not json {",
                                  "5",
                                  "",
                                  deep,
                                  "{\"send_report\": false, \"initial_lyric\": \"\xFE\"}",
                                  std::string("{\"send_report\": false}\0", 23)};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content.substr(0, 60));
    // Clears the copy from the previous round. Otherwise the next one would get a numbered name,
    // and the comparison below would read the old copy.
    juce::File(dir_.File("settings/config.json.bak")).deleteFile();
    WriteSettings(content);
    EXPECT_EQ(config_.GetColorMode(), 0);
    // True is the default, though some of these files say false.
    EXPECT_TRUE(config_.GetSendingReport());

    // The first write after a refusal copies the refused file aside and then starts from an empty
    // object, so the new file has exactly one property.
    config_.SetColorMode(1);
    const juce::var written = SettingsJson();
    ASSERT_NE(written.getDynamicObject(), nullptr);
    EXPECT_EQ(written.getDynamicObject()->getProperties().size(), 1);
    EXPECT_EQ(static_cast<int>(written["color_mode"]), 1);
    EXPECT_EQ(dwtest::TempDir::ReadAll(dir_.File("settings/config.json.bak")), content);
  }
}

// Files as editors and other programs save them: a byte-order mark, numbers beyond 32 or 64 bits or beyond a
// double. They load whole; a value no setting can hold reads as that setting's default alone.
TEST_F(ConfigTest, SettingsFilesOtherProgramsWriteLoadWhole) {
  struct Case {
    const char* name;
    std::string file;
    int pianoKeySound;
    juce::var kept;  // the unknown key "window_id" as the next save writes it
  };
  // The last two rows put an impossible number in one setting. piano_key_sound_type then reads its
  // default, 2, while send_report from the same file still reads false, so one bad value does not
  // discard the others.
  const Case cases[] = {
      {"saved with a byte-order mark",
       "\xEF\xBB\xBF{\n  \"piano_key_sound_type\": 1,\n  \"send_report\": false,\n  \"window_id\": 7\n}\n", 1, 7},
      {"a 64-bit number", R"({"piano_key_sound_type": 1, "send_report": false, "window_id": 9223372036854775807})", 1,
       std::numeric_limits<juce::int64>::max()},
      {"a number beyond 64 bits",
       R"({"piano_key_sound_type": 1, "send_report": false, "window_id": 18446744073709551616})", 1,
       18446744073709551616.0},
      {"a setting beyond an int",
       R"({"piano_key_sound_type": 99999999999999999999999, "send_report": false, "window_id": 7})", 2, 7},
      {"a setting beyond a double",
       R"({"piano_key_sound_type": 1e99999999999, "send_report": false, "window_id": 7})", 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.file);
    EXPECT_EQ(config_.GetPianoKeySoundType(), c.pianoKeySound);
    EXPECT_FALSE(config_.GetSendingReport());

    config_.SetColorMode(1);
    // The file was accepted, so saving over it leaves no copy aside.
    EXPECT_FALSE(juce::File(dir_.File("settings/config.json.bak")).exists());
    EXPECT_FALSE(config_.GetSendingReport());
    const juce::var kept = SettingsJson()["window_id"];
    if (c.kept.isDouble()) {
      // A double may lose its last digits when written as text, so it gets a relative tolerance:
      // about 1.8e7 for 18446744073709551616. Integers in the other branch must match exactly in
      // type and value.
      EXPECT_NEAR(static_cast<double>(kept), static_cast<double>(c.kept), 1e-12 * static_cast<double>(c.kept));
    } else {
      EXPECT_TRUE(kept.equalsWithSameType(c.kept)) << SettingsText();
    }
  }
}

// A file the reader refuses is never written over unseen: each one is kept under a name of its own, and the
// log says where.
TEST_F(ConfigTest, EveryRefusedFileIsKeptAsideUnderItsOwnNameAndTheLogSaysWhere) {
  // Set up before the first refusal, since the line count below covers both of them.
  dwtest::LogRecorder recorder;
  const std::string first = "{\"color_mode\": 1, \"initial_lyric\": \"\xFE\"}";
  // One object and 100 open arrays, well past the 64 levels the reader accepts. The text is also
  // cut short, but the log must name the nesting.
  const std::string second = "{\"color_mode\": 2, \"a\": " + std::string(100, '[');
  WriteSettings(first);
  config_.SetColorMode(3);
  WriteSettings(second);
  config_.SetColorMode(4);
  EXPECT_EQ(dwtest::TempDir::ReadAll(dir_.File("settings/config.json.bak")), first);
  // The first name is already taken, so the second copy is numbered and the first stays as it was.
  EXPECT_EQ(dwtest::TempDir::ReadAll(dir_.File("settings/config.json(2).bak")), second);
  EXPECT_EQ(config_.GetColorMode(), 4);
  // One line for each refused file. Reading and saving the good files written in between adds
  // none.
  ASSERT_EQ(recorder.lines.size(), 2);
  EXPECT_TRUE(recorder.lines[0].contains("not valid UTF-8")) << recorder.lines[0];
  EXPECT_TRUE(recorder.lines[0].endsWith("config.json.bak")) << recorder.lines[0];
  EXPECT_TRUE(recorder.lines[1].contains("nesting deeper than 64 levels")) << recorder.lines[1];
  EXPECT_TRUE(recorder.lines[1].endsWith("config.json(2).bak")) << recorder.lines[1];
}

TEST_F(ConfigTest, ValuesOutsideTheirRangeReadTheirDefaults) {
  struct Case {
    const char* key;
    const char* stored;
    juce::var (*get)(const Config&);
    juce::var read;
  };
  const auto colour = [](const Config& c) -> juce::var { return c.GetColorMode(); };
  // This setting has a narrower range than int: 101 fits an int and still reads as 0, while 5 is
  // kept, as is the -1 in the table of settings.
  const auto middleC = [](const Config& c) -> juce::var { return c.GetDisplayMiddleC(); };
  // Any int is kept (its readers decide what it means); a number no int holds reads as the default.
  const Case cases[] = {
      {"color_mode", "1e300", colour, 0},
      {"color_mode", "-1e300", colour, 0},
      {"color_mode", "\"1e300\"", colour, 0},
      {"color_mode", "7", colour, 7},
      {"diplay_middle_c", "-2147483648", middleC, 0},
      {"diplay_middle_c", "101", middleC, 0},
      {"diplay_middle_c", "5", middleC, 5},
      {"display_mode_of_numerical_values", "1e10",
       [](const Config& c) -> juce::var { return c.GetDisplayModeOfNumericalValues(); }, 1},
      {"piano_key_sound_type", "3e9", [](const Config& c) -> juce::var { return c.GetPianoKeySoundType(); }, 2},
      {"vibrato_edit_mode", "1e19", [](const Config& c) -> juce::var { return c.GetVibratoEditMode(); }, 0},
      {"auto_scroll_mode", "-3e9", [](const Config& c) -> juce::var { return c.GetAutoScrollMode(); }, 0},
      {"lyric_edit_split_mode", "1e300", [](const Config& c) -> juce::var { return c.GetLyricEditSplitMode(); }, 0},
      {"score_edit_screen_background_type", "2147483648",
       [](const Config& c) -> juce::var { return c.GetScoreEditScreenBackgroundType(); }, 0},
      {"adjust_screen_background_type", "-2147483649",
       [](const Config& c) -> juce::var { return c.GetAdjustScreenBackgroundType(); }, 0},
      {"already_read_news_list", "[1, 1e300, -5e20, 3]", [](const Config& c) -> juce::var { return NewsText(c); },
       "1,3"},
  };
  // 2147483648 and -2147483649 lie just past either end of an int. In the news list, unusable
  // elements are dropped one by one, so [1, 1e300, -5e20, 3] gives 1,3 and not an empty list.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.stored);
    WriteSettings(std::string("{\"") + c.key + "\": " + c.stored + "}");
    EXPECT_EQ(c.get(config_), c.read);
  }
}

TEST_F(ConfigTest, ADeletedFileTakesItsValuesWithIt) {
  config_.SetColorMode(1);
  config_.SetInitialLyric("la");
  ASSERT_EQ(config_.GetColorMode(), 1);
  ASSERT_TRUE(juce::File(dir_.File("settings/config.json")).deleteFile());
  // Values set earlier in the run must not outlive the file that held them. A file written
  // afterwards is picked up by the same object without a restart.
  EXPECT_EQ(config_.GetColorMode(), 0);
  EXPECT_EQ(config_.GetInitialLyric(), "");
  WriteSettings(R"({"color_mode": 1})");
  EXPECT_EQ(config_.GetColorMode(), 1);
}

TEST_F(ConfigTest, AFailedSaveKeepsTheOldFileWholeAndIsReported) {
  config_.SetInitialLyric("la");
  const std::string before = dwtest::TempDir::ReadAll(dir_.File("settings/config.json"));
  // Created after the first, successful save, so that the first recorded line belongs to the
  // failure.
  dwtest::LogRecorder recorder;
  {
    // Eight bytes above the present size leaves far too little room for a lyric of 4096
    // characters. The inner block ends the limit's lifetime before the checks below.
    dwtest::FileSizeLimit limit(before.size() + 8);
    // Without the limit the save would succeed and the test would prove nothing, so it is skipped.
    if (!limit.Applied()) GTEST_SKIP() << "the system refused a file size limit";
    config_.SetInitialLyric(std::string(4096, 'a'));
    EXPECT_FALSE(config_.SaveConfig());
  }
  EXPECT_EQ(dwtest::TempDir::ReadAll(dir_.File("settings/config.json")), before);
  // A count of one means that the failed save left no partial or temporary file beside the
  // settings.
  EXPECT_EQ(juce::File(dir_.File("settings")).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
  ASSERT_FALSE(recorder.lines.isEmpty());
  EXPECT_TRUE(recorder.lines[0].startsWith("The settings could not be saved to ")) << recorder.lines[0];
  // The rejected lyric is not kept in memory: the getter agrees with the file, which still says
  // "la".
  EXPECT_EQ(config_.GetInitialLyric(), "la");
}

TEST_F(ConfigTest, AGoodFileIsNotCopiedAside) {
  WriteSettings(R"({"color_mode": 1})");
  config_.SetInitialLyric("la");
  EXPECT_FALSE(juce::File(dir_.File("settings/config.json.bak")).exists());
}

TEST_F(ConfigTest, WritesKeepUnknownKeysInOrderAndEditsMadeBetweenThem) {
  WriteSettings(R"({"zeta": 1, "alpha": {"x": [1, 2]}, "color_mode": 0})");
  config_.SetColorMode(1);
  // Imitates an edit by another program between two setters. If the second setter wrote from
  // memory rather than from the file, zeta would fall back to 1. The replacement relies on the
  // saved text having one space after the colon.
  WriteSettings(SettingsText().replace("\"zeta\": 1", "\"zeta\": 2").toStdString());
  config_.SetInitialLyric("la");

  const juce::var written = SettingsJson();
  const juce::NamedValueSet& properties = written.getDynamicObject()->getProperties();
  // Three original keys and one new one. Existing keys keep their places, a changed value stays
  // where it was, and a new key goes to the end.
  ASSERT_EQ(properties.size(), 4);
  EXPECT_EQ(properties.getName(0).toString(), "zeta");
  EXPECT_EQ(properties.getName(1).toString(), "alpha");
  EXPECT_EQ(properties.getName(2).toString(), "color_mode");
  EXPECT_EQ(properties.getName(3).toString(), "initial_lyric");
  EXPECT_EQ(static_cast<int>(written["zeta"]), 2);
  EXPECT_EQ(juce::JSON::toString(written["alpha"], true), R"({"x": [1, 2]})");
  EXPECT_EQ(config_.GetColorMode(), 1);
  EXPECT_TRUE(SettingsText().contains("\n"));  // one property a line
  // Just config.json: a normal save leaves neither a copy nor a temporary file.
  EXPECT_EQ(juce::File(dir_.File("settings")).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST_F(ConfigTest, ChoosersStartInAFolderThatExists) {
  const juce::File home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
  const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
  const juce::File last = Folder(dir_, "songs");
  struct Case {
    const char* name;
    juce::String stored;
    bool last_exists;
    bool documents_exist;
    juce::File expected;
  };
  // The order of the rows matters. The first two rely on no folder having been stored yet, and
  // config_ carries a stored folder over to the rows after it. A relative folder such as "songs"
  // is not used as a starting place, and with no documents folder the home folder is the last
  // resort.
  const Case cases[] = {
      {"nothing chosen yet", {}, false, true, documents},
      {"nothing chosen yet and no documents folder", {}, false, false, home},
      {"the folder last chosen", last.getFullPathName(), true, true, last},
      {"the folder last chosen is gone", last.getFullPathName(), false, true, documents},
      {"a relative folder", "songs", false, false, home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored.isNotEmpty()) config_.SetDefaultChooserDir(c.stored);
    // Each row creates or deletes both folders itself, since the previous row may have left them
    // in either state.
    if (c.last_exists) ASSERT_TRUE(last.createDirectory()); else last.deleteRecursively();
    // This deletes whatever JUCE reports as the user's documents folder, so the test main must
    // have redirected it to a temporary place before this test runs.
    if (c.documents_exist) ASSERT_TRUE(documents.createDirectory()); else documents.deleteRecursively();
    EXPECT_EQ(config_.GetChooserStartFolder(), c.expected);
  }
}

TEST_F(ConfigTest, SettersRoundTripTheirValues) {
  config_.SetAlreadyReadNewsList({7, 9});
  config_.SetMouseWheelDirection(true, false, true);
  juce::ValueTree voice("VoiceInformation");
  voice.setProperty("CharacterName", "Ann", nullptr);
  config_.SetLastSelectedVoiceInformation(voice);
  config_.SetDisplayLanguage("zh");

  EXPECT_EQ(NewsText(config_), "7,9");
  EXPECT_EQ(WheelText(config_), "tft");
  EXPECT_EQ(VoiceText(config_), "VoiceInformation:Ann");
  EXPECT_EQ(config_.GetDisplayLanguage(), "zh");

  std::string nested;
  for (int i = 0; i < 50000; ++i) nested += "<a>";
  // Each text lands inside a JSON string, which is why its quotes are escaped twice: once for C++
  // and once for JSON. The JSON therefore parses, and it is the XML inside that gets refused. The
  // last text has a proper VoiceInformation element, and its entity declaration alone makes it
  // invalid.
  for (const std::string& text : {std::string("<a"), std::string("<a x=\\\"1\\\""), std::string("<a><b/>"),
                                  std::string(), std::string("text"), nested,
                                  std::string("<!DOCTYPE a [<!ENTITY e \\\"x\\\">]><VoiceInformation/>")}) {
    SCOPED_TRACE(text.substr(0, 40));
    WriteSettings(std::string(R"({"last_selected_voice_info": ")") + text + "\"}");
    EXPECT_EQ(VoiceText(config_), "invalid");
  }
}

// A setter rewrites the whole file to change one key. If two setters could overlap between reading
// and writing, the later write would drop the other's key or bring back an older value. Both keys
// must end at 19, the last value each loop sets.
TEST_F(ConfigTest, TwoThreadsSettingDifferentKeysBothLand) {
  std::thread first([this] {
    for (int i = 0; i < 20; ++i) config_.SetColorMode(i);
  });
  std::thread second([this] {
    for (int i = 0; i < 20; ++i) config_.SetVibratoEditMode(i);
  });
  first.join();
  second.join();
  const juce::var written = SettingsJson();
  EXPECT_EQ(static_cast<int>(written["color_mode"]), 19);
  EXPECT_EQ(static_cast<int>(written["vibrato_edit_mode"]), 19);
}

TEST(Config, ASettingsPathBlockedByAFileKeepsValuesForTheRunAndWritesNothing) {
  dwtest::TempDir dir;
  // A plain file stands where the settings folder should be, so the folder cannot be created.
  dir.Write("settings", "a file");
  Config config(Folder(dir, "settings"), Folder(dir, "old"));
  config.SetColorMode(1);
  // With no file to go back to, the value is served from memory for as long as this object lives.
  EXPECT_EQ(config.GetColorMode(), 1);
  EXPECT_EQ(dwtest::TempDir::ReadAll(dir.File("settings")), "a file");
  // The blocking file is the sole entry, so nothing was written next to it as a substitute.
  EXPECT_EQ(juce::File(dir.Path().string()).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(Config, OldSettingsMoveOverOnlyIntoAFolderWithoutFiles) {
  struct Case {
    const char* name;
    const char* existing;  // an entry in the new folder before the start, or null
    bool copied;
  };
  // Files directly in the new folder decide: one that is there already blocks the copy, while a
  // sub-folder does not, even though it contains a file.
  const Case cases[] = {
      {"no new folder", nullptr, true},
      {"only a sub-folder", "sub/inner.txt", true},
      {"a file", "config.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::TempDir dir;
    dir.Write("old/config.json", R"({"color_mode": 1})");
    dir.Write("old/keys/standalone_keymap.xml", "<KEYMAPPINGS/>");
    if (c.existing != nullptr) dir.Write(std::string("new/") + c.existing, R"({"color_mode": 0})");

    Config config(Folder(dir, "new"), Folder(dir, "old"));
    // The old file says 1 and the one already in the new folder says 0, so the colour shows which
    // of them is in use.
    EXPECT_EQ(config.GetColorMode(), c.copied ? 1 : 0);
    EXPECT_EQ(juce::File(dir.File("new/keys/standalone_keymap.xml")).existsAsFile(), c.copied);
    // The old settings are copied, not moved, so they stay where they were.
    EXPECT_TRUE(juce::File(dir.File("old/config.json")).existsAsFile());

    // A second start copies nothing again.
    dir.Write("old/config.json", R"({"color_mode": 2})");
    Config again(Folder(dir, "new"), Folder(dir, "old"));
    // The old file now says 2. If the settings were copied the new folder still says 1, otherwise
    // 0, so reading 2 would mean that a second copy had overwritten the current settings.
    EXPECT_NE(again.GetColorMode(), 2);
  }
}

TEST(ConfigFolders, AnXdgVariableCountsOnlyWhenAbsolute) {
  const juce::File home("/home/ann");
  struct Case {
    const char* name;
    const char* value;
    const char* expected;
  };
  // The home shorthand needs its own row because JUCE counts a path starting with ~ as absolute; a
  // check built on that alone would accept it.
  const Case cases[] = {
      {"absolute", "/srv/settings", "/srv/settings"},
      {"relative", "settings", "/home/ann/.config"},
      {"home shorthand", "~/settings", "/home/ann/.config"},
      {"unset", "", "/home/ann/.config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveUserFolder(c.value, home, ".config").getFullPathName(), c.expected);
  }
}

TEST(ConfigFolders, FoldersLieUnderTheUsersSettingsDataAndDocumentsFolders) {
  // Both variables have to be set to absolute folders before this test runs, because the expected
  // paths are built from them.
  const juce::File config(std::getenv("XDG_CONFIG_HOME"));
  const juce::File data(std::getenv("XDG_DATA_HOME"));
  const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
  EXPECT_EQ(DEFAULT_CONFIG_FILE_DIR(), config.getChildFile("Duskwell/Arvelle/Host"));
  EXPECT_EQ(DEFAULT_HOST_USER_DIR(), DEFAULT_CONFIG_FILE_DIR());
  EXPECT_EQ(OLD_DEFAULT_CONFIG_FILE_DIR(), config.getChildFile("Duskwell/Host"));
  EXPECT_EQ(DEFAULT_APP_ROOT_DIR(), data.getChildFile("Duskwell/Arvelle"));
  EXPECT_EQ(DEFAULT_SONG_DICT_DIR(), data.getChildFile("Duskwell/Arvelle/dic/Singer"));
  EXPECT_EQ(DEFAULT_SONG_VOICE_DIR(), data.getChildFile("Duskwell/Arvelle/voices/Singer"));
  EXPECT_EQ(DEFAULT_SONG_VOCODER_DIR(), data.getChildFile("Duskwell/Arvelle/voices/Singer/vocoder"));
  EXPECT_EQ(DEFAULT_FONT_FILE_PATH(), data.getChildFile("Duskwell/Arvelle/font/NotoSansCJKjp-Regular.otf"));
  EXPECT_EQ(DEFAULT_FREEZE_FILE_DIR(), documents.getChildFile("Duskwell/Freeze"));
  EXPECT_EQ(DEFAULT_INSTALLER_DOWNLOAD_DIR(), documents.getChildFile("Duskwell/Arvelle"));
  EXPECT_EQ(DEFAULT_DEFAULT_CHOOSER_DIR(), documents.getFullPathName());
}

TEST(ConfigAddresses, OnlyHttpAndHttpsAddressesCount) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"https://service.example/api/v1", "https://service.example/api/v1"},
      {"HTTP://127.0.0.1:8080/api/v1", "HTTP://127.0.0.1:8080/api/v1"},
      {"file:///etc/passwd", ""},
      {"ftp://service.example", ""},
      {"https://", ""},
      {"https://a b", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WebAddressOrEmpty(c.text), c.expected);
  }
}

TEST_F(ConfigTest, TheServerAddressIsReadFromItsKeyWhenItIsAWebAddress) {
  EXPECT_EQ(config_.GetServerURL(), DEFAULT_SERVER_URL());
  WriteSettings(R"({"server_url": "http://127.0.0.1:9000/api/v1"})");
  EXPECT_EQ(config_.GetServerURL(), "http://127.0.0.1:9000/api/v1");
  // The address accepted in the step before must not linger once the file names one with another
  // scheme.
  WriteSettings(R"({"server_url": "file:///etc/passwd"})");
  EXPECT_EQ(config_.GetServerURL(), "");
}

namespace {

// Empties the settings folder of the program's own store around each test.
class ConfigInstanceTest : public testing::Test {
 protected:
  // Runs before as well as after each test, because the program's store is shared by the whole
  // process and earlier tests may have left a file there.
  void SetUp() override { Empty(); }
  void TearDown() override { Empty(); }
  static void Empty() {
    // Deletes the settings folder the program itself would use, so the environment must already
    // point it to a temporary place.
    DEFAULT_CONFIG_FILE_DIR().deleteRecursively();
    DEFAULT_CONFIG_FILE_DIR().createDirectory();
  }
};

}  // namespace

TEST_F(ConfigInstanceTest, TheProgramsStoreKeepsItsFileInTheSettingsFolder) {
  Config& config = Config::GetInstance();
  // Repeated calls return the same object, so code anywhere in the process shares one store.
  EXPECT_EQ(&config, &Config::GetInstance());
  EXPECT_EQ(config.GetConfigFile(), DEFAULT_CONFIG_FILE_DIR().getChildFile("config.json"));
  config.SetAdjustScreenBackgroundType(1);
  // Parses the file directly instead of using the getter, which could answer from memory and hide
  // a value that was not saved.
  EXPECT_EQ(juce::JSON::parse(DEFAULT_CONFIG_FILE_DIR().getChildFile("config.json").loadFileAsString())
                ["adjust_screen_background_type"],
            juce::var(1));
}
