#include "app/wrapper/score_loader.h"

ScoreLoader::ScoreLoader(const Score& score) : score_(score) {
  tempo_track_.Clear(nullptr);
  time_signature_track_.Clear(nullptr);
  note_track_.Clear(nullptr);
}
