// The language run time the program was written against: its heap, its exit procedures and
// halt, its command line, and its console driver. The program reaches it through the machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/runtime/console_driver.h"
#include "pc/runtime/heap.h"

namespace pc {

class Machine;

// The run time's halt: thrown to unwind to the top of the run, where the exit procedures run.
struct Halt {
    int exit_code = 0;
};

// A run-time error: unwinds like Halt; the top of the run sets the exit code to the error
// number and the error address before the exit procedures run.
struct RunError {
    int code = 0;
    uint16_t segment = 0;  // a code location in two parts: module and line
    uint16_t offset = 0;
};

// The two-part code location of a source position, stable across runs of the same build.
// Callers' positions come from __builtin_FILE and __builtin_LINE as default arguments:
// std::source_location needs a newer clang than the one the fuzzers are built with.
RunError make_run_error(int code, const char* file, unsigned line);

class Runtime {
public:
    Runtime(Machine& machine, uint32_t heap_bytes);

    Heap& heap() { return m_heap; }
    ConsoleDriver& crt() { return m_crt; }

    // The command line as DOS hands it to a program: the words after the program's name
    // joined by blanks into the command tail, of which DOS keeps at most 127 characters. The
    // parameter routines split the tail again at blanks and control characters, so one word
    // holding "/NOMEM /?" gives two parameters.
    void set_command_line(const std::vector<std::string>& words);
    const std::string& command_tail() const { return m_tail; }
    int param_count() const { return static_cast<int>(m_params.size()); }
    const std::string& param(int i) const { return m_params[i - 1]; }  // 1-based

    // GetMem: a heap block of `size` bytes; run-time error 203 when none is large enough.
    uint8_t* get_mem(uint32_t size, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
    void free_mem(uint8_t* block, uint32_t size);

    // Halt(code): ends the program through the exit procedures. Never returns.
    [[noreturn]] void halt(int exit_code);
    // A run-time error at the caller's location. Never returns.
    [[noreturn]] void run_error(int code, const char* file = __builtin_FILE(),
                                unsigned line = __builtin_LINE());

    // The termination state the exit procedures read and change.
    int exit_code = 0;
    bool error_address_set = false;
    uint16_t error_segment = 0;
    uint16_t error_offset = 0;

    // The exit procedure chain: the installed procedure runs at the end; a procedure that
    // wants the chain to go on installs the one it replaced, as on DOS.
    using ExitProc = void (*)(void* context);
    struct ExitHandler {
        ExitProc proc = nullptr;
        void* context = nullptr;
    };
    ExitHandler exit_proc;
    // Runs the chain until no procedure is installed. Called once by the top of the run.
    void run_exit_procedures();

private:
    Machine& m_machine;
    Heap m_heap;
    ConsoleDriver m_crt;
    std::string m_tail;
    std::vector<std::string> m_params;
};

}  // namespace pc
