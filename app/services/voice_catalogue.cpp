/*
 * Turns the JSON catalogue of voices into speakers with their versions, and links these to value
 * trees and to the files on disk. Control runs from loading the file through Fill to the two
 * Analyze methods, whose small helpers leave a field as it was when a member is missing or of the
 * wrong type. A filled catalogue can then write an installed voice as a tree or bring a stored
 * tree in line with its own entries. Those lookups find nothing until the catalogue is filled.
 * Whether a voice is installed is not remembered but asked of the disk each time.
 */
#include "app/services/voice_catalogue.h"

#include <algorithm>

#include "app/document/common_utilities.h"
#include "app/document/singer_tags.h"
#include "app/services/checked_text.h"

namespace {

// Far beyond the catalogue of every voice the maker offers; a larger file is refused unread.
constexpr std::size_t MAX_CATALOGUE_BYTES = 16 << 20;

// A root folder given as text: only an absolute path holds anything.
std::optional<juce::File> AbsoluteRoot(const juce::String& rootText) {
  // A relative path would be resolved against the working directory, so an empty text, "voices"
  // and "~/voices" all give no root.
  if (!rootText.startsWithChar('/')) return std::nullopt;
  return juce::File(rootText);
}

bool IsFilePresent(const juce::File& file) { return file.exists() && !file.isDirectory(); }

// Lists the vocoders in their given order, one child each. library_version is not written, and the
// nullptr given as undo manager keeps these edits out of any undo history.
juce::ValueTree VocoderListTree(const std::vector<VocoderInformation_V2>& vocoders) {
  juce::ValueTree list(TAG_NEURAL_VOCODER_LIST);
  for (const VocoderInformation_V2& vocoder : vocoders) {
    juce::ValueTree node(TAG_NEURAL_VOCOEDER_INFORMATION);
    node.setProperty(ATTRIBUTE_NV_FILE_NAME, vocoder.name, nullptr);
    node.setProperty(ATTRIBUTE_NV_LIB_FILE_NAME, vocoder.library_name, nullptr);
    node.setProperty(ATTRIBUTE_NV_VERSION, vocoder.version, nullptr);
    node.setProperty(ATTRIBUTE_NV_HASH, vocoder.hash, nullptr);
    node.setProperty(ATTRIBUTE_NV_LIB_HASH, vocoder.library_hash, nullptr);
    node.setProperty(ATTRIBUTE_NV_LABEL, vocoder.label, nullptr);
    list.appendChild(node, nullptr);
  }
  return list;
}

// Groups whose name is no known label are left out: a property needs a name.
juce::ValueTree SpecialSymbolTree(const std::vector<SpecialSymbolInformation>& groups) {
  juce::ValueTree tree(TAG_SPECIAL_SYMBOL);
  for (const SpecialSymbolInformation& group : groups) {
    const juce::Identifier identifier = SpecialSymbolInformation::IdentifierOf(group.name);
    if (!identifier.isValid()) continue;
    juce::Array<juce::var> symbols;
    for (const juce::String& symbol : group.symbols) symbols.add(symbol);
    // Two groups with the same label share one property, so the later one's symbols replace the
    // earlier one's. A group without symbols still leaves an empty array.
    tree.setProperty(identifier, symbols, nullptr);
  }
  return tree;
}

// Removing the old child first keeps a tree that held one such list at one, now in last place. The
// child must be newly made, since a node can have only one parent.
void ReplaceFirstChild(juce::ValueTree& tree, const juce::ValueTree& child) {
  const juce::ValueTree old = tree.getChildWithName(child.getType());
  if (old.isValid()) tree.removeChild(old, nullptr);
  tree.appendChild(child, nullptr);
}

// Reading entries: a member counts only when the object has it.
bool Has(const juce::var& object, const char* member) {
  const juce::DynamicObject* dynamic = object.getDynamicObject();
  return dynamic != nullptr && dynamic->hasProperty(member);
}

// Gives a void value for anything that is not an object or lacks the member, so lookups can be
// nested without a test at each level.
juce::var Member(const juce::var& object, const char* member) {
  juce::DynamicObject* dynamic = object.getDynamicObject();
  return dynamic != nullptr ? dynamic->getProperty(member) : juce::var();
}

// The field keeps its value unless the member is text: a version written as the number 2 is
// ignored, not turned into "2".
void TakeString(const juce::var& object, const char* member, juce::String& field) {
  const juce::var value = Member(object, member);
  if (value.isString()) field = value.toString();
}

// Cuts at every separator, keeping empty pieces; an empty text has none.
void AppendPieces(const juce::var& value, juce::juce_wchar separator, juce::StringArray& pieces) {
  if (!value.isString()) return;
  const juce::String text = value.toString();
  if (text.isEmpty()) return;
  int start = 0;
  // With ';' the text "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". Empty pieces must
  // stay, because emotions and their colours are matched by index.
  for (int cut = text.indexOfChar(separator); cut >= 0; cut = text.indexOfChar(start, separator)) {
    pieces.add(text.substring(start, cut));
    start = cut + 1;
  }
  pieces.add(text.substring(start));
}

// A template, so that the lists of speakers and of symbol groups can both be passed. The element
// type must take language, name and description in this order. An element lacking one of them is
// skipped and the rest are still read.
template <typename LocaleInfo>
void AppendLocales(const juce::var& value, std::vector<LocaleInfo>& locales) {
  const juce::Array<juce::var>* elements = value.getArray();
  if (elements == nullptr) return;
  for (const juce::var& element : *elements) {
    const juce::var language = Member(element, "language");
    if (!Has(language, "name") || !Has(element, "name") || !Has(element, "description")) continue;
    locales.push_back({Member(language, "name").toString(), Member(element, "name").toString(),
                       Member(element, "description").toString()});
  }
}

bool HasLibraryMembers(const juce::var& element) {
  return Has(element, "name") && Has(element, "version") && Has(element, "hash");
}

// The library of this platform: the first complete element whose name ends in its extension, or an object
// taken as it is.
void ReadLibrary(const juce::var& value, juce::String& name, juce::String& version, juce::String& hash) {
  juce::var chosen;
  if (const juce::Array<juce::var>* elements = value.getArray()) {
    for (const juce::var& element : *elements) {
      if (!HasLibraryMembers(element)) continue;
      const juce::var fileName = Member(element, "name");
      if (fileName.isString()) {
        const juce::String text = fileName.toString();
        // The last dot decides: "a.so" passes, while "a.so.1" ends in ".1" and is passed over, as
        // is a name without a dot.
        const int dot = text.lastIndexOfChar('.');
        if (dot < 0 || text.substring(dot) != LIBRARY_EXTENSION) continue;
      }
      chosen = element;
      break;
    }
  } else if (HasLibraryMembers(value)) {
    chosen = value;
  }
  // Without a match the three fields stay as they were; a voice whose library_name is empty then
  // needs no library file to count as installed.
  if (chosen.isVoid()) return;
  TakeString(chosen, "name", name);
  TakeString(chosen, "version", version);
  TakeString(chosen, "hash", hash);
}

// Both members integers: the lower one as given, the upper one raised to it.
void ReadRange(const juce::var& voices, const char* lowerName, const char* upperName, int& lower, int& upper) {
  const juce::var lowerValue = Member(voices, lowerName);
  const juce::var upperValue = Member(voices, upperName);
  // Neither 60.0 nor "60" counts as an integer, and one such bound leaves both fields alone.
  // Bounds of 60 and 48 become 60 and 60.
  if (!lowerValue.isInt() || !upperValue.isInt()) return;
  lower = lowerValue;
  upper = std::max(lower, static_cast<int>(upperValue));
}

VocoderInformation_V2 ReadVocoder(const juce::var& entry, const VoiceDirInfo& dirInfo) {
  VocoderInformation_V2 vocoder;
  TakeString(entry, "name", vocoder.name);
  TakeString(entry, "version", vocoder.version);
  TakeString(entry, "hash", vocoder.hash);
  TakeString(entry, "label", vocoder.label);
  ReadLibrary(Member(entry, "vocoderlibraries"), vocoder.library_name, vocoder.library_version,
              vocoder.library_hash);
  vocoder.dir_info = dirInfo;
  return vocoder;
}

SpecialSymbolInformation ReadSpecialSymbols(const juce::var& entry) {
  SpecialSymbolInformation group;
  TakeString(entry, "name", group.name);
  const juce::var symbolGroup = Member(entry, "symbol_group");
  // The symbols come as one text, so "a,b" becomes two entries; spaces around a comma stay part of
  // the pieces.
  if (Has(symbolGroup, "symbols")) AppendPieces(Member(symbolGroup, "symbols"), ',', group.symbols);
  AppendLocales(Member(entry, "special_symbol_information"), group.locale_infos);
  return group;
}

}  // namespace

// A stem of x and a version of 1.0 under /v give /v/x/1.0. Both parts become folder names, so if
// either is not a single path component the result is the default File, which callers must test
// for.
juce::File VoiceInformation_V2::GetVoiceDir(const juce::File& root) const {
  const juce::String stem = CommonUtilities::GetFilenameWithoutExtension(name);
  if (!CommonUtilities::IsSinglePathComponent(stem) || !CommonUtilities::IsSinglePathComponent(version)) return {};
  return root.getChildFile(stem).getChildFile(version);
}

bool VoiceInformation_V2::IsInstalledUnder(const juce::String& rootText) const {
  const std::optional<juce::File> root = AbsoluteRoot(rootText);
  // The full name is checked here besides its stem in GetVoiceDir, because it is itself joined to
  // the folder below.
  if (!root || !CommonUtilities::IsSinglePathComponent(name)) return false;
  const juce::File folder = GetVoiceDir(*root);
  if (folder == juce::File() || !IsFilePresent(folder.getChildFile(name))) return false;
  if (library_name.isEmpty()) return true;
  return CommonUtilities::IsSinglePathComponent(library_name) && IsFilePresent(folder.getChildFile(library_name));
}

// Kind 1 looks under song_voice_dir and kind 2 under talk_voice_dir; any other kind has no folder
// and is refused.
bool VoiceInformation_V2::IsSelectable(int kind) const {
  if (kind == 1) return IsInstalledUnder(dir_info.song_voice_dir);
  if (kind == 2) return IsInstalledUnder(dir_info.talk_voice_dir);
  return false;
}

// The speaker's name and language come from the caller, the rest from this voice. The result has
// every property that IsVoiceInformationValid asks for.
juce::ValueTree VoiceInformation_V2::ConvertToValueTree(const juce::String& characterName,
                                                        const juce::String& language) const {
  juce::ValueTree tree(TAG_VOICE_INFORMATION);
  tree.setProperty(ATTRIBUTE_CHARACTER_NAME, characterName, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_FILE_NAME, name, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, library_name, nullptr);
  tree.setProperty(ATTRIBUTE_LANGUAGE, language, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_VERSION, version, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_HASH, hash, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_LIB_HASH, library_hash, nullptr);
  tree.setProperty(ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION, active_after_this_version, nullptr);
  tree.appendChild(VocoderListTree(vocoders), nullptr);
  tree.appendChild(SpecialSymbolTree(special_symbols), nullptr);

  juce::ValueTree emotionList(TAG_EMOTION_LIST);
  for (int i = 0; i < emotions.size(); ++i) {
    juce::ValueTree emotion(TAG_EMOTION);
    emotion.setProperty(ATTRIBUTE_LABEL, emotions[i], nullptr);
    // Colours are matched by index: with three emotions and two colours the third node gets a
    // label only, and surplus colours are dropped.
    if (i < emotion_colors.size()) emotion.setProperty(ATTRIBUTE_COLOR, emotion_colors[i], nullptr);
    emotionList.appendChild(emotion, nullptr);
  }
  tree.appendChild(emotionList, nullptr);
  return tree;
}

// Edits the tree in place. Character name, language, file name, version and emotion list stay as
// the tree has them.
void VoiceInformation_V2::AppendOSSpecificInformation(juce::ValueTree& tree) const {
  tree.setProperty(ATTRIBUTE_VOICE_HASH, hash, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, library_name, nullptr);
  tree.setProperty(ATTRIBUTE_VOICE_LIB_HASH, library_hash, nullptr);
  tree.setProperty(ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION, active_after_this_version, nullptr);
  ReplaceFirstChild(tree, VocoderListTree(vocoders));
  ReplaceFirstChild(tree, SpecialSymbolTree(special_symbols));
}

// Voices that differ only in id, emotions, vocoders, special symbols or folders still count as
// equal.
bool VoiceInformation_V2::Equals(const VoiceInformation_V2& other) const {
  return name == other.name && version == other.version && hash == other.hash &&
         active_after_this_version == other.active_after_this_version && library_name == other.library_name &&
         library_version == other.library_version && library_hash == other.library_hash;
}

// Gives the first voice with the same file name and version, whatever its speaker's name or type.
// A property missing from the tree reads as empty text.
std::optional<VoiceInformation_V2> VoiceInformation_V2::ConvertVoiceInfo(
    const juce::ValueTree& voiceInformation, const std::vector<SpeakerInformation_V2>& speakers) {
  if (!voiceInformation.isValid()) return std::nullopt;
  const juce::String fileName = voiceInformation[ATTRIBUTE_VOICE_FILE_NAME].toString();
  const juce::String voiceVersion = voiceInformation[ATTRIBUTE_VOICE_VERSION].toString();
  for (const SpeakerInformation_V2& speaker : speakers)
    for (const VoiceInformation_V2& voice : speaker.voices)
      if (voice.name == fileName && voice.version == voiceVersion) return voice;
  return std::nullopt;
}

VoiceCatalogue::VoiceCatalogue(const VoiceDirInfo& dirInfo) : dir_info(dirInfo) { Clear(); }

// Speakers and ids are emptied together, because the voices of the next fill draw their ids from
// voice_ids.
void VoiceCatalogue::Clear() {
  speakers.clear();
  voice_ids.Clear();
}

// An array gives one speaker per element, and an unreadable element still takes its place as a
// default speaker. A lone object counts as a list of one; any other value leaves the catalogue
// empty.
void VoiceCatalogue::Fill(const juce::var& entries) {
  Clear();
  if (const juce::Array<juce::var>* list = entries.getArray()) {
    for (const juce::var& entry : *list) speakers.push_back(AnalyzeSpeakerInfo(entry, voice_ids, dir_info));
  } else if (entries.getDynamicObject() != nullptr) {
    speakers.push_back(AnalyzeSpeakerInfo(entries, voice_ids, dir_info));
  }
}

void VoiceCatalogue::FillFromSongVoiceDir() {
  const std::optional<juce::File> root = AbsoluteRoot(dir_info.song_voice_dir);
  // Without an absolute root or a catalogue file, entries stays void and Fill still runs, so
  // speakers of an earlier fill do not linger.
  const juce::File file = root ? root->getChildFile(ENTRIES_FILE_NAME) : juce::File();
  juce::var entries;
  // A catalogue that fails the checks of outside text holds no speakers.
  if (root && file.existsAsFile()) static_cast<void>(ReadCheckedJsonFile(file, MAX_CATALOGUE_BYTES, entries));
  Fill(entries);
}

// Both early returns come before the first field is set, so an entry without a voices object or a
// speaker name member yields a speaker at its defaults, not a half-read one.
SpeakerInformation_V2 VoiceCatalogue::AnalyzeSpeakerInfo(const juce::var& entry, dwsinger2::StringIdTree& voiceIds,
                                                         const VoiceDirInfo& dirInfo) {
  SpeakerInformation_V2 speaker;
  const juce::var voices = Member(entry, "voices");
  if (voices.getDynamicObject() == nullptr) return speaker;
  const juce::var speakerEntry = Member(voices, "speaker");
  if (!Has(speakerEntry, "name")) return speaker;

  TakeString(speakerEntry, "name", speaker.name);
  AppendLocales(Member(speakerEntry, "speakerinformations"), speaker.locale_infos);
  ReadRange(voices, "lower_note_number", "upper_note_number", speaker.lower_note_number, speaker.upper_note_number);
  ReadRange(voices, "lower_bpm", "upper_bpm", speaker.lower_bpm, speaker.upper_bpm);
  TakeString(voices, "image", speaker.image);
  const juce::var language = Member(voices, "language");
  if (Has(language, "name")) TakeString(language, "name", speaker.language);
  const juce::var type = Member(voices, "type");
  // Without an integer id the speaker keeps its default type, and that value is what the lookups
  // by kind compare.
  if (Has(type, "id") && Member(type, "id").isInt()) speaker.type = Member(type, "id");
  if (const juce::Array<juce::var>* files = Member(voices, "voicefiles").getArray())
    for (const juce::var& file : *files) speaker.voices.push_back(AnalyzeVoiceInfo(file, voiceIds, dirInfo));
  return speaker;
}

VoiceInformation_V2 VoiceCatalogue::AnalyzeVoiceInfo(const juce::var& entry, dwsinger2::StringIdTree& voiceIds,
                                                     const VoiceDirInfo& dirInfo) {
  VoiceInformation_V2 voice;
  TakeString(entry, "name", voice.name);
  TakeString(entry, "version", voice.version);
  // Name "a" and version "2" are added as "a2". toString also turns numbers into text, so they
  // count towards the id although TakeString ignores them.
  const juce::String numbered = Member(entry, "name").toString() + Member(entry, "version").toString();
  voice.id = static_cast<std::uint32_t>(voiceIds.Add(numbered.toStdString()));
  TakeString(entry, "hash", voice.hash);
  AppendPieces(Member(entry, "emotions"), ';', voice.emotions);
  AppendPieces(Member(entry, "emotion_colors"), ';', voice.emotion_colors);
  TakeString(entry, "active_after_this_version", voice.active_after_this_version);
  ReadLibrary(Member(entry, "voicelibraries"), voice.library_name, voice.library_version, voice.library_hash);
  if (const juce::Array<juce::var>* vocoders = Member(entry, "vocoderfiles").getArray())
    for (const juce::var& vocoder : *vocoders) voice.vocoders.push_back(ReadVocoder(vocoder, dirInfo));
  if (const juce::Array<juce::var>* groups = Member(entry, "special_symbols").getArray())
    for (const juce::var& group : *groups) voice.special_symbols.push_back(ReadSpecialSymbols(group));
  // The voice carries the folders itself, so IsSelectable works without the catalogue.
  voice.dir_info = dirInfo;
  return voice;
}

// Only presence counts, so an empty value passes. The four properties are those by which
// ReshapeVoiceInformation looks up a voice.
bool VoiceCatalogue::IsVoiceInformationValid(const juce::ValueTree& tree) {
  return tree.isValid() && tree.hasType(TAG_VOICE_INFORMATION) && tree.hasProperty(ATTRIBUTE_CHARACTER_NAME) &&
         tree.hasProperty(ATTRIBUTE_VOICE_FILE_NAME) && tree.hasProperty(ATTRIBUTE_LANGUAGE) &&
         tree.hasProperty(ATTRIBUTE_VOICE_VERSION);
}

// Returns the updated tree, or an invalid one when the voice is not listed. A ValueTree passed by
// value still refers to the caller's node, so the edits show there too, and the three removals do
// so even when no voice is found.
juce::ValueTree VoiceCatalogue::ReshapeVoiceInformation(juce::ValueTree tree, int kind) const {
  tree.removeProperty(ATTRIBUTE_VOICE_HASH, nullptr);
  tree.removeProperty(ATTRIBUTE_VOICE_LIB_FILE_NAME, nullptr);
  tree.removeProperty(ATTRIBUTE_VOICE_LIB_HASH, nullptr);
  const juce::String characterName = tree[ATTRIBUTE_CHARACTER_NAME].toString();
  const juce::String language = tree[ATTRIBUTE_LANGUAGE].toString();
  const juce::String fileName = tree[ATTRIBUTE_VOICE_FILE_NAME].toString();
  const juce::String voiceVersion = tree[ATTRIBUTE_VOICE_VERSION].toString();
  for (const SpeakerInformation_V2& speaker : speakers) {
    // A speaker without voices is passed over here, so it cannot end the search for a later one of
    // the same name.
    if (speaker.type != kind || speaker.voices.empty()) continue;
    if (speaker.name != characterName || speaker.language != language) continue;
    // The first speaker of that name and language decides.
    for (const VoiceInformation_V2& voice : speaker.voices) {
      if (voice.name != fileName || voice.version != voiceVersion) continue;
      voice.AppendOSSpecificInformation(tree);
      return tree;
    }
    // A later speaker of the same name and language is not tried, even if it lists the wanted
    // version.
    return {};
  }
  return {};
}

juce::ValueTree VoiceCatalogue::GetValidVoiceInformation(int kind) const {
  if (kind != 1 && kind != 2) return {};
  const juce::String& rootText = kind == 1 ? dir_info.song_voice_dir : dir_info.talk_voice_dir;
  for (const SpeakerInformation_V2& speaker : speakers) {
    if (speaker.type != kind) continue;
    // Versions are tried from last to first: of 1.0, 1.1 and 1.2 listed in that order with only
    // the first two installed, 1.1 is given. A speaker with none installed passes the search on to
    // the next.
    for (auto voice = speaker.voices.rbegin(); voice != speaker.voices.rend(); ++voice)
      if (voice->IsInstalledUnder(rootText)) return voice->ConvertToValueTree(speaker.name, speaker.language);
  }
  return {};
}
