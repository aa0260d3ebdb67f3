#include "host/run_program.h"

#include <optional>

#include "pc/machine.h"
#include "shell/program.h"

namespace host {

void open_at_start(qm::Program& program, const std::string& host_file)
{
    if (!host_file.empty())
        program.browser.open_at_start = program.machine.dos().short_name_of(host_file);
}

int run_program(pc::Machine& machine, qm::Program& program)
{
    pc::Runtime& rt = machine.runtime();
    std::optional<int> stopped;
    auto run = [&](auto&& body) {
        try {
            body();
        } catch (const pc::Halt& halt) {
            rt.exit_code = halt.exit_code;
        } catch (const pc::RunError& error) {
            rt.exit_code = error.code;
            rt.error_address_set = true;
            rt.error_segment = error.segment;
            rt.error_offset = error.offset;
        } catch (const pc::HostStop& stop) {
            if (!stopped)
                stopped = stop.exit_code;
        }
    };
    run([&] { qm::run_shell(program); });
    run([&] { rt.run_exit_procedures(); });
    return stopped ? *stopped : (rt.exit_code & 0xff);
}

}  // namespace host
