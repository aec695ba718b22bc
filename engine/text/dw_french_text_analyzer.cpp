/*
 * Loads the French data and runs the analysis steps over a text. Both forms of Load end in the one
 * that reads a StreamDictionary: it clears the members, reads the raw tables, then derives the
 * pronunciation, lower-case and normaliser settings from the configuration. Analyze passes one
 * StructuredText through steps that use these members and stops at the first step that fails.
 */
#include "engine/text/dw_french_text_analyzer.h"

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_compiled_dict_file.h"
#include "engine/text/dw_french_pause_alignment_internal.h"
#include "engine/text/dw_french_word_separator.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {

namespace {

std::string EntryKey(const char* file) { return std::string(Language::fr_FR) + file; }

}  // namespace

// The pronunciation analyser keeps references to these members, so a load that fills them in place
// is seen without setting it up again.
FrenchTextAnalyzer::FrenchTextAnalyzer()
    : pronunciation_analyzer_(system_dictionary_, user_dictionary_, unknown_word_analyzer_),
      phrase_analyzer_(lower_converter_) {}

// A load must start here, since the vowel, semivowel and elision lists and multibyte_chars_ are
// appended to and would otherwise keep the entries of an earlier load.
void FrenchTextAnalyzer::Clear() {
  configuration_.Clear();
  word_id_tree_.Clear();
  normalizer_.Clear();
  system_dictionary_.Clear();
  user_dictionary_.Clear();
  unknown_word_analyzer_.Clear();
  pronunciation_analyzer_.Clear();
  lower_converter_.Clear();
  multibyte_chars_.clear();
}

bool FrenchTextAnalyzer::SetAdditionalConfiguration(const Configuration&) { return true; }

bool FrenchTextAnalyzer::LoadNotCompiledDict(const std::string& directory) { return Load(directory, "", true); }

bool FrenchTextAnalyzer::Load(const std::string& directory, const std::string& user_dictionary, bool compiled) {
  LanguageFolderEntries entries(directory, Language::fr_FR);
  if (compiled) {
    if (!entries.Open(COMPILED_DICT_FILE, InputFile::TYPE_BINARY)) return false;
  } else {
    for (const char* file : {CONFIGURATION_FILE, SYSTEM_DICT_FILE, G2P_FILE}) {
      if (!entries.Open(file, InputFile::TYPE_NONE)) return false;
    }
  }
  // The file is registered under the fixed user dictionary name whatever its path, which is how
  // the other Load finds it with HasKey.
  if (!user_dictionary.empty() && !entries.OpenAs(user_dictionary, USER_DICT_FILE, InputFile::TYPE_NONE)) {
    return false;
  }
  return Load(entries.Dictionary(), compiled);
}

bool FrenchTextAnalyzer::Load(StreamDictionary& dictionary, bool compiled) {
  Clear();
  try {
    if (compiled) {
      LoadCompiledDictFromStream(dictionary.Get(EntryKey(COMPILED_DICT_FILE)));
    } else if (!configuration_.LoadFromStream(dictionary.Get(EntryKey(CONFIGURATION_FILE))) ||
               !system_dictionary_.LoadFromStream(dictionary.Get(EntryKey(SYSTEM_DICT_FILE)), word_id_tree_) ||
               !unknown_word_analyzer_.LoadFromStream(dictionary.Get(EntryKey(G2P_FILE)))) {
      return false;
    }
    // The user dictionary shares word_id_tree_ with the system dictionary, so one word id can be
    // looked up in both.
    if (dictionary.HasKey(EntryKey(USER_DICT_FILE)) &&
        !user_dictionary_.LoadFromStream(dictionary.Get(EntryKey(USER_DICT_FILE)), word_id_tree_)) {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  // These settings are derived after either kind of load, because the compiled file holds the
  // configuration but not the tables built from it.
  if (!pronunciation_analyzer_.SetConfiguration(configuration_)) return false;
  if (!lower_converter_.AddRules(configuration_.Get(LOWER_RULES))) return false;
  if (!normalizer_.SetConfiguration(configuration_)) return false;
  std::vector<std::string> pieces;
  StringTokenizer(configuration_.Get(MULTIBYTE_CHARS), ",", false, &pieces);
  for (std::string& piece : pieces) multibyte_chars_.push_back(CutBlanks(piece));
  // An empty list of multibyte characters fails the load, although the other members are filled by
  // then.
  return !pieces.empty();
}

void FrenchTextAnalyzer::LoadCompiledDictFromStream(IInputStream& stream) {
  ReadCompiledDictVersion(stream, "FrenchTextInfoAnalyzer", MAJOR_VERSION, MINOR_VERSION);
  stream >> configuration_ >> word_id_tree_ >> system_dictionary_ >> unknown_word_analyzer_;
}

void FrenchTextAnalyzer::SaveCompiledDictToStream(IOutputStream& stream) const {
  // The reader takes the fields in exactly this order, so a change here needs the same change
  // there. The user dictionary is left out because Load reads it from its own entry.
  stream << MAJOR_VERSION << MINOR_VERSION << configuration_ << word_id_tree_ << system_dictionary_
         << unknown_word_analyzer_;
}

bool FrenchTextAnalyzer::LoadCompiledDict(const std::string& path) {
  return ReadBinaryFile(path, [this](IInputStream& stream) { LoadCompiledDictFromStream(stream); });
}

bool FrenchTextAnalyzer::SaveCompiledDict(const std::string& directory) const {
  const LanguageFolderEntries folder(directory, Language::fr_FR);
  return WriteBinaryFileReplacing(folder.FolderPath(COMPILED_DICT_FILE),
                                  [this](IOutputStream& stream) { SaveCompiledDictToStream(stream); });
}

bool FrenchTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* phonemes) {
  if (text.GetText().empty()) return false;
  if (!normalizer_.Analyze(text)) return false;
  // Separation has to follow normalisation, which rewrites each word's text and empties its parts.
  const FrenchWordSeparator separator(word_id_tree_, lower_converter_, multibyte_chars_);
  if (!separator.Analyze(text)) return false;
  // Without given phonemes the phrase analyser runs before pronunciation; with them it is skipped,
  // and the pauses are aligned once the words have been pronounced.
  if (phonemes == nullptr) {
    return phrase_analyzer_.Analyze(text) && pronunciation_analyzer_.Analyze(text, lower_converter_, nullptr);
  }
  if (!pronunciation_analyzer_.Analyze(text, lower_converter_, phonemes)) return false;
  return detail::AlignFrenchPauses(text, *phonemes);
}

}  // namespace dwsinger2
