// Environment detection: the operating system the program runs under and the processor class,
// and the start-up stages that report them with the mouse.
#pragma once
#include <cstdint>

namespace qm {

struct Program;

struct Environment {
    uint16_t os_type = 0;       // 0 DOS, 1 Windows, 2 OS/2, 3 DESQView, 4 TopView
    uint16_t os_version = 0;    // major << 8 | minor; 0 when the probe gives none
    uint8_t cpu_class_cache = 0xff;
    int16_t mouse_buttons = 0;
};

void detect_os(Program& program);
uint8_t detect_cpu(Program& program);

// Stages 3 to 5 of the start-up: the operating system, mouse and processor lines. The last
// ends the program when the processor is older than the 286 class.
void init_os_stage(Program& program);
void init_mouse_stage(Program& program);
void init_cpu_stage(Program& program);

}  // namespace qm
