// A machine on a headless host with an empty script, for tests of devices and services.
#pragma once
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "support/headless_run.h"

namespace qmtest {

struct MachineFixture {
    explicit MachineFixture(const std::string& profile_text = {})
        : front({}, [this](std::string_view s) { console += s; }, [](std::string_view) {})
    {
        pc::parse_profile(profile_text, profile);
        machine = std::make_unique<pc::Machine>(profile, front, drive.path().string(), dir.path().string());
        program = std::make_unique<qm::Program>(*machine);
    }

    pc::Profile profile;
    std::string console;
    // Drive C: is a directory of its own, so nothing a test does on it ("..", a scan, a
    // search) reaches the host's other files; the program starts in `dir` inside it.
    TempDir drive;
    TempDir dir{drive.path()};
    host::HeadlessHost front;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<qm::Program> program;

    uint8_t cell_char(int column, int row) const { return machine->vga().text[((row - 1) * 80 + column - 1) * 2]; }
    uint8_t cell_attr(int column, int row) const { return machine->vga().text[((row - 1) * 80 + column - 1) * 2 + 1]; }
};

}  // namespace qmtest
