#include "pc/runtime/runtime.h"

#include <string_view>

namespace pc {

RunError make_run_error(int code, const char* file, unsigned line)
{
    // The module is named by a 16-bit hash of its file name, the offset by its line.
    std::string_view name = file;
    if (auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    uint16_t hash = 0;
    for (char c : name)
        hash = static_cast<uint16_t>(hash * 31 + static_cast<uint8_t>(c));
    return RunError{code, hash, static_cast<uint16_t>(line)};
}

Runtime::Runtime(Machine& machine, uint32_t heap_bytes)
    : m_machine(machine), m_heap(heap_bytes), m_crt(machine)
{
}

void Runtime::halt(int code)
{
    throw Halt{code};
}

void Runtime::run_error(int code, const char* file, unsigned line)
{
    throw make_run_error(code, file, line);
}

void Runtime::run_exit_procedures()
{
    while (exit_proc.proc) {
        ExitHandler current = exit_proc;
        exit_proc = {};
        current.proc(current.context);
    }
}

uint8_t* Runtime::get_mem(uint32_t size, const char* file, unsigned line)
{
    uint8_t* block = m_heap.try_allocate(size);
    if (!block)
        throw make_run_error(203, file, line);
    return block;
}

void Runtime::free_mem(uint8_t* block, uint32_t size)
{
    m_heap.release(block, size);
}

}  // namespace pc
