#pragma once

// The voices the application knows: speakers with their voice versions, read from catalogue entries, matched
// against installed voices and written as "VoiceInformation" trees.

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/special_symbol_information.h"
#include "engine/foundation/dw_string_id_tree.h"

// Roots of the installed voices and vocoders; an empty root holds nothing.
struct VoiceDirInfo {
  juce::String song_voice_dir;
  juce::String talk_voice_dir;
  juce::String song_vocoder_dir;
  juce::String talk_vocoder_dir;
};

struct VocoderInformation_V2 {
  virtual ~VocoderInformation_V2() = default;

  juce::String name;
  juce::String version;
  juce::String hash;
  juce::String label;
  juce::String library_name;  // empty when there is none
  juce::String library_version;
  juce::String library_hash;
  VoiceDirInfo dir_info;
};

struct SpeakerInformation_V2;

// One voice version.
struct VoiceInformation_V2 {
  virtual ~VoiceInformation_V2() = default;

  // root / the voice file's name without extension / version; an empty File when either of the two is not one
  // plain folder name, so that catalogue texts never reach outside the root.
  juce::File GetVoiceDir(const juce::File& root) const;
  // Whether the voice file, and the library when one is named, lie in the version's folder under the root of
  // `kind` (1 singer, 2 talker); false for other kinds.
  bool IsSelectable(int kind) const;
  // A new "VoiceInformation" tree of this version.
  juce::ValueTree ConvertToValueTree(const juce::String& characterName, const juce::String& language) const;
  // Rewrites the hashes, the library name, the version limit, the vocoder list and the special symbols of
  // `tree` from this record; the rest of the tree stays.
  void AppendOSSpecificInformation(juce::ValueTree& tree) const;
  // Whether both name the same files: ids, lists and roots do not count.
  bool Equals(const VoiceInformation_V2& other) const;
  // A copy of the first record of any speaker whose name and version are the tree's.
  static std::optional<VoiceInformation_V2> ConvertVoiceInfo(const juce::ValueTree& voiceInformation,
                                                             const std::vector<SpeakerInformation_V2>& speakers);
  // Whether the files lie under the root folder named by `rootText`.
  bool IsInstalledUnder(const juce::String& rootText) const;

  std::uint32_t id = 0;
  juce::String name;
  juce::String version;
  juce::String hash;
  juce::String active_after_this_version;  // empty for no limit
  juce::String library_name;              // empty when there is none
  juce::String library_version;
  juce::String library_hash;
  juce::StringArray emotions;
  juce::StringArray emotion_colors;  // the n-th colour belongs to the n-th emotion
  std::vector<VocoderInformation_V2> vocoders;
  std::vector<SpecialSymbolInformation> special_symbols;
  VoiceDirInfo dir_info;
};

struct SpeakerInformation_V2 {
  struct LocaleInfo {
    juce::String language;
    juce::String name;
    juce::String description;
  };

  virtual ~SpeakerInformation_V2() = default;

  int type = 0;  // 1 singer, 2 talker
  juce::String name;
  juce::String language;
  juce::String image;
  std::vector<VoiceInformation_V2> voices;
  std::vector<LocaleInfo> locale_infos;
  int lower_note_number = 0;
  int upper_note_number = 0;
  int lower_bpm = 0;
  int upper_bpm = 0;
};

class VoiceCatalogue {
 public:
  // File of entries in the singing-voice root: a JSON array of speaker entries.
  static constexpr const char* ENTRIES_FILE_NAME = "catalogue.json";

  explicit VoiceCatalogue(const VoiceDirInfo& dirInfo);
  virtual ~VoiceCatalogue() = default;

  // Forgets every speaker and every voice number; the roots stay.
  void Clear();
  // Replaces the speakers by those of `entries`: an array of speaker entries, or one entry as an object.
  void Fill(const juce::var& entries);
  // Fills the catalogue from the entries file in the singing-voice root; no file, or one that is not JSON,
  // leaves it empty.
  void FillFromSongVoiceDir();

  // Read one speaker entry, or one version entry, taking each member only when it has the expected type.
  static SpeakerInformation_V2 AnalyzeSpeakerInfo(const juce::var& entry, dwsinger2::StringIdTree& voiceIds,
                                                  const VoiceDirInfo& dirInfo);
  static VoiceInformation_V2 AnalyzeVoiceInfo(const juce::var& entry, dwsinger2::StringIdTree& voiceIds,
                                              const VoiceDirInfo& dirInfo);

  // A valid "VoiceInformation" tree with a character name, voice file name, language and version.
  static bool IsVoiceInformationValid(const juce::ValueTree& tree);
  // Completes `tree` itself from the catalogue's matching voice and returns it; an invalid tree when the
  // catalogue has none. The tree loses its hashes and library name either way.
  juce::ValueTree ReshapeVoiceInformation(juce::ValueTree tree, int kind) const;
  // The tree of the last installed version of the first speaker of `kind` that has one; invalid for none.
  juce::ValueTree GetValidVoiceInformation(int kind) const;

  std::vector<SpeakerInformation_V2> speakers;
  dwsinger2::StringIdTree voice_ids;
  VoiceDirInfo dir_info;
};
