#include <gtest/gtest.h>

#include <filesystem>

#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "rip/rip_view.h"
#include "shell/program.h"
#include "support/corpus.h"

namespace {

// Every RIP file that others made opens, draws and returns to text mode: no crash, no hang,
// no sanitizer report, nothing ending the program.
TEST(RipCorpus, EveryFileDrawsAndReturns)
{
    const std::filesystem::path dir = qmtest::corpus_dir() / "rip";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no corpus at " << dir;
    host::HeadlessHost front({}, [](std::string_view) {}, [](std::string_view) {});
    pc::Machine machine(pc::Profile{}, front, "/", dir.string());
    qm::Program program(machine);
    qm::rip_register_driver(program);
    std::vector<std::string> names;
    pc::DosSearch search;
    for (uint16_t e = machine.dos().find_first("*.RIP", pc::dos_attr::ARCHIVE, search); e == 0;
         e = machine.dos().find_next(search))
        names.push_back(search.name);
    ASSERT_GT(names.size(), 100u);
    int drawn = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        machine.keyboard().push(13, 0x1c);
        try {
            qm::rip_view(program, name);
        } catch (const pc::Halt& halt) {
            ADD_FAILURE() << "ended the program with " << halt.exit_code;
            continue;
        } catch (const pc::RunError& error) {
            ADD_FAILURE() << "run-time error " << error.code;
            continue;
        }
        EXPECT_EQ(machine.video_bios().mode(), 3);
        const auto& screen = machine.vga().graphics_memory;
        drawn += std::any_of(screen.begin(), screen.begin() + 640 * 480, [](uint8_t c) { return c != 0; });
    }
    EXPECT_GT(drawn, static_cast<int>(names.size()) * 9 / 10) << "most files draw something";
}

}  // namespace
