#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dwtest {

// Model-set body: the configuration, an 8-bit model count, then each model's 64-bit size and bytes.
std::string ModelSetBody(const std::map<std::string, std::string>& configuration,
                         const std::vector<std::string>& models);
// Stand-alone model-set file: two 32-bit header words, then the body as a scrambled block container.
std::string ModelSetFile(std::uint32_t first_word, std::uint32_t second_word, const std::string& body);
// The bytes as a scrambled block stream, the form of every voice and model-set body.
std::string ScrambledBlocks(const std::string& plain);
// Label-compiler record of a voice: the question set's 64-bit byte length, then its text.
std::string LabelCompilerRecord(const std::string& question_set);

}  // namespace dwtest
