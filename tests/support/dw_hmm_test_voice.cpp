/*
 * Assembles synthetic HMM voice files from a few settings and helps tests feed and read a
 * synthesizer. Write walks the names in stream_type, prepares static means for each and passes
 * them to AddStream, which adds header lines, windows, trees and PDFs to one HmmVoiceWriter; extra
 * stream lines and the duration model follow. HmmTestVoiceSet packs several such files,
 * AnalyzedLabelOf turns texts into label lines, and ReadToEnd collects a parameter stream.
 */
#include "tests/support/dw_hmm_test_voice.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "engine/parameters/dw_generated_parameters.h"

#include "tests/support/dw_hmm_voice_writer.h"

namespace dwtest {

namespace {

// Each text is a coefficient count followed by the coefficients: the static value, the slope (next
// - previous) / 2, and the second difference previous - 2 * current + next. A stream with n
// windows uses the first n.
constexpr const char* const WINDOWS[] = {"1 1\n", "3 -0.5 0 0.5\n", "3 1 -2 1\n"};

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> names;
  std::string name;
  // The appended comma flushes the last name. Empty names are dropped, so "MGC,,LF0" gives two
  // names.
  for (const char c : list + ",") {
    if (c != ',') {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  return names;
}

// One single-leaf "*" tree per state, each leading to the first PDF of its own group.
std::string StateTrees() {
  std::string trees;
  for (unsigned s = 0; s < HmmTestVoice::STATES; ++s) {
    // Numbering starts at 2, so s = 0 gives "{*}[2]" with the leaf "pdf_s2_1".
    trees += "{*}[" + std::to_string(s + 2) + "]\n\"pdf_s" + std::to_string(s + 2) + "_1\"\n";
  }
  return trees;
}

// Per state: the means of the static window (others 0), unit variances, the voiced weight if any.
std::vector<float> StatePdf(const std::vector<float>& statics, unsigned windows, const float* weight) {
  const std::size_t length = statics.size();
  // All means come before all variances. One value of 5 with three windows gives 5 0 0 1 1 1, and
  // a voiced weight becomes a seventh number.
  std::vector<float> pdf(2 * length * windows, 0.0f);
  std::copy(statics.begin(), statics.end(), pdf.begin());
  std::fill(pdf.begin() + static_cast<std::ptrdiff_t>(length * windows), pdf.end(), 1.0f);
  if (weight != nullptr) pdf.push_back(*weight);
  return pdf;
}

void AddStream(HmmVoiceWriter& writer, const std::string& name, unsigned windows, bool msd,
               const std::vector<std::vector<float>>& statics, const std::vector<float>& weights) {
  // The header takes its length from state 0 while StatePdf uses each state's own, so the states
  // must have equally long means.
  writer.Stream("VECTOR_LENGTH[" + name + "]:" + std::to_string(statics[0].size()))
      .Stream("NUM_WINDOWS[" + name + "]:" + std::to_string(windows))
      .Stream("IS_MSD[" + name + "]:" + (msd ? "1" : "0"));
  for (unsigned w = 0; w < windows; ++w) writer.Region("STREAM_WIN[" + name + "]", WINDOWS[w]);
  std::vector<float> values;
  for (unsigned s = 0; s < HmmTestVoice::STATES; ++s) {
    const std::vector<float> pdf = StatePdf(statics[s], windows, msd ? &weights[s] : nullptr);
    values.insert(values.end(), pdf.begin(), pdf.end());
  }
  writer.Region("STREAM_TREE[" + name + "]", StateTrees())
      .Region("STREAM_PDF[" + name + "]",
              HmmVoiceWriter::Pdfs(std::vector<std::uint32_t>(HmmTestVoice::STATES, 1), values));
}

// An available-range model of one PDF: minimums, then maximums.
void AddRange(HmmVoiceWriter& writer, const std::string& name, unsigned length, const std::vector<float>& range) {
  if (range.empty()) return;
  std::vector<float> values(2 * length, 0.0f);
  // For length 3 and range {-1, 2} this gives -1 -1e10 -1e10, then 2 1e10 1e10.
  for (unsigned d = 0; d < length; ++d) {
    values[d] = d == 0 ? range[0] : -1e10f;
    values[length + d] = d == 0 ? range[1] : 1e10f;
  }
  writer.Stream("USE_AVAILABLE_RANGE[" + name + "]:1")
      .Region("AVAILABLE_RANGE_PDF[" + name + "]", HmmVoiceWriter::Pdfs({1}, values));
}

}  // namespace

std::string HmmTestVoice::Write() const {
  HmmVoiceWriter writer;
  writer.Globals(STATES, stream_type);
  for (const std::string& name : Split(stream_type)) {
    std::vector<std::vector<float>> statics(STATES);
    std::vector<float> weights(STATES, 0.0f);
    if (name == "MGC") {
      for (auto& state : statics) {
        // mgc_length must be at least 1, because element 0 is written next.
        state.assign(mgc_length, 0.0f);
        state[0] = c0;
      }
      AddStream(writer, name, 1, false, statics, weights);
      if (!mgc_options.empty()) writer.Stream("OPTION[MGC]:" + mgc_options);
      AddRange(writer, name, mgc_length, mgc_range);
    } else if (name == "LF0") {
      // log_f0 needs a value for each of the five states, and so does voiced while lf0_msd is set.
      for (unsigned s = 0; s < STATES; ++s) statics[s] = {log_f0[s]};
      AddStream(writer, name, lf0_windows, lf0_msd, statics, voiced);
      AddRange(writer, name, 1, lf0_range);
    } else if (name == "VIB") {
      for (auto& state : statics) state = vibrato;
      AddStream(writer, name, 1, false, statics, weights);
    } else if (name == "BAP" && bap_without_pdfs) {
      // AddStream would write one PDF per state, so this variant writes its own lines: a PDF count
      // of 0 and no tree.
      writer.Stream("VECTOR_LENGTH[BAP]:" + std::to_string(BAP_LENGTH)).Stream("NUM_WINDOWS[BAP]:1");
      writer.Region("STREAM_WIN[BAP]", WINDOWS[0]).Region("STREAM_PDF[BAP]", HmmVoiceWriter::Pdfs({0}, {}));
    } else {
      // Other names get zero means, 22 values wide for "BAP" and one value wide otherwise.
      for (auto& state : statics) state.assign(name == "BAP" ? BAP_LENGTH : 1, 0.0f);
      AddStream(writer, name, 1, false, statics, weights);
    }
  }
  for (const std::string& line : stream_lines) writer.Stream(line);
  // One PDF covers all five states: their mean durations first, then a variance of 1 for each.
  const float durations[] = {state_frames, state_frames, state_frames, state_frames, state_frames,
                             1.0f,         1.0f,         1.0f,         1.0f,         1.0f};
  writer.Region("DURATION_TREE", "x")
      .Region("DURATION_PDF", HmmVoiceWriter::Pdfs({1}, std::vector<float>(std::begin(durations), std::end(durations))));
  return writer.Plain();
}

std::string HmmTestVoiceSet(const std::vector<HmmTestVoice>& voices) {
  std::vector<std::string> files;
  for (const HmmTestVoice& voice : voices) files.push_back(voice.Write());
  return HmmVoiceWriter::Packed(files);
}

dwsinger2::AnalyzedLabel AnalyzedLabelOf(const dwsinger2::LabelAnalyzer& analyzer,
                                         const std::vector<std::string>& texts) {
  dwsinger2::AnalyzedLabel label;
  for (const std::string& text : texts) {
    dwsinger2::AnalyzedLabel::LabelLine line;
    if (!analyzer.Analyze(text, line.context)) throw std::invalid_argument("label does not fit the format: " + text);
    label.AddLine(std::move(line));
  }
  return label;
}

std::vector<double> ReadToEnd(dwsinger2::IRandomAccessParameter<double>& stream, std::size_t vector_length) {
  // Reads of an odd length, so that blocks do not line up with states or phonemes.
  constexpr std::size_t BLOCK = 7;
  dwsinger2::GeneratedParameters<double> block(BLOCK, vector_length);
  std::vector<double> values;
  // Remembered before the rewind so that the stream can be put back after the last read.
  const std::size_t position = stream.GetPosition();
  stream.Seek(0, std::ios_base::beg);
  // Only the frames actually read are copied, and a read of 0 ends the loop; 20 frames can arrive
  // as 7, 7, 6 and 0.
  for (std::size_t read; (read = stream.Read(BLOCK, block)) > 0;) {
    for (std::size_t f = 0; f < read; ++f) {
      values.insert(values.end(), block.FrameParameterVector(f), block.FrameParameterVector(f) + vector_length);
    }
  }
  stream.Seek(static_cast<int>(position), std::ios_base::beg);
  return values;
}

}  // namespace dwtest
