#include <string>

#include "pc/machine.h"
#include "shell/error_report.h"
#include "rip/rip_view.h"
#include "shell/program.h"
#include "shell/run_browser.h"

namespace qm {

namespace {

// The largest free heap block must be larger than this: two 64 KB blocks and the lists.
constexpr uint32_t MEMORY_NEED = 147'728;

}  // namespace

void initialise_program(Program& p)
{
    p.console.current_attr = 0x07;
    ansi_init(p.ansi, p.machine);
    p.browser.window_top = 1;
    p.browser.selection = 1;
    p.palette.save_palette();
    p.mouse.reset_mouse();
    rip_register_driver(p);
    install_error_report(p);
}

namespace {

void banner(Program& p)
{
    pc::ConsoleDriver& crt = p.machine.runtime().crt();
    crt.writeln();
    crt.writeln("* Quendalmorix v1.4 by Dravo & Tannick..");
    crt.writeln("* Use: \"QMORIX /?\" for command line options..");
    crt.writeln("\xfe qmorix: Initating/Detecting..");
}

void init_mem(Program& p)
{
    pc::Runtime& rt = p.machine.runtime();
    pc::ConsoleDriver& crt = rt.crt();
    crt.writeln("\xfe init_mem: " + std::to_string(rt.heap().max_avail()) + " bytes free..");
    if (rt.heap().max_avail() > MEMORY_NEED || p.console.has_switch("/NOMEM"))
        return;
    crt.writeln("\xfe init_mem: Error!  Not enough memory!");
    crt.writeln("            You have " + std::to_string(rt.heap().max_avail()) +
                " bytes free.  You need " + std::to_string(MEMORY_NEED) + " byte free.");
    rt.halt(255);
}

void help(Program& p)
{
    if (!p.console.has_switch("/?"))
        return;
    pc::ConsoleDriver& crt = p.machine.runtime().crt();
    crt.writeln("\xfe qmorix_help: ");
    crt.writeln("  Syntax: QMORIX [/NOMUSIC] [/NOMEM] [/?]");
    crt.writeln();
    crt.writeln("  /NOMUSIC - Disable music.. use this if it crashes..");
    crt.writeln("  /NOMEM   - Disable memory check.. use with caution!");
    crt.writeln("  /?       - This help screen..");
    p.machine.runtime().halt(0);
}

void init_sb(Program& p)
{
    pc::ConsoleDriver& crt = p.machine.runtime().crt();
    if (p.console.has_switch("/NOMUSIC")) {
        crt.writeln("\xfe init_sb: music disabled by request..");
        return;
    }
    crt.writeln("\xfe init_sb: playing music..");
    p.music.music_start();
}

void closing(Program& p)
{
    pc::ConsoleDriver& crt = p.machine.runtime().crt();
    crt.writeln("\xfe qmorix: terminating..");
    crt.writeln();
}

}  // namespace

void run_shell(Program& p)
{
    initialise_program(p);
    banner(p);
    init_os_stage(p);
    init_mouse_stage(p);
    init_cpu_stage(p);
    init_mem(p);
    help(p);
    init_sb(p);
    run_browser(p);
    closing(p);
    p.machine.runtime().halt(0);
}

}  // namespace qm
