#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dwtest {

// One declared dimension of a graph input or output: a fixed size, or a symbolic one when `symbol` is set.
struct OnnxDim {
  std::int64_t value = 0;
  std::string symbol;
};
using OnnxShape = std::vector<OnnxDim>;

// Tiny ONNX models (protobuf bytes, opset 13), float tensors only.
//
// y = x · W + b: input "x" of [rows, I] (rows symbolic when `rows_symbol` is set), W [I, O] from `weights`
// (I rows of O values), b [O]; output "y" of [rows, O].
std::string OnnxMatMulAdd(std::int64_t rows, const std::vector<std::vector<float>>& weights,
                          const std::vector<float>& bias, const std::string& rows_symbol = "");
// c = a + b, inputs "a" and "b" and output "c" all of `shape`.
std::string OnnxTwoInputAdd(const OnnxShape& shape);
// c = a op b for an elementwise binary operator such as "Sub", same shapes as OnnxTwoInputAdd.
std::string OnnxTwoInput(const std::string& op, const OnnxShape& shape);
// y = x + c for a scalar input "x": a scalar output.
std::string OnnxScalarAdd(float c);

// The model in onnxruntime's ORT format, made by onnxruntime itself: a session over the ONNX bytes saves its
// optimized model as ORT format (optimization level 2, since level 99 adds hardware-specific operators).
std::string ConvertToOrt(const std::string& onnx);

}  // namespace dwtest
