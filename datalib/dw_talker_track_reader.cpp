#include "datalib/dw_talker_track_reader_internal.h"

#include <sstream>

#include "datalib/dw_qpx_reader_internal.h"
#include "datalib/dw_qpx_vocabulary_internal.h"
#include "datalib/dw_structured_text_writer.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/text/dw_structured_text.h"

namespace dwsynthesisdata::detail {

const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

using dwsinger2::FromStr;
using dwsinger2::StructuredText;
using dwsinger2::XmlData;

constexpr char LINE_SEPARATOR = '\x00';
constexpr char FIELD_SEPARATOR = '\x01';
constexpr char WORD_SEPARATOR = '\x02';

// Field positions of a line by its field count (after empty fields are dropped); -1 for a field the
// layout leaves empty.
struct Layout {
  int text, pronunciation, phoneme, question, hl, exclamation, leader;
};
Layout LayoutFor(std::size_t fields) {
  if (fields >= 10) return {1, 2, 3, 6, 7, 8, 9};
  if (fields == 9) return {1, 2, 3, 6, -1, 7, 8};
  if (fields == 8) return {1, -1, -1, 4, 5, 6, 7};
  return {-1, -1, 1, 4, -1, 5, 6};
}

// Reads one accent phrase; false for a line the layouts cannot hold.
bool ReadLine(const std::string& line, std::vector<_DwmlAttribute>& phrase) {
  const std::vector<std::string> fields = split(line, FIELD_SEPARATOR, true);
  if (fields.size() < 7) return false;
  const std::vector<std::string> words = split(fields[1], WORD_SEPARATOR, false);
  if (words.size() == 1) {
    const Layout layout = LayoutFor(fields.size());
    auto field = [&](int position) { return position < 0 ? std::string() : fields[position]; };
    _DwmlAttribute word;
    word.text = field(layout.text);
    word.pronunciation = field(layout.pronunciation);
    word.phoneme = field(layout.phoneme);
    word.hl = field(layout.hl);
    word.question = FromStr<unsigned long>(field(layout.question));
    word.exclamation = FromStr<unsigned long>(field(layout.exclamation));
    word.leader = FromStr<unsigned long>(field(layout.leader));
    phrase.push_back(word);
    return true;
  }
  // Several words need the complete layout with one entry per word in every list.
  if (fields.size() < 10) return false;
  std::vector<std::vector<std::string>> lists;
  for (int position : {2, 3, 6, 7, 8, 9}) {
    lists.push_back(split(fields[position], WORD_SEPARATOR, false));
    if (lists.back().size() < words.size()) return false;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    _DwmlAttribute word;
    word.text = words[i];
    word.pronunciation = lists[0][i];
    word.phoneme = lists[1][i];
    word.question = FromStr<unsigned long>(lists[2][i]);
    word.hl = lists[3][i];
    word.exclamation = FromStr<unsigned long>(lists[4][i]);
    word.leader = FromStr<unsigned long>(lists[5][i]);
    word.chain = i == 0 ? 0 : 1;
    phrase.push_back(word);
  }
  return true;
}

// The markup of the Metadata blocks: block 0 the initial, block 1 the working markup. False when any
// block is malformed.
bool ReadBlocks(const std::string& metadata, std::string& working, std::string& initial) {
  const std::vector<std::string> blocks = split(metadata, ';', true);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    std::vector<std::vector<_DwmlAttribute>> phrases;
    for (const std::string& line : split(DecodeBase64(blocks[k]), LINE_SEPARATOR, true)) {
      phrases.emplace_back();
      if (!ReadLine(line, phrases.back())) return false;
    }
    if (k > 1) continue;
    std::string dwml;
    if (MakeDwmlFromAccentPhraseAttributes(phrases, dwml) != 0) return false;
    working = dwml;
    if (k == 0) initial = dwml;
  }
  return true;
}

std::string PrintChildren(const XmlData& element) {
  std::ostringstream out;
  for (const auto& child : element.GetChildren()) child->ToAsciiStream(out);
  return out.str();
}

void ReadMarkup(const XmlData* unit, DWTalkerData& data) {
  if (const XmlData* metadata = FindXml(unit, "Metadata")) {
    std::string working;
    std::string initial;
    if (ReadBlocks(metadata->GetText(), working, initial)) {
      data.SetDwml(working);
      data.SetInitialDwml(initial);
    }
    return;
  }
  if (FindXml(unit, "Metadata_EN") == nullptr) return;
  if (const XmlData* base = FindXml(unit, "Base")) {
    const std::string markup = PrintChildren(*base);
    data.SetDwml(markup);
    data.SetInitialDwml(markup);
  }
  if (const XmlData* edited = FindXml(unit, "Edited")) data.SetDwml(PrintChildren(*edited));
}

void ReadDirection(const XmlData& direction, const std::string& cast_id, DWTalkerData& data) {
  struct Global {
    const char* name;
    unsigned long (DWTalkerData::*set)(double);
    double scale;
  };
  static const Global GLOBALS[] = {
      {"Volume", &DWTalkerData::SetGlobalC0Shift, 0.115129254649702},
      {"Speed", &DWTalkerData::SetGlobalSpeedRatio, 1.0},
      {"Tone", &DWTalkerData::SetGlobalLogF0Shift, 0.05776226504666211},
      {"LogF0Scale", &DWTalkerData::SetGlobalLogF0Scale, 1.0},
  };
  for (const Global& global : GLOBALS) {
    const std::string& value = direction.GetAttribute(global.name);
    if (!value.empty()) (data.*global.set)(FromStr<double>(value) * global.scale);
  }
  if (const std::string& alpha = direction.GetAttribute("Alpha"); !alpha.empty())
    data.SetGlobalAlphaShift(AlphaShiftFromFile(FromStr<double>(alpha)));

  const std::string prefix = cast_id + "_";
  std::vector<std::string> names;
  std::vector<double> ratios;
  double sum = 0.0;
  for (const auto& child : direction.GetChildren()) {
    if (child->GetTag() != "Component") continue;
    const std::string& name = child->GetAttribute("Name");
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    names.push_back(name.substr(prefix.size()));
    ratios.push_back(FromStr<double>(child->GetAttribute("Value")));
    sum += ratios.back();
  }
  if (ratios.empty()) return;
  if (sum > 0.0) {
    for (double& ratio : ratios) ratio /= sum;
  } else {
    // No weights given: the "NORMAL" style, or else the first, sings alone.
    std::fill(ratios.begin(), ratios.end(), 0.0);
    ratios[0] = 1.0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != "NORMAL") continue;
      ratios[0] = 0.0;
      ratios[i] = 1.0;
      break;
    }
  }
  data.SetGlobalInterpolationRatio(ratios);
  data.SetEmotionNames(names);
}

void ReadPhonemes(const XmlData& phonemes_element, DWTalkerData& data) {
  std::vector<std::string> phonemes{"sil"};
  std::vector<double> lists[3] = {{UNSET_VALUE}, {UNSET_VALUE}, {UNSET_VALUE}};
  const char* const NAMES[3] = {"Volume", "Speed", "Tone"};
  for (const auto& child : phonemes_element.GetChildren()) {
    if (child->GetTag() != "Phoneme") continue;
    const std::string& phoneme = child->GetAttribute("Data");
    phonemes.push_back(phoneme.empty() ? "pau" : phoneme);
    for (int kind = 0; kind < 3; ++kind) {
      const std::string& value = child->GetAttribute(NAMES[kind]);
      lists[kind].push_back(phoneme.empty() || value.empty() ? UNSET_VALUE : FromStr<double>(value));
    }
  }
  phonemes.push_back("sil");
  data.SetPhonemes(phonemes);
  for (unsigned long kind = 0; kind < 3; ++kind) {
    lists[kind].push_back(UNSET_VALUE);
    data.SetDifferenceParameters(kind, lists[kind]);
  }
}

}  // namespace

std::vector<std::string> split(const std::string& text, char separator, bool skip_empty) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (!skip_empty || end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (text.empty() || text.back() == separator) pieces.emplace_back();
  return pieces;
}

std::string DecodeBase64(const std::string& text) {
  std::string out;
  unsigned long group = 0;
  int count = 0;
  for (char c : text) {
    const std::size_t value = c == '=' ? std::string::npos : base64_chars.find(c);
    if (value == std::string::npos) break;
    group = (group << 6) | value;
    if (++count == 4) {
      out += static_cast<char>((group >> 16) & 0xFF);
      out += static_cast<char>((group >> 8) & 0xFF);
      out += static_cast<char>(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  if (count == 2) out += static_cast<char>((group >> 4) & 0xFF);
  if (count == 3) {
    out += static_cast<char>((group >> 10) & 0xFF);
    out += static_cast<char>((group >> 2) & 0xFF);
  }
  return out;
}

unsigned long MakeDwmlFromAccentPhraseAttributes(const std::vector<std::vector<_DwmlAttribute>>& phrases,
                                                 std::string& dwml) {
  StructuredText text;
  StructuredText::DataManager& manager = text.data_manager;
  for (const std::vector<_DwmlAttribute>& phrase : phrases) {
    for (const _DwmlAttribute& attribute : phrase) {
      StructuredText::Word& word = manager.InsertWord(manager.GetNumWords(), "", false, false);
      word.text = attribute.text;
      word.SetAttribute("hl", attribute.hl);
      word.SetAttribute("pronunciation", attribute.pronunciation);
      word.SetAttribute("phoneme", attribute.phoneme);
      if (attribute.question == 1) word.SetAttribute("is_question", "1");
      if (attribute.exclamation == 1) word.SetAttribute("is_exclamation", "1");
      if (attribute.leader == 1) word.SetAttribute("is_leader", "1");
      word.SetAttribute("chain", attribute.chain == 1 ? "1" : "0");
    }
  }
  const unsigned long words = manager.GetNumWords();
  if (words == 0) return 5;
  for (unsigned long i = 0; i + 1 < words; ++i) {
    if (*manager.GetWord(i).GetAttribute("phoneme") == "pau")
      manager.SetEndOfPhrase(i, true, StructuredText::DataManager::ACOUSTIC_PHRASES);
  }
  if (manager.GetWord(words - 1).text.empty()) manager.DeleteWord(words - 1);
  if (manager.GetNumWords() > 0 && manager.GetWord(0).text.empty()) manager.DeleteWord(0);
  std::ostringstream out;
  StructuredTextWriter(text, StructuredTextWriter::ACOUSTIC_PHRASE).ToAsciiStream(out);
  dwml = out.str();
  return 0;
}

unsigned long ExtractTalkerTrackDataFromXml(const XmlData* root, const std::string& group_id,
                                            const std::string& group_cast_id,
                                            std::vector<DWSynthesisDataManagerImpl::TalkerUnit>& units) {
  const XmlData* units_element = FindXml(root, "Units");
  if (units_element == nullptr) return 5;
  for (const auto& child : units_element->GetChildren()) {
    if (child->GetTag() != "Unit" || child->GetAttribute("Group") != group_id) continue;
    const XmlData* unit = child.get();
    auto data = std::make_unique<DWTalkerData>();
    const double start = TimeStringToSec(unit->GetAttribute("StartTime"));
    data->SetText(unit->GetAttribute("Text"));
    ReadMarkup(unit, *data);
    const std::string& unit_cast_id = unit->GetAttribute("CastId");
    const std::string& cast_id = unit_cast_id.empty() ? group_cast_id : unit_cast_id;
    if (const XmlData* direction = FindXml(unit, "Direction")) ReadDirection(*direction, cast_id, *data);
    if (const XmlData* phonemes = FindXml(unit, "Phonemes")) ReadPhonemes(*phonemes, *data);
    units.push_back({start, std::move(data)});
  }
  return 0;
}

}  // namespace dwsynthesisdata::detail
