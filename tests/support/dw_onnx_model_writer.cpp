/*
 * Writes small ONNX models by encoding their protobuf bytes by hand. The helpers nest: Varint and
 * Key feed IntField and BytesField, these build nodes, initializers and value infos, and Model
 * wraps a Graph of them into a whole model. ConvertToOrt instead takes finished ONNX bytes, lets
 * an onnxruntime session save them in ORT format to a temporary file, and returns that file's
 * content.
 */
#include "tests/support/dw_onnx_model_writer.h"

#include <cstring>
#include <stdexcept>

#include "engine/synthesis/neural/dw_onnxruntime_api.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

namespace {

using dwsinger2::GetOrtApi;
using dwsinger2::ThrowOnOrtError;

// Protobuf wire format: varints and length-delimited fields are all these models need.
constexpr int VARINT = 0;
constexpr int LENGTH_DELIMITED = 2;
constexpr std::int64_t IR_VERSION = 7;
constexpr std::int64_t OPSET_VERSION = 13;
constexpr std::int64_t FLOAT_TYPE = 1;

// Emits seven bits per byte, lowest group first, with the top bit set on every byte but the last.
// 300 gives AC 02: its low seven bits are 0x2C, marked as 0xAC, and 2 remains. The do-while makes
// 0 produce one byte.
std::string Varint(std::uint64_t value) {
  std::string bytes;
  do {
    unsigned char byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    bytes.push_back(static_cast<char>(byte));
  } while (value != 0);
  return bytes;
}

// The wire type takes the low three bits: field 1 with LENGTH_DELIMITED gives 1 << 3 | 2 = 0x0A.
std::string Key(int field, int wire_type) { return Varint(static_cast<std::uint64_t>(field) << 3 | wire_type); }

// A negative value becomes a large unsigned one and takes ten bytes, which is how protobuf encodes
// a negative int64.
std::string IntField(int field, std::int64_t value) {
  return Key(field, VARINT) + Varint(static_cast<std::uint64_t>(value));
}

// The length comes before the payload, so a nested message must be complete before it is wrapped.
std::string BytesField(int field, const std::string& bytes) {
  return Key(field, LENGTH_DELIMITED) + Varint(bytes.size()) + bytes;
}

// ValueInfoProto of a float tensor.
std::string ValueInfo(const std::string& name, const OnnxShape& shape) {
  std::string dims;
  for (const OnnxDim& dim : shape) {
    // A symbol wins over the number: a dimension with a name is written by that name and its value
    // is dropped.
    dims += BytesField(1, dim.symbol.empty() ? IntField(1, dim.value) : BytesField(2, dim.symbol));
  }
  // An empty shape still writes field 2, with length 0. This declares a scalar, whereas leaving
  // the field out would mean an unknown shape.
  const std::string tensor_type = IntField(1, FLOAT_TYPE) + BytesField(2, dims);
  return BytesField(1, name) + BytesField(2, BytesField(1, tensor_type));
}

// TensorProto of float data (raw little-endian bytes).
std::string Initializer(const std::string& name, const std::vector<std::int64_t>& dims,
                        const std::vector<float>& values) {
  std::string tensor;
  for (std::int64_t dim : dims) tensor += IntField(1, dim);
  tensor += IntField(2, FLOAT_TYPE);
  tensor += BytesField(8, name);
  // The floats are copied as they lie in memory, so this relies on a little-endian host.
  tensor += BytesField(9, std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
  return tensor;
}

std::string Node(const std::string& op, const std::vector<std::string>& inputs, const std::string& output) {
  std::string node;
  for (const std::string& input : inputs) node += BytesField(1, input);
  node += BytesField(2, output);
  node += BytesField(3, op + "_" + output);
  node += BytesField(4, op);
  return node;
}

// Holds messages that are already encoded; Model adds just the key and length of each.
struct Graph {
  std::vector<std::string> nodes;
  std::vector<std::string> initializers;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

std::string Model(const Graph& graph) {
  std::string body;
  for (const std::string& node : graph.nodes) body += BytesField(1, node);
  body += BytesField(2, "fixture");
  for (const std::string& initializer : graph.initializers) body += BytesField(5, initializer);
  for (const std::string& input : graph.inputs) body += BytesField(11, input);
  for (const std::string& output : graph.outputs) body += BytesField(12, output);
  const std::string opset = BytesField(1, "") + IntField(2, OPSET_VERSION);
  return IntField(1, IR_VERSION) + BytesField(2, "arvelle-tests") + BytesField(7, body) + BytesField(8, opset);
}

// Owns one onnxruntime object and releases it with the given function.
template <typename T>
class Owned {
 public:
  explicit Owned(void (*release)(T*)) : release_(release) {}
  ~Owned() { release_(object_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  // Where the C API stores the object it creates. Use it for one creation only, since a second
  // would overwrite the pointer without releasing the first object.
  T** Out() { return &object_; }
  T* Get() const { return object_; }

 private:
  void (*release_)(T*);
  T* object_ = nullptr;
};

}  // namespace

std::string OnnxMatMulAdd(std::int64_t rows, const std::vector<std::vector<float>>& weights,
                          const std::vector<float>& bias, const std::string& rows_symbol) {
  const auto in = static_cast<std::int64_t>(weights.size());
  const auto out = static_cast<std::int64_t>(bias.size());
  std::vector<float> flat;
  for (const std::vector<float>& row : weights) {
    if (static_cast<std::int64_t>(row.size()) != out) throw std::invalid_argument("weight rows must have O values");
    // Joining the rows gives the layout of a {in, out} tensor: with three outputs, weights[1][0]
    // lands at index 3.
    flat.insert(flat.end(), row.begin(), row.end());
  }
  const OnnxDim row_dim{rows, rows_symbol};
  Graph graph;
  // ONNX wants nodes in the order they depend on each other: MatMul yields t, which Add then
  // reads.
  graph.nodes = {Node("MatMul", {"x", "W"}, "t"), Node("Add", {"t", "b"}, "y")};
  graph.initializers = {Initializer("W", {in, out}, flat), Initializer("b", {out}, bias)};
  graph.inputs = {ValueInfo("x", {row_dim, {in, ""}})};
  graph.outputs = {ValueInfo("y", {row_dim, {out, ""}})};
  return Model(graph);
}

std::string OnnxTwoInputAdd(const OnnxShape& shape) { return OnnxTwoInput("Add", shape); }

// `op` must keep the shape and the float type of its inputs, because the output is declared with
// the same ones.
std::string OnnxTwoInput(const std::string& op, const OnnxShape& shape) {
  Graph graph;
  graph.nodes = {Node(op, {"a", "b"}, "c")};
  graph.inputs = {ValueInfo("a", shape), ValueInfo("b", shape)};
  graph.outputs = {ValueInfo("c", shape)};
  return Model(graph);
}

std::string OnnxScalarAdd(float c) {
  Graph graph;
  graph.nodes = {Node("Add", {"x", "c"}, "y")};
  // No dimensions and one value make c a scalar, like x and y.
  graph.initializers = {Initializer("c", {}, {c})};
  graph.inputs = {ValueInfo("x", {})};
  graph.outputs = {ValueInfo("y", {})};
  return Model(graph);
}

std::string ConvertToOrt(const std::string& onnx) {
  const OrtApi& api = GetOrtApi();
  TempDir dir;
  const std::string path = dir.File("model.ort");
  Owned<OrtEnv> env(api.ReleaseEnv);
  ThrowOnOrtError(api.CreateEnv(ORT_LOGGING_LEVEL_FATAL, "fixture", env.Out()));
  Owned<OrtSessionOptions> options(api.ReleaseSessionOptions);
  ThrowOnOrtError(api.CreateSessionOptions(options.Out()));
  ThrowOnOrtError(api.SetIntraOpNumThreads(options.Get(), 1));
  ThrowOnOrtError(api.SetSessionGraphOptimizationLevel(options.Get(), ORT_ENABLE_EXTENDED));
  ThrowOnOrtError(api.AddSessionConfigEntry(options.Get(), "session.save_model_format", "ORT"));
  ThrowOnOrtError(api.SetOptimizedModelFilePath(options.Get(), path.c_str()));
  {
    Owned<OrtSession> session(api.ReleaseSession);
    // Creating the session is what writes the model to `path`, so the options must be complete by
    // now; the session is never run.
    ThrowOnOrtError(api.CreateSessionFromArray(env.Get(), onnx.data(), onnx.size(), options.Get(), session.Out()));
  }
  return TempDir::ReadAll(path);
}

}  // namespace dwtest
