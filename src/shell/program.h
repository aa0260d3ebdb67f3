// The program: the state of every subsystem, owned in one place and passed down by reference.
// Subsystems add their state here as members.
#pragma once
#include <cstdint>

#include "bitmap/gif_header.h"
#include "bitmap/vesa.h"
#include "browser/browser_state.h"
#include "console/console.h"
#include "console/mouse.h"
#include "console/palette.h"
#include "shell/detect.h"
#include "shell/music.h"
#include "pc/graph/graph.h"
#include "pc/graph/machine_graph_device.h"
#include "pc/runtime/runtime.h"
#include "textview/ansi.h"
#include "rip/rip_interpreter.h"
#include "zip/zip_list.h"

namespace pc {
class Machine;
}

namespace qm {

struct Program {
    explicit Program(pc::Machine& m)
        : machine(m), console(m), palette(m), mouse(m), music(m), graph_device(m), graph(graph_device)
    {
    }

    pc::Machine& machine;
    Console console;
    Palette palette;
    Mouse mouse;
    Music music;
    Environment environment;
    // The GIF viewer's tables and the VESA services' knowledge of the mode, kept for the run.
    GifState gif;
    VesaState vesa;
    // The graphics library on the machine's screen, and the RIP interpreter's own state.
    pc::MachineGraphDevice graph_device;
    pc::Graph graph;
    RipState rip;
    // The exit procedure that error_report replaced and hands on to.
    pc::Runtime::ExitHandler previous_exit_proc;
    AnsiState ansi;
    BrowserState browser;
    // The result code of the last GIF or PCX view.
    uint8_t viewer_result = 0;
    // How the last ZIP listing went (the screen shows it as a line of text).
    ZipListResult zip_result = ZipListResult::listed;
};

// Stage 1 of a run: the one-time initialisations of the subsystems, in their order.
void initialise_program(Program& program);

// The program's entry point: runs the ten stages of a run. It ends through the run time's
// halt (an exception that the caller turns into the exit code after the exit procedures).
[[noreturn]] void run_shell(Program& program);

}  // namespace qm
