// libFuzzer target for the headless front end's script parser: any text is either a list of
// commands or an error that names a line of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ScriptCommand> commands;
    std::string error;
    const bool ok = host::parse_script(text, commands, error);
    if (ok != error.empty())
        __builtin_trap();
    for (const host::ScriptCommand& c : commands)
        if (c.line < 1)
            __builtin_trap();
    return 0;
}
