#include "pc/runtime/runtime.h"

#include <string_view>

namespace pc {

namespace {
// The command tail's room in the program segment prefix: a length byte and 127 characters.
constexpr size_t MAX_COMMAND_TAIL = 127;
}  // namespace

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

void Runtime::set_command_line(const std::vector<std::string>& words)
{
    m_tail.clear();
    for (const std::string& word : words) {
        if (!m_tail.empty())
            m_tail += ' ';
        m_tail += word;
    }
    if (m_tail.size() > MAX_COMMAND_TAIL)
        m_tail.resize(MAX_COMMAND_TAIL);
    m_params.clear();
    auto separator = [](char c) { return static_cast<uint8_t>(c) <= ' '; };
    for (size_t i = 0; i < m_tail.size();) {
        while (i < m_tail.size() && separator(m_tail[i]))
            ++i;
        const size_t start = i;
        while (i < m_tail.size() && !separator(m_tail[i]))
            ++i;
        if (i > start)
            m_params.push_back(m_tail.substr(start, i - start));
    }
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
