// libFuzzer target for the directory scan's reading of files: the input is cut into files at
// each "\n--8<--\n" and written into a folder of the target's own, and the browser's scan
// lists it through the emulated DOS, reading every file's SAUCE record and, in modern mode
// (every other input, by a hash), each ZIP pack's FILE_ID.DIZ from inside the pack. A seed
// that is one real file is a folder holding just it (the first name is a ZIP's).
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "browser/scan_directory.h"
#include "fuzz_hash.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view PREFIX = "qm_fuzz_scan.";
constexpr std::string_view SEPARATOR = "\n--8<--\n";
constexpr const char* NAMES[] = {"PACK.ZIP", "ART.ANS", "NOTE.TXT",    "PIC.GIF",
                                 "ART.RIP",  "B.ZIP",   "FILE_ID.DIZ", "NONAME"};
constexpr size_t MAX_FILES = std::size(NAMES);

const fs::path& folder()
{
    static const fs::path path = [] {
        // libFuzzer leaves without running exit handlers, so each run clears the folders of
        // earlier runs whose process is gone.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(PREFIX, 0) != 0)
                continue;
            const long pid = std::strtol(name.c_str() + PREFIX.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), error);
        }
        fs::path p = fs::temp_directory_path() / (std::string(PREFIX) + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return path;
}

void write_files(std::string_view input)
{
    for (const auto& entry : fs::directory_iterator(folder()))
        fs::remove_all(entry.path());
    for (size_t k = 0; k < MAX_FILES; ++k) {
        const size_t cut = input.find(SEPARATOR);
        std::ofstream(folder() / NAMES[k], std::ios::binary)
            .write(input.data(), static_cast<std::streamsize>(std::min(cut, input.size())));
        if (cut == std::string_view::npos)
            break;
        input.remove_prefix(cut + SEPARATOR.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    write_files(input);
    const uint32_t h = qmfuzz::input_hash({data, size});

    pc::Profile profile;
    profile.modern = (h & 1) != 0;
    host::HeadlessHost host(
        {}, [](std::string_view) {}, [](std::string_view) {});
    pc::Machine machine(profile, host, "/", folder().string());
    qm::Program program(machine);
    qm::BrowserState& b = program.browser;
    qm::allocate_browser_lists(b, machine.runtime());
    b.current_path = machine.dos().current_directory() + "\\";
    b.entry_count = qm::scan_directory(program, b.current_path, "*.*");
    return 0;
}
