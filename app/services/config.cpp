/*
 * Keeps the user's settings in one JSON file and works out the folders and web addresses the
 * program uses. Getters of settings go through Read and setters through Write; both hold lock_ and
 * reload the file into settings_ first, and Write then has SaveConfig replace the file. A refused
 * file leaves its reason in refusal_, which makes WriteSettings copy that file aside before
 * overwriting it. The load therefore has to come before the save. Folders and addresses are
 * computed on first use and kept for the life of the process.
 */
#include "app/services/config.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/services/checked_text.h"
#include "app/services/replace_file_contents.h"
#include "app/services/system_language.h"

#ifndef DW_SERVER_URL
#define DW_SERVER_URL ""
#endif
#ifndef DW_WEB_SITE_URL
#define DW_WEB_SITE_URL ""
#endif

namespace {

// Only the starting size of the memory stream, which grows when the text is longer.
constexpr int SAVE_BUFFER_SIZE = 32768;
constexpr int DECIMAL_PLACES = 15;
// Far beyond any settings file the program writes; a larger one is refused unread.
constexpr std::size_t MAX_SETTINGS_BYTES = 4 << 20;

// A folder under the user's home named by an XDG variable of the running process.
juce::File UserFolder(const char* variable, const char* fallback) {
  // getenv gives null for an unset variable; the empty text used instead is no absolute path, so
  // the fallback applies.
  const char* value = std::getenv(variable);
  return ResolveUserFolder(value != nullptr ? juce::String::fromUTF8(value) : juce::String(),
                           juce::File::getSpecialLocation(juce::File::userHomeDirectory), fallback);
}

juce::File DocumentsFolder() { return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory); }

// A page of the web site, empty when the build names no usable site.
juce::String WebSitePage(const char* path) {
  // Slashes at the end of the site are trimmed because the paths passed in begin with one;
  // otherwise the address would hold two in a row.
  const juce::String site = WebAddressOrEmpty(DW_WEB_SITE_URL);
  return site.isEmpty() ? juce::String() : site.trimCharactersAtEnd("/") + path;
}

// Counts files directly inside the folder, so one that holds nothing but subfolders is reported as
// having none.
bool HoldsAFile(const juce::File& dir) {
  return dir.isDirectory() && dir.getNumberOfChildFiles(juce::File::findFiles) > 0;
}

// Octave offsets of middle C beyond any display, and far within what note names can add to an octave number.
constexpr int MAX_MIDDLE_C_OFFSET = 100;

// A stored number as an int within [low, high] (by default, every int: the readers decide what a value means);
// `fallback` for one outside it, which no conversion to int can hold for certain (a double beyond int's range,
// text reading as such a number).
int IntIn(const juce::var& stored, int fallback, int low = std::numeric_limits<int>::min(),
          int high = std::numeric_limits<int>::max()) {
  // Compared as a double before the cast, since casting a double that int cannot hold is undefined
  // behaviour. The upper test uses high + 1 because the cast drops the fraction: with high = 100,
  // 100.9 passes and becomes 100, while 101 gives the fallback. The lower bound is exact: with low
  // = -100, -100.5 gives the fallback.
  const double number = static_cast<double>(stored);
  if (!std::isfinite(number) || number < low || number >= static_cast<double>(high) + 1.0) return fallback;
  return static_cast<int>(number);
}

}  // namespace

juce::File ResolveUserFolder(const juce::String& variableValue, const juce::File& home, const juce::String& fallback) {
  // A relative value is ignored as if the variable were unset: "/data/cfg" is used as it stands,
  // while "cfg" gives the fallback under home.
  if (variableValue.startsWithChar('/')) return juce::File(variableValue);
  return home.getChildFile(fallback);
}

// Judges the text alone and makes no connection. The scheme test ignores case, white space
// anywhere refuses the text, and a scheme with no host after it is refused too. An accepted
// address comes back unchanged.
juce::String WebAddressOrEmpty(const juce::String& text) {
  const bool web = text.startsWithIgnoreCase("http://") || text.startsWithIgnoreCase("https://");
  if (!web || text.containsAnyOf(" \t\r\n") || juce::URL(text).getDomain().isEmpty()) return {};
  return text;
}

// A function-local static is built at the first call, once even when threads race for it, so these
// functions can call one another without depending on the order in which source files initialise
// their globals. A later change of the environment has no effect.
const juce::File& DEFAULT_APP_ROOT_DIR() {
  static const juce::File dir =
      UserFolder("XDG_DATA_HOME", ".local/share").getChildFile("Duskwell").getChildFile("Arvelle");
  return dir;
}

const juce::File& DEFAULT_USER_APP_ROOT_DIR() {
  static const juce::File dir = UserFolder("XDG_CONFIG_HOME", ".config").getChildFile("Duskwell");
  return dir;
}

const juce::File& DEFAULT_CONFIG_FILE_DIR() {
  static const juce::File dir = DEFAULT_USER_APP_ROOT_DIR().getChildFile("Arvelle").getChildFile("Host");
  return dir;
}

// Has the same root and last folder name as DEFAULT_CONFIG_FILE_DIR, without the level between
// them. GetInstance passes it to Config as the place to copy earlier settings from.
const juce::File& OLD_DEFAULT_CONFIG_FILE_DIR() {
  static const juce::File dir = DEFAULT_USER_APP_ROOT_DIR().getChildFile("Host");
  return dir;
}

const juce::File& DEFAULT_HOST_USER_DIR() { return DEFAULT_CONFIG_FILE_DIR(); }

const juce::File& DEFAULT_SONG_USER_DIR() {
  static const juce::File dir = DEFAULT_USER_APP_ROOT_DIR().getChildFile("Arvelle").getChildFile("Singer");
  return dir;
}

const juce::File& DEFAULT_SONG_DICT_DIR() {
  static const juce::File dir = DEFAULT_APP_ROOT_DIR().getChildFile("dic").getChildFile("Singer");
  return dir;
}

const juce::File& DEFAULT_SONG_VOICE_DIR() {
  static const juce::File dir = DEFAULT_APP_ROOT_DIR().getChildFile("voices").getChildFile("Singer");
  return dir;
}

const juce::File& DEFAULT_SONG_VOCODER_DIR() {
  static const juce::File dir = DEFAULT_SONG_VOICE_DIR().getChildFile("vocoder");
  return dir;
}

const juce::File& DEFAULT_REPORTER_DIR() {
  static const juce::File dir = DEFAULT_APP_ROOT_DIR().getChildFile("reporter");
  return dir;
}

const juce::File& DEFAULT_LICENSE_DIR() {
  static const juce::File dir = DEFAULT_APP_ROOT_DIR().getChildFile("docs").getChildFile("third-party");
  return dir;
}

const juce::File& DEFAULT_FREEZE_FILE_DIR() {
  static const juce::File dir = DocumentsFolder().getChildFile("Duskwell").getChildFile("Freeze");
  return dir;
}

const juce::File& DEFAULT_INSTALLER_DOWNLOAD_DIR() {
  static const juce::File dir = DocumentsFolder().getChildFile("Duskwell").getChildFile("Arvelle");
  return dir;
}

const juce::File& DEFAULT_FONT_FILE_PATH() {
  static const juce::File file = DEFAULT_APP_ROOT_DIR().getChildFile("font").getChildFile("NotoSansCJKjp-Regular.otf");
  return file;
}

const juce::String& DEFAULT_SERVER_URL() {
  static const juce::String url = WebAddressOrEmpty(DW_SERVER_URL);
  return url;
}

// The four page addresses are built by WebSitePage from one site, so they are all usable or all
// empty together.
const juce::String& DEFAULT_TERM_OF_USE_URL() {
  static const juce::String url = WebSitePage("/static/pdf/en/terms.pdf");
  return url;
}

const juce::String& DEFAULT_JA_TERM_OF_USE_URL() {
  static const juce::String url = WebSitePage("/static/pdf/ja/terms.pdf");
  return url;
}

const juce::String& DEFAULT_MANUAL_URL() {
  static const juce::String url = WebSitePage("/manual_song/");
  return url;
}

const juce::String& DEFAULT_DOWNLOAD_PAGE_URL() {
  static const juce::String url = WebSitePage("/download/");
  return url;
}

const juce::String& DEFAULT_DEFAULT_CHOOSER_DIR() {
  static const juce::String dir = DocumentsFolder().getFullPathName();
  return dir;
}

// Built anew for each call: copies of a juce::var share one underlying array, so a change made
// through a shared default would show up in the others.
juce::var DEFAULT_MOUSE_WHEEL_DIRECTION() { return juce::Array<juce::var>{false, false, false}; }

// The first call runs the constructor, and with it the copying of older settings, before any
// setting can be read through this instance.
Config& Config::GetInstance() {
  static Config instance(DEFAULT_CONFIG_FILE_DIR(), OLD_DEFAULT_CONFIG_FILE_DIR());
  return instance;
}

Config::Config(const juce::File& settingsDir, const juce::File& oldSettingsDir)
    : settings_dir_(settingsDir), settings_(new juce::DynamicObject()) {
  // Settings of an earlier version move over once: a folder that already holds a file is never touched.
  if (HoldsAFile(settings_dir_)) return;
  // This copies and does not move, so the old folder keeps its files. Once the new folder holds a
  // file, the check above ends the constructor early on later runs.
  if (HoldsAFile(oldSettingsDir)) oldSettingsDir.copyDirectoryTo(settings_dir_);
}

// The folder is tested first, so the usual case creates nothing, and tested again after creation,
// so that true means a directory is really there.
bool Config::EnsureSettingsDir() const {
  return settings_dir_.isDirectory() || (settings_dir_.createDirectory().wasOk() && settings_dir_.isDirectory());
}

// The three outcomes after the folder check (no file, refused file, good file) each leave an
// object in settings_, which Read and Write rely on. The method is const, and settings_ and
// refusal_ are mutable, because const getters reload through it.
bool Config::LoadConfig() const {
  // Read and Write already hold this lock when they call here; juce::CriticalSection is
  // re-entrant, so the same thread may take it again.
  const juce::ScopedLock scoped(lock_);
  // Leaves settings_ and refusal_ as the last load left them.
  if (!EnsureSettingsDir()) return false;
  const juce::File file = GetConfigFile();
  if (!file.exists()) {
    // A file removed since the last read takes its values with it.
    settings_ = new juce::DynamicObject();
    // With no file there is nothing to keep aside, so an earlier refusal must not linger.
    refusal_.clear();
    return false;
  }

  juce::var parsed;
  const juce::Result read = file.existsAsFile() ? ReadCheckedJsonFile(file, MAX_SETTINGS_BYTES, parsed)
                                                : juce::Result::fail("it is not a file");
  // The presence of an object decides, not the parse result: a file holding just an array can be
  // valid JSON and is still refused. The result only chooses the message.
  if (parsed.getDynamicObject() == nullptr) {
    settings_ = new juce::DynamicObject();
    refusal_ = read.failed() ? read.getErrorMessage() : juce::String("it holds no JSON object");
    return false;
  }
  settings_ = parsed;
  refusal_.clear();
  return true;
}

bool Config::SaveConfig() const {
  const juce::ScopedLock scoped(lock_);
  juce::DynamicObject* object = settings_.getDynamicObject();
  // An empty object is not written, so a save straight after a refused load cannot replace the
  // user's file with a blank one.
  if (object == nullptr || object->getProperties().isEmpty()) return false;
  const juce::File file = GetConfigFile();
  const juce::String failure = WriteSettings(file);
  if (failure.isEmpty()) return true;
  juce::Logger::writeToLog("The settings could not be saved to " + file.getFullPathName() + ": " + failure);
  return false;
}

// Works in a fixed order: folder, copy of a refused file, then replacement. Any failure returns
// before the next step, so the refused file is not replaced unless its copy succeeded. The caller
// must hold lock_, as SaveConfig does, since refusal_ and settings_ are used here.
juce::String Config::WriteSettings(const juce::File& file) const {
  if (!EnsureSettingsDir()) return "the settings folder cannot be made";
  if (refusal_.isNotEmpty()) {
    // The file held no settings object, maybe a hand edit gone wrong: keep it aside, under a name no earlier
    // copy has, before replacing it.
    if (file.existsAsFile()) {
      const juce::File kept = file.getSiblingFile(file.getFileName() + ".bak").getNonexistentSibling(true);
      if (CopyFileWhole(file, kept).failed()) return "the unreadable file cannot be kept aside";
      juce::Logger::writeToLog("The settings file " + file.getFullPathName() + " could not be read (" + refusal_ +
                               "); it is kept as " + kept.getFullPathName());
    }
    // Cleared only after the copy has succeeded; on a failed copy the reason stays, and another
    // save tries the copy again.
    refusal_.clear();
  }

  // The whole text is built in memory first, so the settings file is not touched while the object
  // is being turned into JSON.
  juce::MemoryOutputStream text(SAVE_BUFFER_SIZE);
  juce::JSON::writeToStream(text, settings_, false, DECIMAL_PLACES);
  if (const juce::Result written = ReplaceFileContents(file, text.getMemoryBlock()); written.failed())
    return written.getErrorMessage();
  return {};
}

juce::var Config::Read(const juce::Identifier& key, const juce::var& fallback) const {
  const juce::ScopedLock scoped(lock_);
  // The result is not needed: after a missing or refused file the object is empty, and the lookup
  // below ends at the fallback.
  LoadConfig();
  juce::DynamicObject* object = settings_.getDynamicObject();
  // A null, or a value the reader refused (a number beyond every double), counts as no value.
  if (object == nullptr || !object->hasProperty(key) || object->getProperty(key).isVoid()) return fallback;
  return object->getProperty(key);
}

// One lock spans load, change and save, so two threads setting different keys through this store
// cannot undo each other. Reloading first also keeps keys changed in the file since the last read.
// After a refused file the object starts empty, so the new file holds this key alone and the old
// contents survive in the copy.
void Config::Write(const juce::Identifier& key, const juce::var& value) {
  const juce::ScopedLock scoped(lock_);
  LoadConfig();
  if (juce::DynamicObject* object = settings_.getDynamicObject()) object->setProperty(key, value);
  SaveConfig();
}

juce::String Config::GetDisplayLanguage() const {
  // An empty stored text counts as unset, so storing one returns the display to the system's
  // language.
  const juce::String language = Read("display_language", juce::String()).toString();
  return language.isNotEmpty() ? language : SystemUserLanguage();
}
void Config::SetDisplayLanguage(const juce::String& language) { Write("display_language", language); }

// The fallback appears twice for two cases: Read uses it when the key is missing or null, IntIn
// when the number does not fit, such as 1e12. Keep the two equal when changing a default. A number
// that fits int is passed on even if it names no known mode.
int Config::GetColorMode() const { return IntIn(Read("color_mode", 0), 0); }
void Config::SetColorMode(int mode) { Write("color_mode", mode); }

juce::String Config::GetDefaultChooserDir() const {
  return Read("default_chooser_dir", DEFAULT_DEFAULT_CHOOSER_DIR()).toString();
}
void Config::SetDefaultChooserDir(const juce::String& dir) { Write("default_chooser_dir", dir); }
juce::File Config::GetChooserStartFolder() const {
  const juce::String last = GetDefaultChooserDir();
  // The absolute-path test comes first because juce::File expects a full path. The stored text is
  // left alone when the folder is missing, so the folder is used again once it is back.
  if (juce::File::isAbsolutePath(last) && juce::File(last).isDirectory()) return juce::File(last);
  const juce::File documents = DocumentsFolder();
  if (documents.isDirectory()) return documents;
  return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

int Config::GetDisplayModeOfNumericalValues() const {
  // The default here is 1, both for a missing key and for a number that does not fit int.
  return IntIn(Read("display_mode_of_numerical_values", 1), 1);
}
void Config::SetDisplayModeOfNumericalValues(int mode) { Write("display_mode_of_numerical_values", mode); }

// The stored key keeps its historical spelling.
int Config::GetDisplayMiddleC() const { return IntIn(Read("diplay_middle_c", 0), 0, -MAX_MIDDLE_C_OFFSET, MAX_MIDDLE_C_OFFSET); }
// Stores the offset as given; the range is applied on reading, so 100 reads back as 100 and 101 as
// 0.
void Config::SetDisplayMiddleC(int octaveOffset) { Write("diplay_middle_c", octaveOffset); }

int Config::GetLyricEditSplitMode() const { return IntIn(Read("lyric_edit_split_mode", 0), 0); }
void Config::SetLyricEditSplitMode(int mode) { Write("lyric_edit_split_mode", mode); }

// The switches are converted by juce::var's own rules, so a hand-written 1 or "true" in the file
// also counts as on.
bool Config::GetNeedingToQuantize() const { return Read("need_to_quantize", false); }
void Config::SetNeedingToQuantize(bool quantize) { Write("need_to_quantize", quantize); }

bool Config::GetToReturnToStartPosition() const { return Read("return_to_start_position", false); }
void Config::SetToReturnToStartPosition(bool returnToStart) { Write("return_to_start_position", returnToStart); }

juce::Array<int> Config::GetAlreadyReadNewsList() const {
  // A stored value that is not an array gives an empty list, since getArray returns null for it.
  const juce::var stored = Read("already_read_news_list", juce::Array<juce::var>());
  juce::Array<int> ids;
  if (const juce::Array<juce::var>* elements = stored.getArray())
    for (const juce::var& element : *elements) {
      // The smallest int marks an unusable element. Raising the lower bound by one keeps a stored
      // number from being taken for the mark: that one value is dropped, and so is 3000000000,
      // while the other elements are still read.
      constexpr int kNone = std::numeric_limits<int>::min();
      if (const int id = IntIn(element, kNone, kNone + 1); id != kNone) ids.add(id);
    }
  return ids;
}
// Replaces the whole stored list, so a caller adding one id must pass the earlier ones as well.
void Config::SetAlreadyReadNewsList(const juce::Array<int>& ids) {
  juce::Array<juce::var> elements;
  for (int id : ids) elements.add(id);
  Write("already_read_news_list", elements);
}

bool Config::GetToDisplayStateLine() const { return Read("display_state_line", false); }
void Config::SetToDisplayStateLine(bool display) { Write("display_state_line", display); }

bool Config::GetLineDisplayOnAdjustScreen() const { return Read("line_display_on_adjust_screen", false); }
void Config::SetLineDisplayOnAdjustScreen(bool display) { Write("line_display_on_adjust_screen", display); }

// The class offers no setter for this key; it is changed by editing the settings file, and the
// next call sees the change.
bool Config::GetGeneratingLogFile() const { return Read("generate_log_file", false); }

int Config::GetVibratoEditMode() const { return IntIn(Read("vibrato_edit_mode", 0), 0); }
void Config::SetVibratoEditMode(int mode) { Write("vibrato_edit_mode", mode); }

bool Config::GetNeedingToCreateLabFile() const { return Read("need_to_create_lab_file", false); }
void Config::SetNeedingToCreateLabFile(bool create) { Write("need_to_create_lab_file", create); }

int Config::GetScoreEditScreenBackgroundType() const {
  return IntIn(Read("score_edit_screen_background_type", 0), 0);
}
void Config::SetScoreEditScreenBackgroundType(int type) { Write("score_edit_screen_background_type", type); }

int Config::GetAdjustScreenBackgroundType() const {
  return IntIn(Read("adjust_screen_background_type", 0), 0);
}
void Config::SetAdjustScreenBackgroundType(int type) { Write("adjust_screen_background_type", type); }

juce::ValueTree Config::GetLastSelectedVoiceInformation() const {
  const juce::String text = Read("last_selected_voice_info", DEFAULT_LAST_SELECTED_VOICE_INFO).toString();
  juce::String error;
  // The text can have been edited by hand, so it is parsed under the same size limit as the
  // settings file. The error text is dropped, and the caller learns of a failure from the invalid
  // tree.
  const std::unique_ptr<juce::XmlElement> xml = ParseCheckedXml(text.toStdString(), MAX_SETTINGS_BYTES, error);
  return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree();
}
// The tree is kept as XML text inside a JSON string, the form GetLastSelectedVoiceInformation
// parses back.
void Config::SetLastSelectedVoiceInformation(const juce::ValueTree& voiceInformation) {
  Write("last_selected_voice_info", voiceInformation.toXmlString());
}

// On unless the file says otherwise: a missing or null key reads as true, so only a stored value
// that converts to false turns it off.
bool Config::GetPlayingSoundWhenEditingNote() const { return Read("play_sound_when_editing_note", true); }
void Config::SetPlayingSoundWhenEditingNote(bool play) { Write("play_sound_when_editing_note", play); }

bool Config::GetAutoSplitEnglishLyrics() const { return Read("auto_split_english_lyrics", true); }
void Config::SetAutoSplitEnglishLyrics(bool split) { Write("auto_split_english_lyrics", split); }

juce::String Config::GetWindowState() const { return Read("window_state", juce::String()).toString(); }
void Config::SetWindowState(const juce::String& state) { Write("window_state", state); }

int Config::GetPianoKeySoundType() const { return IntIn(Read("piano_key_sound_type", 2), 2); }
void Config::SetPianoKeySoundType(int type) { Write("piano_key_sound_type", type); }

bool Config::GetInputNoteOnClick() const { return Read("input_note_on_click", true); }
void Config::SetInputNoteOnClick(bool input) { Write("input_note_on_click", input); }

bool Config::GetSendingReport() const { return Read("send_report", true); }
void Config::SetSendingReport(bool send) { Write("send_report", send); }

bool Config::GetAdjustingBackgroundAndLyrics() const { return Read("adjust_background_and_lyrics", true); }
void Config::SetAdjustingBackgroundAndLyrics(bool adjust) { Write("adjust_background_and_lyrics", adjust); }

juce::String Config::GetInitialLyric() const { return Read("initial_lyric", DEFAULT_INITIAL_LYRIC).toString(); }
void Config::SetInitialLyric(const juce::String& lyric) { Write("initial_lyric", lyric); }

// The list is one text here; splitting and joining the paths is left to the callers.
juce::String Config::GetRecentFiles() const { return Read("recent_files", DEFAULT_RECENT_FILES).toString(); }
void Config::SetRecentFiles(const juce::String& paths) { Write("recent_files", paths); }

void Config::GetMouseWheelDirection(bool& horizontalScroll, bool& horizontalZoom, bool& verticalZoom) const {
  // Set before anything is read, so the early return below leaves defined values in the caller's
  // variables.
  horizontalScroll = horizontalZoom = verticalZoom = false;
  const juce::var stored = Read("mouse_wheel_direction", DEFAULT_MOUSE_WHEEL_DIRECTION());
  // Points into the array that `stored` keeps alive, so `stored` must outlive its use.
  const juce::Array<juce::var>* elements = stored.getArray();
  if (elements == nullptr || elements->size() <= 2) return;
  horizontalScroll = elements->getReference(0);
  horizontalZoom = elements->getReference(1);
  verticalZoom = elements->getReference(2);
}
void Config::SetMouseWheelDirection(bool horizontalScroll, bool horizontalZoom, bool verticalZoom) {
  // The order of the elements is the file format: GetMouseWheelDirection reads them by index 0, 1
  // and 2.
  Write("mouse_wheel_direction", juce::Array<juce::var>{horizontalScroll, horizontalZoom, verticalZoom});
}

int Config::GetAutoScrollMode() const { return IntIn(Read("auto_scroll_mode", 0), 0); }
void Config::SetAutoScrollMode(int mode) { Write("auto_scroll_mode", mode); }

bool Config::GetNeedingAutoScroll() const { return Read("need_auto_scroll", true); }
void Config::SetNeedingAutoScroll(bool autoScroll) { Write("need_auto_scroll", autoScroll); }

juce::String Config::GetAppVersionIgnoringUpdate() const {
  return Read("app_version_ignoring_update", DEFAULT_APP_VERSION_IGNORING_UPDATE).toString();
}
void Config::SetAppVersionIgnoringUpdate(const juce::String& version) {
  Write("app_version_ignoring_update", version);
}

juce::String Config::GetServerURL() const {
  // The check covers the stored value as well as the default. A stored address that fails it gives
  // the empty text and does not bring back the build's address; that is used only when the key is
  // missing or null.
  return WebAddressOrEmpty(Read("server_url", DEFAULT_SERVER_URL()).toString());
}

juce::String Config::GetCrashReportURL() const { return Read("crash_report_url", "").toString(); }

juce::String Config::GetServerCAFile() const { return Read("server_ca_file", "").toString(); }

juce::String Config::GetNewsCredential() const {
  return Read("news_credential", "Zelbrook:Tq8rWn(b2LzE").toString();
}
