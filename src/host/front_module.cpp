#include "host/front_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace host {

RunInteractive load_front_module(std::string& why)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "cannot find the program's own directory: " + ec.message();
        return nullptr;
    }
    const std::string file = (self.parent_path() / FRONT_MODULE_FILE).string();
    // Every symbol is bound now, so that a mismatched module fails here, with its reason,
    // and not in the middle of a run. The module stays loaded until the process ends.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = dlerror();
        why = "cannot load the window and terminal front ends: " + std::string(error ? error : file);
        return nullptr;
    }
    void* entry = dlsym(module, FRONT_MODULE_ENTRY);
    if (!entry) {
        why = "cannot load the window and terminal front ends: " + file + " has no " + FRONT_MODULE_ENTRY;
        return nullptr;
    }
    return reinterpret_cast<RunInteractive>(entry);
}

}  // namespace host
