#include "browser/scan_directory.h"

#include <array>

#include "pc/machine.h"
#include "shell/program.h"

namespace qm {

namespace {

//  SAUCE record, the last 128 bytes of a file:
//    0   5  "SAUCE"          5   2  version        7  35  title
//   42  20  author          62  66  the rest of the record (group, date, size, type...)
constexpr std::string_view SAUCE_ID = "SAUCE";
constexpr size_t SAUCE_TITLE_OFFSET = 7;
constexpr size_t SAUCE_AUTHOR_OFFSET = 42;

constexpr std::string_view DIR_INFO = "<DIR>";
constexpr std::string_view PACK_DESCRIPTION = "FILE_ID.DIZ";
constexpr std::string_view NO_INFO = "n/a";
constexpr uint8_t OPEN_FOR_READING = 0;
constexpr uint8_t SEEK_FROM_START = 0;

std::string_view bytes_as_text(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void set_info(InfoEntry& info, std::string_view title, std::string_view author)
{
    info.title.assign(title);
    info.author.assign(author);
}

// Fills the slot's title and author: from the SAUCE record the first time a file of more than
// one record's size comes into the slot under this name, "n/a" for a small or unreadable file
// that is not cached, and nothing at all for a cached one (the record is not read again).
void describe_file(pc::Dos& dos, FileEntry& entry, InfoEntry& info)
{
    uint16_t handle = 0;
    uint32_t size = 0;
    const bool opened = dos.open(entry.name.view(), OPEN_FOR_READING, handle) == pc::dos_error::NONE;
    if (opened && dos.size(handle, size) != pc::dos_error::NONE)
        size = 0;
    if (size > SAUCE_RECORD_BYTES && entry.info_cached == 0) {
        entry.info_cached = 1;
        std::array<uint8_t, SAUCE_RECORD_BYTES> record{};
        uint32_t position = 0;
        uint16_t got = 0;
        std::optional<SauceInfo> sauce;
        if (dos.seek(handle, static_cast<int32_t>(size - SAUCE_RECORD_BYTES), SEEK_FROM_START,
                     position) == pc::dos_error::NONE &&
            dos.read(handle, record, got) == pc::dos_error::NONE && got == record.size())
            sauce = probe_sauce(record);
        if (sauce)
            set_info(info, sauce->title, sauce->author);
        else
            set_info(info, NO_INFO, NO_INFO);
    } else if (entry.info_cached == 0) {
        set_info(info, NO_INFO, NO_INFO);
    }
    if (opened)
        dos.close(handle);
}

// In modern mode a pack's row carries the first line of its FILE_ID.DIZ as its title, read
// through DOS from inside the pack as any file would be.
void describe_pack(pc::Dos& dos, const std::string& pack_path, InfoEntry& info)
{
    uint16_t handle = 0;
    if (dos.open(short_text(pack_path + "\\" + std::string(PACK_DESCRIPTION)), OPEN_FOR_READING,
                 handle) != pc::dos_error::NONE)
        return;
    std::array<uint8_t, SAUCE_TITLE_BYTES> head{};
    uint16_t got = 0;
    if (dos.read(handle, head, got) != pc::dos_error::NONE)
        got = 0;
    dos.close(handle);
    std::string_view line = bytes_as_text(std::span(head).first(got));
    line = line.substr(0, line.find_first_of("\r\n\x1a"));
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    if (!line.empty())
        info.title.assign(line);
}

}  // namespace

std::optional<SauceInfo> probe_sauce(std::span<const uint8_t> record)
{
    if (record.size() < SAUCE_RECORD_BYTES || bytes_as_text(record.first(SAUCE_ID.size())) != SAUCE_ID)
        return std::nullopt;
    return SauceInfo{
        std::string(bytes_as_text(record.subspan(SAUCE_TITLE_OFFSET, SAUCE_TITLE_BYTES))),
        std::string(bytes_as_text(record.subspan(SAUCE_AUTHOR_OFFSET, SAUCE_AUTHOR_BYTES)))};
}

uint16_t scan_directory(Program& program, std::string_view path_arg, std::string_view mask)
{
    BrowserState& b = program.browser;
    Console& console = program.console;
    pc::Dos& dos = program.machine.dos();
    FileList& files = *b.file_list;
    InfoList& infos = *b.info_list;

    console.show_message(" Reading Directory ");
    std::string path(path_arg);
    if (path.empty() || path.back() != '\\')
        path = short_text(path + '\\');

    int count = 0;
    pc::DosSearch search;
    uint16_t error = dos.find_first(short_text(path + "*.*"), pc::dos_attr::ANY_FILE, search);
    if (error != pc::dos_error::NONE) {
        b.scan_status = static_cast<uint8_t>(error);
        return 0;
    }
    // Testing for a waiting key before flushing would hand the host a frame to idle in for
    // every entry; flushing an empty buffer changes nothing, so the flush stands alone.
    while (error == pc::dos_error::NONE && count < MAX_ENTRIES) {
        console.flush_keys();
        if (search.attributes == pc::dos_attr::DIRECTORY) {
            ++count;
            files[count].name.assign(search.name);
            files[count].attributes = search.attributes;
            // The slot's description is now the directory's: a file of the same name that
            // comes into this slot later must be read afresh.
            files[count].info_cached = 0;
            set_info(infos[count], DIR_INFO, DIR_INFO);
            if (program.machine.profile().modern && file_extension(search.name) == "ZIP")
                describe_pack(dos, path + search.name, infos[count]);
            if (search.name == ".")
                --count;
        }
        error = dos.find_next(search);
    }

    error = dos.find_first(short_text(path + std::string(mask)), pc::dos_attr::ANY_FILE, search);
    while (error == pc::dos_error::NONE && count < MAX_ENTRIES) {
        console.flush_keys();
        if (search.attributes != pc::dos_attr::DIRECTORY &&
            search.attributes != pc::dos_attr::VOLUME_LABEL) {
            ++count;
            FileEntry& entry = files[count];
            if (!(entry.name == search.name))
                entry.info_cached = 0;
            entry.name.assign(search.name);
            entry.attributes = search.attributes;
            describe_file(dos, entry, infos[count]);
        }
        error = dos.find_next(search);
    }

    // An error that ends the file pass (normally "no more files") is not a failed scan: the
    // directory itself was readable, and a mask that names a missing folder lists the folders.
    b.scan_status = count >= MAX_ENTRIES ? 1 : 0;
    console.clear_message_line();
    console.flush_keys();
    return static_cast<uint16_t>(count);
}

void check_scan_status(Program& program)
{
    BrowserState& b = program.browser;
    if (b.scan_status == 0)
        return;
    pc::ConsoleDriver& crt = program.machine.runtime().crt();
    if (b.scan_status == 1) {
        program.console.show_message("Too many files - Can't display full directory.");
        crt.write("\a");
        return;
    }
    program.console.restore_user_screen();
    // The message goes where the user's prompt was, and the cursor the browser hid comes back,
    // as it does when the browser is left normally.
    program.console.set_cursor(b.saved_cursor_column, b.saved_cursor_row);
    program.console.cursor_on();
    crt.text_color(7);
    crt.text_background(0);
    crt.writeln();
    crt.write("q_morix_error: Could not read directory.  Terminating...");
    release_file_list(program.machine.runtime(), b.file_list);
    program.music.music_stop();
    program.machine.runtime().halt(255);
}

std::string file_extension(std::string_view name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string ext(name.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

}  // namespace qm
