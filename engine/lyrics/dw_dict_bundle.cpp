/*
 * Writes a bundle and reads it back in the same order: versions, configuration, then sections that
 * each follow their size. The writer passes everything through an encrypting stream and the reader
 * through the decrypting one. Reads share one stream position, so ReadHeader must succeed before
 * the first LoadSection, and sections come back in the order of the source files.
 */
#include "engine/lyrics/dw_dict_bundle.h"

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_block_encryptor.h"

namespace dwsinger2 {

bool DictBundleReader::ReadHeader(Configuration& configuration) {
  unsigned short major = 0;
  unsigned short minor = 0;
  plain_ >> major >> minor;
  if (major != MAJOR_VERSION || minor != MINOR_VERSION) return false;
  plain_ >> configuration;
  return true;
}

bool DictBundleReader::LoadSection(const std::function<bool(IInputStream&)>& load) {
  unsigned long long size = 0;
  plain_ >> size;
  if (size == 0) throw StreamException("Failed to read a dictionary section: its size is 0");
  // Read whole first, so that a bundle cut inside the section fails instead of loading part of a table.
  const std::vector<unsigned char> bytes = ReadArray<unsigned char>(plain_, size);
  ConstMemoryStream section(bytes.data(), bytes.size());
  // A `load` that stops early does not shift the next section, because these bytes have already
  // been taken from plain_.
  return load(section);
}

bool CompileDictBundle(const std::string& configuration_file, const std::vector<std::string>& section_files,
                       const std::string& path) {
  Configuration configuration;
  if (!configuration.Load(configuration_file)) return false;
  try {
    std::vector<MemoryStream> sections(section_files.size());
    for (size_t i = 0; i < section_files.size(); ++i) {
      InputFile file(section_files[i], InputFile::TYPE_BINARY);
      if (!file.IsValid()) return false;
      file >> sections[i];
    }

    return WriteFileReplacing(path, OutputFile::TYPE_BINARY, [&](IOutputStream& bundle) {
      StreamBlockEncryptor plain(bundle);
      plain << DictBundleReader::MAJOR_VERSION << DictBundleReader::MINOR_VERSION << configuration;
      for (const MemoryStream& section : sections) {
        // The cast fixes the count at the type LoadSection reads, whatever the width of size_t.
        plain << static_cast<unsigned long long>(section.GetBuffer().size()) << section;
      }
      // The lambda returns nothing, so a failed flush is reported by throwing.
      if (!plain.Flush()) throw StreamException("Failed to write encrypted data.");
    });
  } catch (const StreamException&) {
    return false;
  }
}

}  // namespace dwsinger2
