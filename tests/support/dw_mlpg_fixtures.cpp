/*
 * Builds inputs for MLPG tests: window texts are laid end to end in one memory stream with a byte
 * range for each, and seeded random PDFs come as a flat array that can be narrowed to raw floats.
 */
#include "tests/support/dw_mlpg_fixtures.h"

#include <random>
#include <stdexcept>

#include "engine/foundation/dw_memory_stream.h"

namespace dwtest {

dwsinger2::MlpgWindow LoadMlpgWindows(const std::vector<std::string>& texts) {
  dwsinger2::MemoryStream stream;
  std::vector<dwsinger2::StreamPosition> sections;
  for (const std::string& text : texts) {
    const std::string region = text + "\n";
    const unsigned long begin = stream.GetPosition();
    stream.Write(reinterpret_cast<const unsigned char*>(region.data()), region.size());
    // The end is the position of the newline itself, not one past it: "1 1" as the first text
    // fills bytes 0 to 3 and gives {0, 3}.
    sections.push_back({begin, begin + region.size() - 1});
  }
  dwsinger2::MlpgWindow window;
  if (!window.Load(stream, false, sections)) throw std::runtime_error("LoadMlpgWindows() The windows do not load.");
  return window;
}

std::vector<double> RandomPdfs(std::size_t T, std::size_t D, std::size_t W, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> mean(-2.0f, 2.0f);
  std::uniform_real_distribution<float> precision(0.5f, 4.0f);
  const std::size_t block = W * D;
  std::vector<double> pdfs(T * 2 * block);
  for (std::size_t t = 0; t < T; ++t) {
    double* pdf = pdfs.data() + t * 2 * block;
    for (std::size_t e = 0; e < block; ++e) pdf[e] = mean(random);
    for (std::size_t e = 0; e < block; ++e) {
      // Elements from D up belong to the windows after the first: with D = 2 and W = 3, elements 2
      // to 5 get 0 here. No random number is drawn for them.
      const bool dynamic_edge = e >= D && (t == 0 || t + 1 == T);
      pdf[block + e] = dynamic_edge ? 0.0 : precision(random);
    }
  }
  return pdfs;
}

std::string Float32Bytes(const std::vector<double>& values) {
  std::string bytes;
  bytes.reserve(values.size() * sizeof(float));
  for (double value : values) {
    const float narrow = static_cast<float>(value);
    bytes.append(reinterpret_cast<const char*>(&narrow), sizeof narrow);
  }
  return bytes;
}

}  // namespace dwtest
