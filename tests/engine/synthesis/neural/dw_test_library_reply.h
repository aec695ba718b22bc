#pragma once

#include <cstdint>

// Fills a reply buffer the way an external model or vocoder library answers the engine's handshake.
void DwWriteTestReply(const char* name, std::int64_t handle, char* reply);
