// The background music's interface: start the embedded tune, fade it, stop it. The player
// itself is a machine service driven by the timer tick.
#pragma once

namespace pc {
class Machine;
}

namespace qm {

class Music {
public:
    explicit Music(pc::Machine& machine) : m_machine(machine) {}

    // Starts the embedded module (a tune already playing stops first). Returns at once.
    void music_start();
    // The volume falls on the following ticks. Returns at once.
    void music_fade();
    // Silences the chip; harmless when nothing plays.
    void music_stop();

private:
    pc::Machine& m_machine;
};

}  // namespace qm
