// A machine and program set up as the browser has them once it is entered: lists allocated,
// the current directory the one to list. For tests of the scan and the list drawing without a
// whole run.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "browser/scan_directory.h"
#include "shell/program.h"

namespace qmtest {

struct BrowserMachine {
    explicit BrowserMachine(const std::filesystem::path& dir, const std::string& profile_text = "")
        : host({}, [this](std::string_view s) { console += s; }, [](std::string_view) {}),
          machine(make_profile(profile_text), host, "/", dir.string()), program(machine)
    {
        qm::allocate_browser_lists(program.browser, machine.runtime());
        program.browser.current_path = machine.dos().current_directory() + "\\";
    }

    uint16_t scan(const std::string& mask = "*.*")
    {
        qm::BrowserState& b = program.browser;
        b.entry_count = qm::scan_directory(program, b.current_path, mask);
        return b.entry_count;
    }

    const qm::FileEntry& file(int i) const { return (*program.browser.file_list)[i]; }
    const qm::InfoEntry& info(int i) const { return (*program.browser.info_list)[i]; }

    // Text memory cells, columns and rows from 1.
    uint8_t ch(int column, int row) const { return machine.vga().text[offset(column, row)]; }
    uint8_t attr(int column, int row) const { return machine.vga().text[offset(column, row) + 1]; }
    std::string text(int column, int row, int length) const
    {
        std::string s;
        for (int k = 0; k < length; ++k)
            s += static_cast<char>(machine.vga().text[offset(column, row) + 2 * static_cast<size_t>(k)]);
        return s;
    }

    std::string console;
    host::HeadlessHost host;
    pc::Machine machine;
    qm::Program program;

private:
    static size_t offset(int column, int row) { return static_cast<size_t>(((row - 1) * 80 + column - 1) * 2); }
    static pc::Profile make_profile(const std::string& text)
    {
        pc::Profile p;
        pc::parse_profile(text, p);
        return p;
    }
};

// A 128-byte SAUCE record with the given title and author fields (taken as they are,
// padded with blanks to 35 and 20 bytes when shorter) and `id` as its first five bytes.
inline std::string sauce_record(std::string title, std::string author, const std::string& id = "SAUCE")
{
    title.resize(35, ' ');
    author.resize(20, ' ');
    std::string r = id + "00" + title + author;
    r.resize(128, '\0');
    return r;
}

}  // namespace qmtest
