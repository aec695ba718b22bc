/*
 * Turns a voice file into duration models, streams and smoothing settings, and stores or restores
 * them in a separate binary form. A load detects whether the head is scrambled, reads the global
 * options, creates the counted streams, reads their settings and the positions, then makes the
 * positions absolute and loads the models. Each head section ends on the marker of the next, so
 * the order of these calls is fixed. Streams, durations and pattern lists are all built on the
 * voice's one pattern pool.
 */
#include "engine/parameters/dw_hmm_voice.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_decryptor.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_hmm_region.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"

namespace dwsinger2 {

namespace {

const char* const GLOBAL_LINE = "[GLOBAL]";

std::vector<std::string> StreamNames(const std::string& stream_type) {
  std::vector<std::string> names;
  StringTokenizer tokenizer(stream_type, ",", true, &names);
  return names;
}

// The keys of the "[STREAM]" section whose line names a stream and carries a value.
bool IsStreamSetting(const std::string& key) {
  return key == "VECTOR_LENGTH" || key == "IS_MSD" || key == "NUM_WINDOWS" || key == "USE_AVAILABLE_RANGE" ||
         key == "OPTION";
}

// Moves every range by the data start and checks that the stream holds its last byte.
bool PlaceRanges(IInputRandomAccessStream& stream, std::uint64_t data_start, HmmPositions& positions) {
  for (auto& [key, ranges] : positions) {
    for (StreamPosition& range : ranges) {
      // Tested before adding, so the sum cannot wrap round. Testing the end is enough, because
      // LoadHmmPositions refuses a range whose end lies before its beginning.
      if (range.end > std::numeric_limits<std::uint64_t>::max() - data_start) return false;
      // Ranges include their last byte: with data starting at 1000, the range 0-499 becomes
      // 1000-1499 and byte 1499 must exist.
      range.begin += data_start;
      range.end += data_start;
      if (!HoldsByteAt(stream, range.end)) return false;
    }
  }
  return true;
}

// The state count sizes the synthesizer's per-state tables: it must fit the timing records, which count
// states in 8 bits, and the state-duration model the voice holds, which gives one value per state.
bool StatesFitModels(const HmmGlobalOptions& options, const HmmDuration& duration) {
  const HmmModel& states = duration.GetStateModel();
  // A voice without state-duration PDFs has nothing to compare with, so only the upper limit
  // applies to it.
  return options.number_of_states <= PdfSequenceInfoGenerator::MAX_STATES &&
         (states.GetNumPdfs() == 0 || states.GetVectorLength() == options.number_of_states);
}

}  // namespace

// The pool goes last, after the models and pattern lists that were built on it.
void HmmVoice::Clear() {
  options_.Clear();
  duration_.Clear();
  streams_.clear();
  slur_smoothing_patterns_.Clear();
  smoothing_type_ = 0;
  enciphered_ = false;
  pool_.Clear();
}

bool HmmVoice::Load(const std::string& path, bool header_only) {
  if (path.empty()) return false;
  InputFile file(path, InputFile::TYPE_BINARY);
  if (!file.IsValid()) return false;
  return Load(file, header_only);
}

// A false answer leaves whatever was read so far in place; the next load starts by clearing it.
bool HmmVoice::Load(IInputRandomAccessStream& stream, bool header_only) {
  Clear();
  // Eight bytes are read and the ninth stays 0, which ends the string for strcmp. A head that does
  // not open with the plain "[GLOBAL]" marker is taken as scrambled.
  unsigned char start[9] = {};
  ByteArrayReader start_reader(start, 8);
  stream >> start_reader;
  enciphered_ = std::strcmp(reinterpret_cast<const char*>(start), GLOBAL_LINE) != 0;
  if (stream.Seek(0, std::ios_base::beg) != 0) return false;
  std::uint32_t head_length = 0;
  if (enciphered_) {
    // A scrambled file starts with the 4-byte length of its head, and the head follows at offset
    // 4.
    stream >> head_length;
    // The scrambled head must lie inside the stream before anything reads through it.
    if (head_length == 0 || !HoldsByteAt(stream, 4 + std::uint64_t{head_length} - 1) || !SeekAbsolute(stream, 4)) {
      return false;
    }
  }
  const std::uint64_t text_start = enciphered_ ? 4 : 0;
  std::unique_ptr<StreamDecryptor> decryptor;
  if (enciphered_) decryptor = std::make_unique<StreamDecryptor>(stream, head_length);
  // From here on both kinds of file are read through the same interface, so the section loaders
  // need not know which one they have.
  IInputStream& text = enciphered_ ? static_cast<IInputStream&>(*decryptor) : stream;

  std::string first_line;
  HmmHeadReader reader(text);
  if (!reader.NextLine(first_line) || first_line != GLOBAL_LINE) return false;
  // The duration models arrive only in LoadData, so the test is repeated at the end of the load,
  // when the state count can be compared with them.
  if (!LoadHmmGlobalOptions(text, options_) || !StatesFitModels(options_, duration_)) return false;
  if (header_only) return true;

  // The names are counted before any stream object is made for them.
  if (StreamNames(options_.stream_type).size() != options_.number_of_streams) return false;
  for (std::uint32_t i = 0; i < options_.number_of_streams; ++i) streams_.push_back(std::make_unique<HmmStream>(pool_));
  HmmPositions positions;
  // LoadStreamOptions consumes the "[POSITION]" line and LoadPositions the "[DATA]" line, so
  // neither can run before the other.
  if (!LoadStreamOptions(pool_, text) || !LoadPositions(text, positions)) return false;

  // For a scrambled head of 500 bytes the data starts at 504. In a plain file it starts where
  // reading the head has left the stream.
  const std::uint64_t data_start = enciphered_ ? text_start + head_length : stream.GetPosition();
  // The decryptor reads from the same stream, so it is dropped before the stream is moved to the
  // data.
  decryptor.reset();
  if (!SeekAbsolute(stream, data_start) || !PlaceRanges(stream, data_start, positions)) return false;
  return LoadData(pool_, stream, positions) && StatesFitModels(options_, duration_);
}

bool HmmVoice::LoadStreamOptions(LabelPatternPool& pool, IInputStream& text) {
  if (streams_.size() != options_.number_of_streams) {
    throw std::logic_error("HmmVoice::LoadStreamOptions() Memory of stream list has to be allocated before loading.");
  }
  const std::vector<std::string> names = StreamNames(options_.stream_type);
  if (names.size() != streams_.size()) return false;
  // Names follow the order of STREAM_TYPE. They must be set before the first line is applied,
  // because the setting lines find their stream by name.
  for (size_t i = 0; i < names.size(); ++i) streams_[i]->SetName(names[i]);
  HmmHeadReader reader(text);
  std::string line;
  while (reader.NextLine(line)) {
    if (line == "[POSITION]") return true;
    if (!ApplyStreamLine(pool, line)) return false;
  }
  // The text ended before the "[POSITION]" marker.
  return false;
}

// Applies one line of the "[STREAM]" section. A setting without a value or for an unknown stream
// is skipped, whereas an unknown key answers false and so fails the whole load.
bool HmmVoice::ApplyStreamLine(LabelPatternPool& pool, const std::string& line) {
  HmmStreamLine parts;
  if (!SplitHmmStreamLine(line, parts)) return false;
  const std::string& key = parts.key;
  if (IsStreamSetting(key)) {
    HmmStream* stream = GetStreamPtr(parts.name);
    if (parts.value.empty() || stream == nullptr) return true;
    if (key == "VECTOR_LENGTH") stream->SetVectorLength(static_cast<std::uint32_t>(FromStr<unsigned long>(parts.value)));
    if (key == "IS_MSD") stream->SetMsd(IsOnFlag(parts.value));
    if (key == "NUM_WINDOWS") stream->SetNumWindows(static_cast<std::uint32_t>(FromStr<unsigned long>(parts.value)));
    if (key == "USE_AVAILABLE_RANGE") stream->SetUseAvailableRange(IsOnFlag(parts.value));
    return key != "OPTION" || stream->SetOption(parts.value);
  }
  if (key == "USE_GV") return true;
  if (key == "SLUR_SMOOTHING_PATTERNS") {
    StringTokenizer items(parts.value, ",", true);
    for (const std::string& item : items.GetTokens()) {
      // A pattern that the label format refuses is dropped.
      if (!item.empty()) slur_smoothing_patterns_.AddPattern(item);
    }
    return true;
  }
  if (key == "SMOOTHING_TYPE") {
    smoothing_type_ = static_cast<unsigned char>(FromStr<unsigned long>(parts.value));
    return true;
  }
  // The full line is passed on, because parts.name runs up to the last bracket before the colon:
  // "[DUR][x]:1" would give "DUR][x" there.
  if (key == "USE_VOICE_MODIFICATION") return AddVoiceModification(pool, line);
  return false;
}

bool HmmVoice::AddVoiceModification(LabelPatternPool& pool, const std::string& line) {
  std::string target;
  std::string modification_text;
  if (!SplitVoiceModificationLine(line, target, modification_text)) return false;
  if (modification_text.empty()) return true;
  HmmStream* stream = GetStreamPtr(target);
  if (target != "DUR" && target != "PDR" && stream == nullptr) return true;
  // The number of dimensions the modifier is loaded for: one for PDR, one per state for DUR, and
  // vector length times windows for a stream. A stream of length 35 with 3 windows gives 105,
  // provided that its VECTOR_LENGTH and NUM_WINDOWS lines came before this one.
  unsigned long dimensions = 1;
  if (target == "DUR") {
    dimensions = options_.number_of_states;
  } else if (target != "PDR") {
    dimensions = static_cast<unsigned long>(stream->GetVectorLength()) * stream->GetNumWindows();
  }
  auto modifier = std::make_unique<HmmVoiceModifier>(pool);
  if (!modifier->Load(modification_text, 0, dimensions)) return false;
  // The modifier is handed on only after it has loaded; until release() it is freed on every way
  // out.
  if (target == "DUR") {
    duration_.PushBackModifier(modifier.release());
  } else if (target == "PDR") {
    duration_.PushBackPhonemeModifier(modifier.release());
  } else {
    stream->PushBackModifier(modifier.release());
  }
  return true;
}

bool HmmVoice::LoadData(LabelPatternPool&, IInputRandomAccessStream& stream, const HmmPositions& positions) {
  if (!duration_.Load(stream, enciphered_, positions, options_.number_of_states)) return false;
  return std::all_of(streams_.begin(), streams_.end(), [&](const auto& hmm_stream) {
    return hmm_stream->Load(stream, enciphered_, positions, options_.number_of_states);
  });
}

// A voice loaded with header_only does not pass, since its streams were never created.
bool HmmVoice::Check() const {
  return options_.number_of_streams != 0 && streams_.size() == options_.number_of_streams &&
         std::all_of(streams_.begin(), streams_.end(), [](const auto& stream) { return stream->Check(); });
}

HmmStream* HmmVoice::GetStreamPtr(const std::string& name) const {
  const auto found = std::find_if(streams_.begin(), streams_.end(), [&](const auto& s) { return s->GetName() == name; });
  return found == streams_.end() ? nullptr : found->get();
}

IInputStream& HmmVoice::FromStream(IInputStream& stream) {
  Clear();
  std::uint32_t header_length = 0;
  std::uint32_t version = 0;
  std::uint32_t reserved = 0;
  stream >> header_length;
  if (header_length < 8) {
    throw StreamException("HmmVoice::FromStream() header of " + std::to_string(header_length) +
                          " bytes is shorter than its 8-byte version and reserved fields");
  }
  stream >> version >> reserved;
  // Whatever a later header adds is skipped in slices, never sized by the announced length.
  ReadArray<unsigned char>(stream, header_length - 8);
  // Reads in the order in which ToStream writes. The enciphered flag is not part of this form and
  // stays false after Clear.
  stream >> pool_ >> options_ >> duration_;
  std::uint32_t count = 0;
  stream >> count;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto hmm_stream = std::make_unique<HmmStream>(pool_);
    stream >> *hmm_stream;
    streams_.push_back(std::move(hmm_stream));
  }
  std::uint8_t smoothing_type = 0;
  stream >> slur_smoothing_patterns_ >> smoothing_type;
  smoothing_type_ = smoothing_type;
  if (!StatesFitModels(options_, duration_)) {
    // Both numbers are copied for the message before Clear resets them.
    const std::uint32_t states = options_.number_of_states;
    const std::uint32_t durations = duration_.GetStateModel().GetVectorLength();
    Clear();
    throw StreamException("HmmVoice::FromStream() NUM_STATES " + std::to_string(states) +
                          " does not fit the timing records or the " + std::to_string(durations) +
                          " states of the state-duration model");
  }
  return stream;
}

IOutputStream& HmmVoice::ToStream(IOutputStream& stream) const {
  // The leading 8 counts the version and reserved fields but not itself. FromStream relies on that
  // when it skips the rest of a longer header: a length of 12 makes it skip 4 bytes.
  stream << std::uint32_t{8} << std::uint32_t{1} << std::uint32_t{0} << pool_ << options_ << duration_
         << static_cast<std::uint32_t>(streams_.size());
  for (const auto& hmm_stream : streams_) stream << *hmm_stream;
  return stream << slur_smoothing_patterns_ << static_cast<std::uint8_t>(smoothing_type_);
}

}  // namespace dwsinger2
