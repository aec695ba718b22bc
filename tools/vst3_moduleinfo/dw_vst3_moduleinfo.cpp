// Writes a VST3 bundle's Contents/Resources/moduleinfo.json from the plug-in's own factory, in the form the VST3
// SDK 3.7 gives it, so that hosts can list the bundle's classes without loading its binary.
//
// Usage: dw_vst3_moduleinfo <bundle.vst3>
// The binary is <bundle>/Contents/x86_64-linux/<bundle name>.so. Exits 1, writing nothing, when the binary does not
// load or has no factory.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace {

using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::PClassInfo;
using Steinberg::PClassInfo2;
using Steinberg::PFactoryInfo;

// `text`, at most `size` bytes and ended by its first NUL, as a JSON string.
std::string Quoted(const char* text, size_t size) {
  std::string out = "\"";
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the below-0x20
    // test as a control character. The cast lets it through to the last branch unchanged.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// N is deduced from the fixed-size character array of an SDK structure, so a field filled to its
// last byte without a NUL is still read within bounds.
template <size_t N>
std::string Quoted(const char (&text)[N]) {
  return Quoted(text, N);
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// The class identifier as 32 capital hex digits, its bytes in order.
std::string ClassId(const Steinberg::TUID cid) {
  std::string out;
  char digits[3];
  for (int i = 0; i < 16; ++i) {
    // The cast keeps the value to two digits. A signed byte 0xAB would widen to FFFFFFAB and be
    // cut to "FF" by the three-byte buffer.
    std::snprintf(digits, sizeof(digits), "%02X", static_cast<unsigned char>(cid[i]));
    out += digits;
  }
  return out;
}

// "Fx|Instrument" as ["Fx", "Instrument"].
std::string SubCategories(const char (&text)[PClassInfo2::kSubCategoriesSize]) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < sizeof(text) && text[i] != '\0'; ++i) {
    // A part is stored when its separator is reached, so the last one is still pending when the
    // loop ends and is added after it. "Fx|Delay" stores "Fx" here and "Delay" below; an empty
    // field yields [].
    if (text[i] == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += text[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  std::string out = "[";
  for (size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? ", " : "") + Quoted(parts[i].c_str(), parts[i].size());
  return out + "]";
}

// The classes go into a stream of their own first, because the top-level version stands before
// them in the JSON but is taken from them. The caller keeps ownership of the factory, which must
// stay alive during the call.
std::string Describe(IPluginFactory& factory, const std::string& name) {
  PFactoryInfo info{};
  factory.getFactoryInfo(&info);
  IPluginFactory2* factory2 = nullptr;
  if (factory.queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)) != Steinberg::kResultOk) {
    // Null is the sign, in the loop and at the release below, that the factory lacks the newer
    // interface.
    factory2 = nullptr;
  }
  std::ostringstream classes;
  std::string version;
  const Steinberg::int32 count = factory.countClasses();
  for (Steinberg::int32 i = 0; i < count; ++i) {
    PClassInfo2 entry{};
    // The older class record is used both when the newer interface is absent and when it refuses
    // this one index. Vendor, version, SDK version and subcategories are then empty and the class
    // flags 0.
    if (factory2 == nullptr || factory2->getClassInfo2(i, &entry) != Steinberg::kResultOk) {
      PClassInfo basic{};
      if (factory.getClassInfo(i, &basic) != Steinberg::kResultOk) continue;
      entry = PClassInfo2(basic.cid, basic.cardinality, basic.category, basic.name, 0, "", "", "", "");
    }
    // The first class with a non-empty version supplies the version of the whole module; it stays
    // empty if none has one.
    if (version.empty()) version.assign(entry.version, strnlen(entry.version, sizeof(entry.version)));
    // The separator depends on what has been written, not on i: if class 0 was skipped, class 1
    // must still start without a comma.
    classes << (classes.tellp() > 0 ? ",\n" : "") << "    {\n"
            << "      \"CID\": \"" << ClassId(entry.cid) << "\",\n"
            << "      \"Category\": " << Quoted(entry.category) << ",\n"
            << "      \"Name\": " << Quoted(entry.name) << ",\n"
            << "      \"Vendor\": " << Quoted(entry.vendor) << ",\n"
            << "      \"Version\": " << Quoted(entry.version) << ",\n"
            << "      \"SDKVersion\": " << Quoted(entry.sdkVersion) << ",\n"
            << "      \"Sub Categories\": " << SubCategories(entry.subCategories) << ",\n"
            << "      \"Class Flags\": " << entry.classFlags << ",\n"
            << "      \"Cardinality\": " << entry.cardinality << ",\n"
            << "      \"Snapshots\": []\n"
            << "    }";
  }
  // Balances the reference that the successful queryInterface added.
  if (factory2 != nullptr) factory2->release();

  std::ostringstream out;
  out << "{\n"
      << "  \"Name\": " << Quoted(name.c_str(), name.size()) << ",\n"
      << "  \"Version\": " << Quoted(version.c_str(), version.size()) << ",\n"
      << "  \"Factory Info\": {\n"
      << "    \"Vendor\": " << Quoted(info.vendor) << ",\n"
      << "    \"URL\": " << Quoted(info.url) << ",\n"
      << "    \"E-Mail\": " << Quoted(info.email) << ",\n"
      << "    \"Flags\": {\n"
      << "      \"Unicode\": " << Bool((info.flags & PFactoryInfo::kUnicode) != 0) << ",\n"
      << "      \"Classes Discardable\": " << Bool((info.flags & PFactoryInfo::kClassesDiscardable) != 0) << ",\n"
      << "      \"Component Non Discardable\": "
      << Bool((info.flags & PFactoryInfo::kComponentNonDiscardable) != 0) << "\n"
      << "    }\n"
      << "  },\n"
      << "  \"Compatibility\": [],\n"
      << "  \"Classes\": [\n"
      << classes.str() << "\n"
      << "  ]\n"
      << "}\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <bundle.vst3>\n", argv[0]);
    return 2;
  }
  // With a trailing slash, "Foo.vst3/" would have an empty file name and so an empty stem. The
  // canonical path of an existing bundle drops the slash and gives "Foo".
  const std::filesystem::path bundle = std::filesystem::weakly_canonical(std::filesystem::absolute(argv[1]));
  const std::string name = bundle.stem().string();
  const std::filesystem::path binary = bundle / "Contents" / "x86_64-linux" / (name + ".so");
  // RTLD_NOW resolves the functions at once, so a missing dependency is reported here instead of
  // ending the process at a later call.
  void* module = ::dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "dw_vst3_moduleinfo: cannot load %s: %s\n", binary.c_str(), ::dlerror());
    return 1;
  }
  using ModuleEntry = bool (*)(void*);
  using ModuleExit = bool (*)();
  using GetPluginFactory = IPluginFactory* (*)();
  const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(module, "ModuleEntry"));
  const auto exit = reinterpret_cast<ModuleExit>(::dlsym(module, "ModuleExit"));
  const auto getFactory = reinterpret_cast<GetPluginFactory>(::dlsym(module, "GetPluginFactory"));
  IPluginFactory* factory = nullptr;
  // ModuleEntry receives the library handle and has to succeed before the factory is requested. A
  // binary that does not export it is still accepted; one whose entry returns false counts as
  // having no factory.
  if (getFactory != nullptr && (entry == nullptr || entry(module))) factory = getFactory();
  if (factory == nullptr) {
    std::fprintf(stderr, "dw_vst3_moduleinfo: %s has no plug-in factory\n", binary.c_str());
    return 1;
  }
  // The description is a string of its own, so it outlives the factory. The release must come
  // before ModuleExit, which shuts the module down.
  const std::string text = Describe(*factory, name);
  factory->release();
  if (exit != nullptr) exit();

  const std::filesystem::path resources = bundle / "Contents" / "Resources";
  std::filesystem::create_directories(resources);
  const std::filesystem::path target = resources / "moduleinfo.json";
  // The text goes to a neighbouring file that is renamed at the end, so a failed write leaves an
  // existing moduleinfo.json as it was.
  const std::filesystem::path partial = resources / "moduleinfo.json.part";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    // Flushing brings out errors that buffering would hide, such as a full disk. The enclosing
    // block then closes the file before the rename.
    if (!file.flush()) {
      std::fprintf(stderr, "dw_vst3_moduleinfo: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  std::filesystem::rename(partial, target);
  return 0;
}
