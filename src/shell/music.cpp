// Placeholder until the player lands: the music interface keeps its contract (returns at once,
// stop is harmless) but plays nothing.
#include "shell/music.h"

namespace qm {

void Music::music_start() {}
void Music::music_fade() {}
void Music::music_stop() {}

}  // namespace qm
