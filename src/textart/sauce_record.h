// The SAUCE record behind an art file: the fields a viewer needs to size and colour a picture
// (data and file type, the type's numbers, the flags), and where the file's own content ends.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qm {

constexpr size_t SAUCE_BYTES = 128;
constexpr size_t SAUCE_COMMENT_LINE_BYTES = 64;
constexpr size_t SAUCE_COMMENT_ID_BYTES = 5;  // "COMNT" before the comment lines

constexpr uint8_t SAUCE_DATA_CHARACTER = 1;
constexpr uint8_t SAUCE_DATA_BINARY_TEXT = 5;
constexpr uint8_t SAUCE_DATA_XBIN = 6;

// TFlags: ---aalln  n non-blink (iCE), ll letter spacing (01 eight dots, 10 nine dots),
// aa aspect ratio.
constexpr uint8_t SAUCE_FLAG_NON_BLINK = 0x01;
constexpr uint8_t SAUCE_SPACING_MASK = 0x06;
constexpr uint8_t SAUCE_SPACING_8 = 0x02;
constexpr uint8_t SAUCE_SPACING_9 = 0x04;

struct SauceRecord {
    uint32_t file_size = 0;
    uint8_t data_type = 0;
    uint8_t file_type = 0;
    uint16_t tinfo1 = 0;  // width in characters, for character data
    uint16_t tinfo2 = 0;  // height in lines, for character data
    uint8_t comments = 0;
    uint8_t flags = 0;
    std::string font_name;  // TInfoS without the NULs (and blanks) that pad it

    bool non_blink() const { return (flags & SAUCE_FLAG_NON_BLINK) != 0; }
    // 8 or 9 where the record states the letter spacing, else 0.
    int cell_width() const;
};

struct SauceSplit {
    // The file without its SAUCE record, the comment block and the end-of-file mark before
    // them; the whole file where there is no record.
    std::span<const uint8_t> content;
    std::optional<SauceRecord> sauce;
    // One Ctrl-Z stood between the content and the record and is not part of `content`.
    bool eof_mark_removed = false;
};

// Splits a whole file into its content and its SAUCE record ("SAUCE" at 128 bytes from the
// end). A comment block is cut off only where its "COMNT" stands where the count says.
SauceSplit split_sauce(std::span<const uint8_t> file);

}  // namespace qm
