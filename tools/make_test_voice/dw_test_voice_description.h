#pragma once

#include <filesystem>
#include <string>

namespace dwtools {

// The neural voice file a description asks for. The description is key = value text: every key is a
// setting of the voice record, written as given, except these, which steer the writing:
//   MAKE_LABEL_KIND     the header's label kind: 0 singing labels (the default), 1 talker, 2 Japanese talker
//   MAKE_QUESTION_SET   a question-set text file for the common label compiler (none: an empty compiler)
//   MAKE_VOCODER        a key = value file whose settings form the vocoder section (none: no neural vocoder)
//   MAKE_<NETWORK>_MODEL an ONNX model file for that network (MAKE_FFNN_MODEL, MAKE_CNN1_MODEL, ...), used in
//                       place of a tiny one; it is converted to ORT format
//   MAKE_DURATION_VOICE an HMM voice file, packed as the one duration set (none: a small set per language)
// File names are taken relative to the description's folder. With RUNTIME_TYPE "onnxruntime" (the default)
// every network described by its three keys (FFNN_NUM_INPUT_DIMENSIONS, FFNN_NUM_OUTPUT_DIMENSIONS,
// FFNN_SEGMENT_LENGTH, and so on for CNN1, CNN2, DURNN, COMMON_CTXNN and each language's UNIQUE_CTXNN) gets a
// tiny onnxruntime network of those sizes; every voice language gets a small HMM duration set.
// Throws std::runtime_error for a description that cannot be read or followed.
std::string MakeTestVoice(const std::filesystem::path& description);

}  // namespace dwtools
