#include "shell/detect.h"

#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {
constexpr uint8_t CPU_UNKNOWN = 0xff;
constexpr uint8_t MIN_CPU_CLASS = 6;
}  // namespace

void detect_os(Program& program)
{
    pc::Machine& m = program.machine;
    Environment& env = program.environment;
    env.os_type = 0;
    env.os_version = 0;

    pc::Regs regs;
    regs.ax = 0x3001;
    m.int86(0x21, regs);
    if (regs.al() == 20) {
        env.os_type = 2;
        env.os_version = pc::make_word(20 / 10, regs.ah());
        return;
    }
    regs = {};
    regs.ax = 0x160a;
    m.int86(0x2f, regs);
    if (regs.ax == 0) {
        env.os_type = 1;
        env.os_version = regs.bx;
        return;
    }
    regs = {};
    regs.ax = 0x1022;
    regs.bx = 0;
    m.int86(0x15, regs);
    if (regs.bx != 0) {
        env.os_type = 3;
        return;
    }
    regs = {};
    regs.ax = 0x2b01;
    regs.cx = 0x4445;
    regs.dx = 0x5351;
    m.int86(0x21, regs);
    if (regs.al() != 0xff)
        env.os_type = 4;
}

uint8_t detect_cpu(Program& program)
{
    uint8_t& cache = program.environment.cpu_class_cache;
    if (cache != CPU_UNKNOWN)
        return cache;
    const pc::CpuProbe& cpu = program.machine.cpu();
    uint8_t cls;
    if ((cpu.flags_after_load(0x0000) & 0xf000) == 0xf000) {
        // The 8086 family: shift count, string prefixes, prefetch queue.
        if (cpu.shift_ff_right_33() != 0) {
            cls = 5;
        } else {
            cls = cpu.interrupted_rep_count() != 0 ? 1 : 2;
        }
        if (cpu.queue_test_bx() == 1) {
            if (cls == 1)
                cls = 0;
            else if (cls == 2)
                cls = 3;
            else if (cls == 5)
                cls = 4;
        }
    } else if ((cpu.flags_after_load(0x7000) & 0x7000) == 0) {
        cls = 6;
    } else if (cpu.prefetch_runs_modified_byte()) {
        cls = 7;
    } else {
        cls = cpu.id_flag_changeable() ? 9 : 8;
    }
    cache = cls;
    return cls;
}

void init_os_stage(Program& program)
{
    pc::ConsoleDriver& crt = program.machine.runtime().crt();
    crt.write("\xfe init_os: operating system: ");
    detect_os(program);
    const Environment& env = program.environment;
    static const char* const NAMES[] = {"DOS ", "Windows ", "OS/2 ", "DESQView ", "TopView "};
    crt.write(env.os_type < 5 ? NAMES[env.os_type] : "Unkown!? ");
    unsigned major, minor;
    if (env.os_type == 0) {
        pc::Regs regs;
        regs.ax = 0x3000;
        program.machine.int86(0x21, regs);
        major = regs.al();
        minor = regs.ah();
    } else {
        major = env.os_version >> 8;
        minor = env.os_version & 0xff;
    }
    crt.writeln("v" + std::to_string(major) + "." + std::to_string(minor));
    if (env.os_type == 3)
        crt.writeln("\xfe init_os_warning: This will run under DesQView, but it's not recommended");
    if (env.os_type == 1) {
        crt.writeln("\xfe init_os_warning: please press alt+enter to go into full screen mode");
        crt.writeln("                   if not already in it, then press any key to continue..");
        program.console.read_raw_key();
    }
}

void init_mouse_stage(Program& program)
{
    pc::ConsoleDriver& crt = program.machine.runtime().crt();
    crt.write("\xfe init_mouse: detecting..");
    int16_t buttons = program.mouse.count_mouse_buttons();
    program.environment.mouse_buttons = buttons;
    if (buttons == 0)
        crt.writeln(" no mouse detected..");
    else
        crt.write(" found a mouse with ");
    crt.writeln(std::to_string(buttons) + " buttons");
}

void init_cpu_stage(Program& program)
{
    pc::ConsoleDriver& crt = program.machine.runtime().crt();
    crt.write("\xfe init_cpu: detecting.. ");
    uint8_t cls = detect_cpu(program);
    static const char* const NAMES[] = {"188", "186", "286", "386", "486", "486dx/66+"};
    crt.writeln(cls >= 4 && cls <= 9 ? NAMES[cls - 4] : "unknown");
    if (cls < MIN_CPU_CLASS) {
        crt.writeln("\xfe init_cpu_error: you need a 286 to run this..");
        crt.writeln("\xfe qmorix_error: error initiating, powering down system");
        program.machine.runtime().halt(0);
    }
}

}  // namespace qm
