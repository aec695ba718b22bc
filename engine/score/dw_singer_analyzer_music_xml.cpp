#include <exception>
#include <functional>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/score/dw_music_xml_reader.h"
#include "engine/score/dw_music_xml_writer.h"
#include "engine/score/dw_phoneme_sequence.h"
#include "engine/score/dw_score_doctor.h"
#include "engine/score/dw_score_pronunciation_editor.h"
#include "engine/score/dw_singer_analyzer.h"

// The analyser's MusicXML pronunciation tools. Each prints into memory first and creates the output
// file only once the whole document is ready, so a failure never leaves a truncated or empty file
// behind, nor destroys an input that is also the output.

namespace dwsinger2 {
namespace {

// Makes the bytes the whole file at `path`; false, with the earlier file kept, when they cannot all be written.
bool SaveBytes(const MemoryStream& bytes, const std::string& path) {
  return WriteFileReplacing(path, OutputFile::TYPE_NONE, [&bytes](IOutputStream& file) { bytes.ToStream(file); });
}

// Reads a MusicXML file, sends its score through a pronunciation editor that `edit` changes (false
// stops), and writes the file's document back with the edited lyrics and breaths.
bool RewriteMusicXml(const std::string& input_path, const std::string& output_path, size_t clef,
                     const ScoreConverter& converter, const std::function<bool(ScorePronunciationEditor&)>& edit) {
  InputFile input(input_path, InputFile::TYPE_NONE);
  if (!input.IsValid()) return false;
  MusicXmlReader reader;
  if (!reader.ReadXml(input) || reader.GetXmlData() == nullptr) return false;
  ScoreDoctor doctor;
  doctor << reader;
  MusicXmlWriter writer;
  writer.SetClef(clef);
  ScorePronunciationEditor editor;
  editor << doctor;
  if (!edit(editor)) return false;
  writer << editor;
  MemoryStream bytes;
  WritableStrStream text(bytes);
  return writer.WriteXml(text, *reader.GetXmlData(), converter) && SaveBytes(bytes, output_path);
}

}  // namespace

bool SingerAnalyzer::AddPronunciationToMusicXml(const std::string& input_path, const std::string& phoneme_sequence_path,
                                                const std::string& output_path, size_t clef, bool remove_first) const {
  const auto edit = [&](ScorePronunciationEditor& editor) {
    PhonemeSequence sequence;
    if (!phoneme_sequence_path.empty() && !sequence.Read(phoneme_sequence_path)) return false;
    if (remove_first) editor.RemovePronunciation(converter_);
    if (!sequence.Empty()) return editor.AddPronunciation(converter_, sequence);
    editor.AddPronunciation(converter_);
    return true;
  };
  try {
    return RewriteMusicXml(input_path, output_path, clef, converter_, edit);
  } catch (const std::exception&) {
    return false;
  }
}

bool SingerAnalyzer::RemovePronunciationFromMusicXml(const std::string& input_path, const std::string& output_path,
                                                     size_t clef) const {
  const auto edit = [&](ScorePronunciationEditor& editor) {
    editor.RemovePronunciation(converter_);
    return true;
  };
  try {
    return RewriteMusicXml(input_path, output_path, clef, converter_, edit);
  } catch (const std::exception&) {
    return false;
  }
}

bool SingerAnalyzer::SaveScoreToMusicXML(const IScoreWriter& score, const std::string& output_path, size_t clef,
                                         size_t mode) const {
  try {
    MusicXmlWriter writer;
    writer.SetClef(clef);
    if (mode == 0) {
      writer << score;
    } else {
      ScorePronunciationEditor editor;
      editor << score;
      if (mode == 1 || mode == 3) editor.RemovePronunciation(converter_);
      if (mode == 2 || mode == 3) editor.AddPronunciation(converter_);
      writer << editor;
    }
    MemoryStream bytes;
    WritableStrStream text(bytes);
    return writer.WriteXml(text) && SaveBytes(bytes, output_path);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace dwsinger2
