// The run-time error report: three lines, the text memory cleared, the error's number kept as
// the exit code; an ordinary end passes through untouched.
#include <gtest/gtest.h>

#include "shell/error_report.h"
#include "support/machine_fixture.h"

namespace {

int g_previous_runs = 0;
void previous_exit_proc(void*)
{
    ++g_previous_runs;
}

TEST(ErrorReport, RunTimeErrorPrintsThreeLinesAndKeepsItsNumber)
{
    // The heap exhausted, and a file the program may not read where it stops on failures.
    for (const int error : {203, 5}) {
        SCOPED_TRACE(error);
        qmtest::MachineFixture f;
        pc::Runtime& rt = f.machine->runtime();
        g_previous_runs = 0;
        rt.exit_proc = {&previous_exit_proc, nullptr};
        qm::install_error_report(*f.program);
        f.program->console.write_at("screen", 1, 1);
        rt.exit_code = error;
        rt.error_address_set = true;
        rt.error_segment = 4660;
        rt.error_offset = 65535;
        rt.run_exit_procedures();
        EXPECT_EQ(f.console, "q_morix_error: #" + std::to_string(error) + "\nq_morix_debug: Address = 4660:65535\n"
                             "** REPORT THIS TO TANNICK OR DRAVO **\n");
        EXPECT_EQ(rt.exit_code, error);
        EXPECT_FALSE(rt.error_address_set);
        EXPECT_EQ(g_previous_runs, 1);  // the chain goes on
        EXPECT_EQ(f.cell_char(1, 1), 'q');  // the cleared screen holds only the report
        EXPECT_EQ(f.cell_char(1, 4), 0);
    }
}

TEST(ErrorReport, OrdinaryEndKeepsItsExitCode)
{
    qmtest::MachineFixture f;
    pc::Runtime& rt = f.machine->runtime();
    qm::install_error_report(*f.program);
    f.program->console.write_at("screen", 1, 1);
    rt.exit_code = 255;
    rt.run_exit_procedures();
    EXPECT_EQ(rt.exit_code, 255);
    EXPECT_EQ(f.console, "");
    EXPECT_EQ(f.cell_char(1, 1), 's');
}

}  // namespace
