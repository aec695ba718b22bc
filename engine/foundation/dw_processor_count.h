#pragma once

namespace dwsinger2 {

// How many processors this process may run on: the scheduler's affinity mask where the system reports
// one, capped by std::thread::hardware_concurrency(); at least 1.
unsigned UsableProcessorCount();

}  // namespace dwsinger2
