#include "shell/music.h"

#include "data/music_module.h"
#include "pc/machine.h"

namespace qm {

void Music::music_start()
{
    m_machine.sound().music_start(data::MUSIC_MODULE, m_machine.now_ns());
}

void Music::music_fade()
{
    m_machine.sound().music_fade(m_machine.now_ns());
}

void Music::music_stop()
{
    m_machine.sound().music_stop(m_machine.now_ns());
}

}  // namespace qm
