#pragma once

// The per-user settings store and the folders and addresses of the installed program.

#include <juce_data_structures/juce_data_structures.h>

// Folders of installed data, user settings and documents. Each is worked out on first use, from the
// environment of that moment.
const juce::File& DEFAULT_APP_ROOT_DIR();
const juce::File& DEFAULT_USER_APP_ROOT_DIR();
const juce::File& DEFAULT_CONFIG_FILE_DIR();
const juce::File& OLD_DEFAULT_CONFIG_FILE_DIR();
const juce::File& DEFAULT_HOST_USER_DIR();
// The instrument plug-in's own settings folder (its key mappings).
const juce::File& DEFAULT_SONG_USER_DIR();
const juce::File& DEFAULT_SONG_DICT_DIR();
const juce::File& DEFAULT_SONG_VOICE_DIR();
const juce::File& DEFAULT_SONG_VOCODER_DIR();
const juce::File& DEFAULT_REPORTER_DIR();
const juce::File& DEFAULT_LICENSE_DIR();
const juce::File& DEFAULT_FREEZE_FILE_DIR();
const juce::File& DEFAULT_INSTALLER_DOWNLOAD_DIR();
const juce::File& DEFAULT_FONT_FILE_PATH();

// Addresses of the web service and the web site, from the build's settings; empty when the build names none
// or names one that is not http or https.
const juce::String& DEFAULT_SERVER_URL();
const juce::String& DEFAULT_TERM_OF_USE_URL();
const juce::String& DEFAULT_JA_TERM_OF_USE_URL();
const juce::String& DEFAULT_MANUAL_URL();
const juce::String& DEFAULT_DOWNLOAD_PAGE_URL();

// Defaults of settings that are not plain numbers or switches.
const juce::String& DEFAULT_DEFAULT_CHOOSER_DIR();
inline const char* const DEFAULT_LAST_SELECTED_VOICE_INFO = "";
inline const char* const DEFAULT_INITIAL_LYRIC = "";
inline const char* const DEFAULT_RECENT_FILES = "";
inline const char* const DEFAULT_APP_VERSION_IGNORING_UPDATE = "";
juce::var DEFAULT_MOUSE_WHEEL_DIRECTION();

// A user folder named by an XDG variable: its value when that is an absolute path, else `fallback`
// under the home folder.
juce::File ResolveUserFolder(const juce::String& variableValue, const juce::File& home, const juce::String& fallback);

// `text` when it is an http or https address with a host, else the empty text.
juce::String WebAddressOrEmpty(const juce::String& text);

// The user's settings: one JSON object kept in "config.json" in the settings folder. Every read reloads the
// file and every write rewrites it, so a change made anywhere is seen by the next reader.
class Config {
 public:
  // The store of the running program, over DEFAULT_CONFIG_FILE_DIR().
  static Config& GetInstance();

  // A store over `settingsDir`; when that holds no file yet, the files of `oldSettingsDir` are copied in.
  Config(const juce::File& settingsDir, const juce::File& oldSettingsDir);
  virtual ~Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // Replaces the object by the file's; false when there is no file (the object is then emptied) or it holds no
  // JSON object within the checks of ParseCheckedJson (the file is then copied aside, to "config.json.bak" or
  // the first free "config.json(n).bak", before the next save, and the log says why and where).
  virtual bool LoadConfig() const;
  // Writes the object through a temporary file that then replaces the file; false, with a line in JUCE's log,
  // when nothing was written.
  virtual bool SaveConfig() const;

  juce::File GetConfigFile() const { return settings_dir_.getChildFile("config.json"); }

  juce::String GetDisplayLanguage() const;
  void SetDisplayLanguage(const juce::String& language);
  int GetColorMode() const;
  void SetColorMode(int mode);
  juce::String GetDefaultChooserDir() const;
  void SetDefaultChooserDir(const juce::String& dir);
  // Where a file chooser starts: the folder last chosen while it still exists, else the user's documents folder
  // where there is one, else the home folder. Never a folder that is gone, nor the working directory.
  juce::File GetChooserStartFolder() const;
  int GetDisplayModeOfNumericalValues() const;
  void SetDisplayModeOfNumericalValues(int mode);
  int GetDisplayMiddleC() const;
  void SetDisplayMiddleC(int octaveOffset);
  int GetLyricEditSplitMode() const;
  void SetLyricEditSplitMode(int mode);
  bool GetNeedingToQuantize() const;
  void SetNeedingToQuantize(bool quantize);
  bool GetToReturnToStartPosition() const;
  void SetToReturnToStartPosition(bool returnToStart);
  juce::Array<int> GetAlreadyReadNewsList() const;
  void SetAlreadyReadNewsList(const juce::Array<int>& ids);
  bool GetToDisplayStateLine() const;
  void SetToDisplayStateLine(bool display);
  bool GetLineDisplayOnAdjustScreen() const;
  void SetLineDisplayOnAdjustScreen(bool display);
  bool GetGeneratingLogFile() const;
  int GetVibratoEditMode() const;
  void SetVibratoEditMode(int mode);
  bool GetNeedingToCreateLabFile() const;
  void SetNeedingToCreateLabFile(bool create);
  int GetScoreEditScreenBackgroundType() const;
  void SetScoreEditScreenBackgroundType(int type);
  int GetAdjustScreenBackgroundType() const;
  void SetAdjustScreenBackgroundType(int type);
  // The stored XML as a tree; invalid when the text is empty, not XML or refused by ParseCheckedXml.
  juce::ValueTree GetLastSelectedVoiceInformation() const;
  void SetLastSelectedVoiceInformation(const juce::ValueTree& voiceInformation);
  bool GetPlayingSoundWhenEditingNote() const;
  void SetPlayingSoundWhenEditingNote(bool play);
  bool GetAutoSplitEnglishLyrics() const;
  void SetAutoSplitEnglishLyrics(bool split);
  juce::String GetWindowState() const;
  void SetWindowState(const juce::String& state);
  int GetPianoKeySoundType() const;
  void SetPianoKeySoundType(int type);
  bool GetInputNoteOnClick() const;
  void SetInputNoteOnClick(bool input);
  bool GetSendingReport() const;
  void SetSendingReport(bool send);
  bool GetAdjustingBackgroundAndLyrics() const;
  void SetAdjustingBackgroundAndLyrics(bool adjust);
  juce::String GetInitialLyric() const;
  void SetInitialLyric(const juce::String& lyric);
  juce::String GetRecentFiles() const;
  void SetRecentFiles(const juce::String& paths);
  // Three false unless the stored value is an array of at least three elements.
  void GetMouseWheelDirection(bool& horizontalScroll, bool& horizontalZoom, bool& verticalZoom) const;
  void SetMouseWheelDirection(bool horizontalScroll, bool horizontalZoom, bool verticalZoom);
  int GetAutoScrollMode() const;
  void SetAutoScrollMode(int mode);
  bool GetNeedingAutoScroll() const;
  void SetNeedingAutoScroll(bool autoScroll);
  juce::String GetAppVersionIgnoringUpdate() const;
  void SetAppVersionIgnoringUpdate(const juce::String& version);
  // Base address of the web service; empty, so no requests, unless it is http or https.
  juce::String GetServerURL() const;
  // Where crash reports are sent; empty (the default) keeps them on this machine.
  juce::String GetCrashReportURL() const;
  // Certificates the web service's connections trust; empty (the default): the system's store.
  juce::String GetServerCAFile() const;
  // The news feed's Basic credential, "user:password"; never to be logged.
  juce::String GetNewsCredential() const;

 private:
  // Reloads, then the stored value of `key`, or `fallback` when it is absent.
  juce::var Read(const juce::Identifier& key, const juce::var& fallback) const;
  // Reloads, stores `value` under `key` and saves.
  void Write(const juce::Identifier& key, const juce::var& value);
  // Creates the settings folder when it is missing; false when it cannot be.
  bool EnsureSettingsDir() const;
  // SaveConfig's writing of the object to `file`; empty when done, else what failed.
  juce::String WriteSettings(const juce::File& file) const;

  const juce::File settings_dir_;
  juce::CriticalSection lock_;
  mutable juce::var settings_;              // guarded by lock_; always an object
  // Guarded by lock_: why the file was refused when last read (it is kept aside before the next save); empty
  // when it was read.
  mutable juce::String refusal_;
};
