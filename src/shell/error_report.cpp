#include "shell/error_report.h"

#include <string>

#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {

void report_exit_proc(void* context)
{
    error_report(*static_cast<Program*>(context));
}

}  // namespace

void install_error_report(Program& program)
{
    pc::Runtime& rt = program.machine.runtime();
    program.previous_exit_proc = rt.exit_proc;
    rt.exit_proc = {&report_exit_proc, &program};
}

void error_report(Program& program)
{
    pc::Runtime& rt = program.machine.runtime();
    if (rt.error_address_set) {
        program.console.clear_text_screen();
        program.music.music_stop();
        pc::ConsoleDriver& crt = rt.crt();
        crt.writeln("q_morix_error: #" + std::to_string(static_cast<int16_t>(rt.exit_code)));
        crt.writeln("q_morix_debug: Address = " + std::to_string(rt.error_segment) + ":" +
                    std::to_string(rt.error_offset));
        crt.writeln("** REPORT THIS TO TANNICK OR DRAVO **");
        // Clearing the address keeps the run time from printing a message of its own; the
        // exit code keeps the error's number, so that a script or a parent process sees that
        // the run failed.
        rt.error_address_set = false;
    }
    rt.exit_proc = program.previous_exit_proc;
}

}  // namespace qm
