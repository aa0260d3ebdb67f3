// Escape as a stop for long work: a viewer that reads and draws a big file looks between
// blocks of it whether the user pressed Escape. Only the first key pressed after the watch
// began counts, and only when it is Escape; that key is taken, so the viewer's closing key wait
// then waits for a key of its own. Keys typed before the watch began, and a first key that is
// not Escape, stay in the buffer as the viewers have always left them, so a file read to its
// end shows exactly as before.
#pragma once

namespace pc {
class Machine;
}

namespace qm {

class EscapeWatch {
public:
    explicit EscapeWatch(pc::Machine& machine);
    // Lets the front end hand over the input it has (no machine time passes) and tells
    // whether Escape stopped the work; once true, it stays true.
    bool check();
    // What the last check found.
    bool stopped() const { return m_stopped; }

private:
    pc::Machine& m_machine;
    bool m_armed;  // no key has come since the watch began, and none was waiting then
    bool m_stopped = false;
};

}  // namespace qm
