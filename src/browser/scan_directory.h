// Reading a directory into the FileList and InfoList: the directories first, then the files
// that match the mask, each file's title and author from its SAUCE record, read once per slot
// and name. Also the report of a scan that failed or filled the list, and the extension rule
// by which the browser picks a viewer.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

struct Program;

constexpr size_t SAUCE_RECORD_BYTES = 128;
constexpr size_t SAUCE_TITLE_BYTES = 35;
constexpr size_t SAUCE_AUTHOR_BYTES = 20;

struct SauceInfo {
    std::string title;   // all 35 bytes as stored, padding and zero bytes included
    std::string author;  // all 20 bytes as stored
};

// The title and author of a file's last 128 bytes, when they begin with "SAUCE" (compared
// byte for byte: "sauce" is no record). Anything shorter than a record is no record.
std::optional<SauceInfo> probe_sauce(std::span<const uint8_t> record);

// Lists `path` (the process's current directory) with `mask` into slots 1 to count of the
// browser's lists, sets the browser's scan_status and returns the count (0 to MAX_ENTRIES).
// Row 25 shows " Reading Directory " meanwhile; keys typed during the scan are dropped.
uint16_t scan_directory(Program& program, std::string_view path, std::string_view mask);

// Acts on the last scan's status: a notice and the bell when the list is full; when the
// directory could not be read, the user's screen, the message, and the end of the program
// with exit code 255.
void check_scan_status(Program& program);

// The characters after the last "." of `name`, letters a to z in upper case; no "." or a
// trailing one gives the empty text.
std::string file_extension(std::string_view name);

}  // namespace qm
