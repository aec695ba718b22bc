/*
 * Runs the English text analysis, from plain text to words with tags, phrases, phonemes and
 * pronunciation attributes, and loads the models it needs. The models share one word map and
 * several tag maps, so every load path fills those before the parts that refer to their ids.
 * Analyze is a fixed pipeline in which later steps edit the structured text that earlier ones
 * built, and a given phoneme sequence replaces the phrase model as the source of breaks. Syllable
 * boundaries of single words are answered separately, from the dictionaries first and then from a
 * classifier.
 */
#include "engine/text/dw_english_text_analyzer.h"

#include <cmath>
#include <stdexcept>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_compiled_dict_file.h"
#include "engine/text/dw_english_pronunciation_analyzer.h"
#include "engine/text/dw_english_text_internal.h"
#include "engine/text/dw_english_word_separator.h"
#include "engine/text/dw_english_written_syllables.h"
#include "engine/text/dw_language.h"
#include "engine/text/dw_text_utils.h"
#include "engine/text/dw_word_boundary_estimator.h"

namespace dwsinger2 {

namespace {

std::string EntryKey(const char* file) { return std::string(Language::en_US) + file; }

// A switch key's value: unchanged when empty; false for a value that is no boolean word.
bool ApplySwitch(const Configuration& configuration, const char* key, bool& value) {
  const std::string text = configuration.Get(key);
  if (text.empty()) return true;
  const int judged = JudgeBoolStr(text);
  if (judged == 0) return false;
  // Positive means true and negative false; a value that cannot be judged leaves the switch as it
  // was.
  value = judged > 0;
  return true;
}

// A decimal number that is all of `text` but for blanks around it; false for anything else.
bool ReadDecimal(std::string text, double& value) {
  CutBlanks(text);
  if (text.empty()) return false;
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    // "1.5x" fails because only 3 of 4 characters are used, and "inf" or "nan" fail as not finite.
    // `value` may have been written even so, so read it only after true.
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

// The sentence ends in a period: a blank final mark word takes "."; a word gets a mark word "." after it.
void AddSentenceFinalPeriod(StructuredText& text) {
  using DataManager = StructuredText::DataManager;
  DataManager& words = text.data_manager;
  const unsigned long count = words.GetNumWords();
  if (count == 0) return;
  // Looks back over trailing mark words until the first ordinary word. Any non-blank mark among
  // them, be it "?" or ",", means no period is added. Decrementing inside the condition lets the
  // unsigned index reach 0 safely.
  for (unsigned long i = count; i-- > 0;) {
    const StructuredText::Word& word = words.GetWord(i);
    if (!word.is_mark) break;
    std::string mark = word.text;
    if (!CutBlanks(mark).empty()) return;
  }
  StructuredText::Word& last = words.GetWord(count - 1);
  if (last.is_mark) {
    last.text += ".";
    // The parts described the text before the period was added.
    last.parts.clear();
    return;
  }
  words.InsertWord(count, ".", true, false);
  // The former last word, still at count - 1, must no longer close its phrases, or a boundary
  // would fall between it and the period. `last` is not used after the insertion, which may move
  // the words.
  words.SetEndOfPhrase(count - 1, false, DataManager::ACOUSTIC_PHRASES);
  words.SetEndOfPhrase(count - 1, false, DataManager::LINGUISTIC_PHRASES);
}

}  // namespace

EnglishTextAnalyzer::EnglishTextAnalyzer() : unknown_word_analyzer_(syllable_classifier_) {}

// Also turns both switches back on. Loading calls this, so additional configuration has to be
// applied after a load, not before.
void EnglishTextAnalyzer::Clear() {
  configuration_.Clear();
  word_id_tree_.Clear();
  detailed_pos_ids_.Clear();
  pos_ids_.Clear();
  word_class_ids_.Clear();
  break_ids_.Clear();
  normalizer_.Clear();
  system_dictionary_.Clear();
  user_dictionary_.Clear();
  syllable_classifier_.Clear();
  unknown_word_analyzer_.Clear();
  pos_analyzer_.Clear();
  pos_converter_.Clear();
  word_class_converter_.Clear();
  phrase_analyzer_.Clear();
  tobi_analyzer_.Clear();
  linking_converter_.Clear();
  flapping_ = true;
  linking_ = true;
}

// Settings take effect one by one: a bad scale returns false with the switches already changed.
// Absent keys keep the current values, and the scale must be a finite number of at least 0.
bool EnglishTextAnalyzer::SetAdditionalConfiguration(const Configuration& configuration) {
  if (!ApplySwitch(configuration, ENGLISH_LINKING, linking_)) return false;
  if (!ApplySwitch(configuration, ENGLISH_FLAPPING, flapping_)) return false;
  const std::string scale_text = configuration.Get(PHRASE_BREAK_SCALE);
  if (scale_text.empty()) return true;
  double scale = 0.0;
  if (!ReadDecimal(scale_text, scale) || scale < 0.0) return false;
  phrase_analyzer_.SetBreakScale(scale);
  return true;
}

bool EnglishTextAnalyzer::LoadNotCompiledDict(const std::string& directory) { return Load(directory, "", true); }

bool EnglishTextAnalyzer::Load(const std::string& directory, const std::string& user_dictionary, bool compiled) {
  if (!compiled) return LoadSources(directory, user_dictionary);
  LanguageFolderEntries entries(directory, Language::en_US);
  for (const char* file : {COMPILED_DICT_FILE, TOBI_FILE, SYLLABLE_FILE}) {
    if (!entries.Open(file, InputFile::TYPE_BINARY)) return false;
  }
  // The user's file is filed under the fixed USER_DICT_FILE name, whatever its path, so the stream
  // loader can find it by key.
  if (!user_dictionary.empty() && !entries.OpenAs(user_dictionary, USER_DICT_FILE, InputFile::TYPE_NONE)) {
    return false;
  }
  return Load(entries.Dictionary());
}

// Builds everything from the separate source files. The order matters: the tag loaders give the id
// maps that later loaders take, such as detailed tags before the converter to coarse tags, and
// coarse tags before the phrase model.
bool EnglishTextAnalyzer::LoadSources(const std::string& directory, const std::string& user_dictionary) {
  const LanguageFolderEntries folder(directory, Language::en_US);
  const auto path = [&folder](const char* file) { return folder.FolderPath(file); };
  Clear();
  if (!configuration_.Load(path(CONFIGURATION_FILE))) {
    Clear();
    return false;
  }
  if (!normalizer_.Load(path(NUMBER_FILE).c_str()) ||
      !pos_analyzer_.Load(path(POS_NGRAM_FILE), path(POS_TABLE_FILE), word_id_tree_, detailed_pos_ids_) ||
      !pos_converter_.Load(path(POS_CLASS_FILE).c_str(), detailed_pos_ids_, pos_ids_) ||
      !phrase_analyzer_.Load(path(PHRASE_NGRAM_FILE), path(PHRASE_POS_NGRAM_FILE), pos_ids_, break_ids_) ||
      !word_class_converter_.Load(path(WORD_CLASS_FILE).c_str(), word_id_tree_, word_class_ids_)) {
    return false;
  }
  // Makes sure the content class has an id even when the class table never names it; ClassifyWord
  // falls back on it.
  word_class_ids_.Add(GetContentStr());
  if (!system_dictionary_.LoadFromAsciiFile(path(SYSTEM_DICT_FILE), word_id_tree_) ||
      !unknown_word_analyzer_.Load(path(G2P_FOLDER).c_str()) ||
      !linking_converter_.SetConfiguration(configuration_, word_id_tree_)) {
    return false;
  }
  // Loaded against the same word map as the system dictionary, so one word id works for lookups in
  // both.
  if (!user_dictionary.empty() && !user_dictionary_.LoadFromAsciiFile(user_dictionary, word_id_tree_)) return false;
  if (!tobi_analyzer_.Load(path(TOBI_FILE).c_str()) || !syllable_classifier_.Load(path(SYLLABLE_FILE))) {
    return false;
  }
  // Set last on both load paths, so a fresh load starts from the same scale whichever path was
  // taken.
  phrase_analyzer_.SetBreakScale(LOADED_BREAK_SCALE);
  return true;
}

bool EnglishTextAnalyzer::Load(StreamDictionary& dictionary) {
  Clear();
  try {
    // Reading the compiled part reports trouble by throwing, which becomes a plain false here.
    LoadCompiledDictFromStream(dictionary.Get(EntryKey(COMPILED_DICT_FILE)));
  } catch (const std::exception&) {
    return false;
  }
  // The linking converter is not part of the compiled stream; it is set up from the configuration
  // and word map just read, so it cannot come earlier.
  if (!linking_converter_.SetConfiguration(configuration_, word_id_tree_)) return false;
  const std::string user_key = EntryKey(USER_DICT_FILE);
  // The user dictionary is optional: a missing key is fine, but one that is present and does not
  // load fails the whole load.
  if (dictionary.HasKey(user_key) && !user_dictionary_.LoadFromStream(dictionary.Get(user_key), word_id_tree_)) {
    return false;
  }
  if (!tobi_analyzer_.LoadFromStream(dictionary.Get(EntryKey(TOBI_FILE))) ||
      !syllable_classifier_.LoadFromStream(dictionary.Get(EntryKey(SYLLABLE_FILE)))) {
    return false;
  }
  phrase_analyzer_.SetBreakScale(LOADED_BREAK_SCALE);
  return true;
}

void EnglishTextAnalyzer::LoadCompiledDictFromStream(IInputStream& stream) {
  ReadCompiledDictVersion(stream, "EnglishTextAnalyzer", MAJOR_VERSION, MINOR_VERSION);
  // Must read in exactly the order SaveCompiledDictToStream writes, since the reads follow one
  // another in a single stream. A member added to one list belongs in the other at the same place.
  stream >> configuration_ >> word_id_tree_ >> detailed_pos_ids_ >> pos_ids_ >> word_class_ids_ >> break_ids_ >>
      normalizer_ >> system_dictionary_ >> pos_analyzer_ >> pos_converter_ >> word_class_converter_ >>
      phrase_analyzer_ >> unknown_word_analyzer_;
}

void EnglishTextAnalyzer::SaveCompiledDictToStream(IOutputStream& stream) const {
  stream << MAJOR_VERSION << MINOR_VERSION << configuration_ << word_id_tree_ << detailed_pos_ids_ << pos_ids_
         << word_class_ids_ << break_ids_ << normalizer_ << system_dictionary_ << pos_analyzer_ << pos_converter_
         << word_class_converter_ << phrase_analyzer_ << unknown_word_analyzer_;
}

// Restores only the members held in the compiled file. The user dictionary, linking converter,
// tone model and syllable classifier stay as they are, and nothing is cleared first.
bool EnglishTextAnalyzer::LoadCompiledDict(const std::string& path) {
  return ReadBinaryFile(path, [this](IInputStream& stream) { LoadCompiledDictFromStream(stream); });
}

bool EnglishTextAnalyzer::SaveCompiledDict(const std::string& directory) const {
  const LanguageFolderEntries folder(directory, Language::en_US);
  return WriteBinaryFileReplacing(folder.FolderPath(COMPILED_DICT_FILE),
                                  [this](IOutputStream& stream) { SaveCompiledDictToStream(stream); });
}

void EnglishTextAnalyzer::ClassifyPos(EnglishPosInfo& info) const {
  for (unsigned long u = 0; u < info.GetNumUnits(); ++u) {
    IEnglishPosUnit& unit = info.GetUnit(u);
    // Units without a detailed tag are skipped. A coarse tag that is already known stays, because
    // the setter keeps the first value.
    if (unit.GetDetailedPosId() != 0) unit.SetPosId(pos_converter_.Convert(unit.GetDetailedPosId()));
  }
}

void EnglishTextAnalyzer::ClassifyWord(EnglishPosInfo& info) const {
  for (unsigned long u = 0; u < info.GetNumUnits(); ++u) {
    IEnglishPosUnit& unit = info.GetUnit(u);
    if (unit.GetWordId() == 0) continue;
    // The coarse tag itself may name a class and then outranks the word table, so ClassifyPos has
    // to run first.
    unsigned long class_id = word_class_ids_.GetId(pos_ids_.GetString(unit.GetPosId()));
    if (class_id == 0) class_id = word_class_converter_.Convert(unit.GetWordId());
    if (class_id == 0) {
      const std::string word = unit.GetWordText();
      // For a contraction such as "She's", the part before the apostrophe is lowered to "she" and
      // its class is used, if the word map knows it.
      const size_t apostrophe = word.find('\'');
      if (apostrophe != std::string::npos) {
        std::string prefix = word.substr(0, apostrophe);
        ToLower(prefix);
        const unsigned long prefix_id = word_id_tree_.GetId(prefix);
        if (prefix_id != 0) class_id = word_class_converter_.Convert(prefix_id);
      }
    }
    // Last resort: every unit with a word id that nothing above classified counts as a content
    // word.
    if (class_id == 0) class_id = word_class_ids_.GetId(GetContentStr());
    unit.SetWordClassId(class_id);
  }
}

bool EnglishTextAnalyzer::ModifyEnglishPronunciation(StructuredText& text) const {
  ModifyPronunciationOfThe(text);
  ModifyPronunciationAroundApostrophe(text);
  return true;
}

bool EnglishTextAnalyzer::ModifyPronunciationOfThe(StructuredText& text) const {
  return detail::ModifyPronunciationOfThe(text);
}

bool EnglishTextAnalyzer::ModifyPronunciationAroundApostrophe(StructuredText& text) const {
  return detail::ModifyPronunciationAroundApostrophe(text);
}

bool EnglishTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* phonemes) {
  if (text.GetText().empty()) return false;
  if (!normalizer_.Analyze(text)) return false;
  if (!EnglishWordSeparator(word_id_tree_).Analyze(text)) return false;
  // Inserts a word, so it has to come before the tagging units are built; they do not survive an
  // insertion.
  AddSentenceFinalPeriod(text);
  EnglishPosInfo info(word_id_tree_);
  info.Set(text, detailed_pos_ids_, pos_ids_, word_class_ids_);
  if (!pos_analyzer_.Analyze(info)) return false;
  ClassifyPos(info);
  ClassifyWord(info);
  if (!EnglishPronunciationAnalyzer(system_dictionary_, user_dictionary_, unknown_word_analyzer_).Analyze(text)) {
    return false;
  }
  // Needs the typed phonemes from the step above, and runs before the estimator so that it
  // compares against the adjusted pronunciations.
  ModifyPronunciationOfThe(text);
  ModifyPronunciationAroundApostrophe(text);
  WordBoundaryEstimator::Result result;
  bool estimated = false;
  if (phonemes != nullptr) {
    WordBoundaryEstimator estimator;
    if (!estimator.SetConfiguration(configuration_)) return false;
    // A false result does not stop the analysis by itself: the checks on the next line decide
    // that, and the flag only controls whether flaps are taken from the result.
    estimated = estimator.Estimate(text, *phonemes, result);
    if (!CheckNumWords(result, text) || !ReflectPhraseBreak(result, text)) return false;
    // Marks words as not linking before the linking and flapping steps run.
    detail::ReflectLinkingOff(result, text);
  } else if (!phrase_analyzer_.Analyze(info)) {
    return false;
  }
  if (linking_) linking_converter_.Convert(text);
  if (flapping_) {
    detail::EditFlappingPhonemes(text);
    // Follows the rule-based step so that the given phonemes have the last word on each flap.
    if (estimated) detail::ReflectFlapping(result, text);
  }
  // Safe only from here on: the tagging units are no longer used, and the estimator's lists,
  // matched by word position, have been consumed.
  detail::RemoveEmptyWord(text);
  if (!tobi_analyzer_.Analyze(text)) return false;
  RemoveEmptyAcousticPhrase(text);
  // Comes after every phoneme edit, so the attribute records the linked and flapped form.
  detail::SetPronunciationAttribute(text);
  SetPhonemeAttribute(text);
  SetEmptyPronunciationAndPhonemeAttribute(text);
  return true;
}

// Gives, for each byte of the word, how many syllables end there. Written boundaries win, searched
// as typed and then lowercased, with the user dictionary before the system one each time; the
// classifier's estimate is the last choice.
bool EnglishTextAnalyzer::GetSyllableBoundaries(const std::string& word, std::vector<size_t>& boundaries) const {
  std::string lower = word;
  ToLower(lower);
  size_t vowels = 0;  // of the first entry found without written syllables
  const std::string* const forms[] = {&word, &lower};
  for (const std::string* form : forms) {
    for (const WordDictionary* dictionary : {&user_dictionary_, &system_dictionary_}) {
      if (GetSyllableBoundariesFromDictionary(*dictionary, *form, boundaries)) return true;
      if (vowels == 0) vowels = CountDictionaryVowels(*dictionary, *form);
    }
  }
  // A known word has as many syllables as its pronunciation has vowels.
  if (vowels == 1) {
    // One vowel means one syllable, ending at the last byte. A vowel count is only found for a
    // non-empty word, so back() is valid.
    boundaries.assign(word.size(), 0);
    boundaries.back() = 1;
    return true;
  }
  if (!EstimateSyllableBoundaries(lower, boundaries)) return false;
  JoinUnsungSyllables(lower, boundaries);
  // Without a dictionary vowel count there is nothing to limit the estimate by.
  if (vowels > 1) LimitSyllables(vowels, boundaries);
  return true;
}

size_t EnglishTextAnalyzer::CountDictionaryVowels(const WordDictionary& dictionary, const std::string& word) const {
  if (word.empty()) return 0;
  const unsigned long id = word_id_tree_.GetId(word);
  if (id == 0) return 0;
  const WordDictionary::CandidateList candidates = dictionary.GetCandidateList(id);
  // Only the first candidate is counted; 0 stands for a word or entry that was not found.
  return candidates.Size() == 0 ? 0 : CountStressedVowels(candidates.GetCandidate(0).GetPronunciation());
}

bool EnglishTextAnalyzer::GetSyllableBoundariesFromDictionary(const WordDictionary& dictionary,
                                                              const std::string& word,
                                                              std::vector<size_t>& boundaries) const {
  if (word.empty()) return false;
  boundaries.assign(word.size(), 0);
  const unsigned long id = word_id_tree_.GetId(word);
  if (id == 0) return false;
  const WordDictionary::CandidateList candidates = dictionary.GetCandidateList(id);
  std::string option;
  // Takes the first candidate that has the option, whatever its POS.
  for (unsigned long c = 0; c < candidates.Size() && option.empty(); ++c) {
    option = candidates.GetCandidate(c).GetOption(SYLLABLE_OPTION);
  }
  if (option.empty()) return false;
  std::vector<std::string> positions;
  StringTokenizer(option, "|", false, &positions);
  // A trailing "|" leaves an empty last piece, which is dropped; an empty piece elsewhere remains
  // and has to pass the integer test.
  if (!positions.empty() && positions.back().empty()) positions.pop_back();
  long previous = 1;
  for (const std::string& text : positions) {
    if (!IsInteger(text)) return false;
    const long position = FromStr<long>(text);
    // Positions count from 1 and may repeat but not go back. For a five-letter word "2|5" gives
    // 0,1,0,0,1, while "2|2|5" gives 0,2,0,0,1; "0" and "6" are refused.
    if (position < previous || position > static_cast<long>(word.size())) return false;
    ++boundaries[position - 1];
    previous = position;
  }
  // The word's end always closes a syllable, so "2" alone gives the same result as "2|5".
  if (boundaries.back() == 0) boundaries.back() = 1;
  return true;
}

bool EnglishTextAnalyzer::EstimateSyllableBoundaries(const std::string& word, std::vector<size_t>& boundaries) const {
  if (!syllable_classifier_.IsLoaded() || word.empty()) return false;
  std::vector<std::vector<std::string>> rows;
  // One row per byte, not per character, so the labels line up with the byte indexes of
  // `boundaries`.
  for (char byte : word) rows.push_back({std::string(1, byte)});
  std::vector<std::string> labels;
  if (!syllable_classifier_.Estimate(rows, labels)) return false;
  if (labels.size() != word.size()) {
    throw std::logic_error(
        "EnglishTextAnalyzer::GetSyllableBoundaries() Crf classifier returned vector of invalid size.");
  }
  boundaries.assign(word.size(), 0);
  for (size_t k = 0; k < labels.size(); ++k) boundaries[k] = FromStr<unsigned long>(labels[k]);
  // Overrides the last label, since the word's end closes exactly one syllable here whatever the
  // classifier says.
  boundaries.back() = 1;
  return true;
}

}  // namespace dwsinger2
