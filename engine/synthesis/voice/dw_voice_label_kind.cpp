#include "engine/synthesis/voice/dw_voice_label_kind.h"

#include "engine/score/dw_label_format.h"

namespace dwsinger2 {
namespace {

const VoiceLabelKind SINGER_KIND{LabelFormat::SINGER, LabelType::SINGER};
const VoiceLabelKind TALKER_KIND{LabelFormat::TALKER, LabelType::TALKER};
const VoiceLabelKind TALKER_JA_JP_KIND{LabelFormat::TALKER_ja_JP, LabelType::TALKER_ja_JP};

}  // namespace

const VoiceLabelKind* GetLabelKindOfVoiceHeader(std::uint8_t kind) {
  switch (kind) {
    case 0: return &SINGER_KIND;
    case 1: return &TALKER_KIND;
    case 2: return &TALKER_JA_JP_KIND;
    default: return nullptr;
  }
}

const VoiceLabelKind* GetLabelKindOfFullcontextFormat(const std::string& format) {
  if (format == "HTS_TTS_JPN") return &TALKER_JA_JP_KIND;
  if (format.starts_with("HTS_TTS")) return &TALKER_KIND;
  if (format.starts_with("HTS_SVSS")) return &SINGER_KIND;
  return nullptr;
}

}  // namespace dwsinger2
