// SAUCE record layout (little-endian), the last 128 bytes of a file:
//    0   5  "SAUCE"       5   2  version "00"    7  35  title      42  20  author
//   62  20  group        82   8  date CCYYMMDD  90   4  file size  94   1  data type
//   95   1  file type    96   2  TInfo1         98   2  TInfo2    100   2  TInfo3
//  102   2  TInfo4      104   1  comment lines 105   1  TFlags    106  22  TInfoS (font name)
// A comment block of "COMNT" and 64 bytes a line may stand before it, and the file's own
// content ends with a Ctrl-Z before both.
#include "textart/sauce_record.h"

#include <algorithm>
#include <cstring>

#include "util/byte_reader.h"

namespace qm {
namespace {

constexpr uint8_t EOF_MARK = 0x1a;
constexpr size_t FILE_SIZE_OFFSET = 90;
constexpr size_t FONT_NAME_OFFSET = 106;
constexpr size_t FONT_NAME_BYTES = 22;

bool starts_with(std::span<const uint8_t> bytes, const char* text, size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

}  // namespace

int SauceRecord::cell_width() const
{
    switch (flags & SAUCE_SPACING_MASK) {
    case SAUCE_SPACING_8:
        return 8;
    case SAUCE_SPACING_9:
        return 9;
    default:
        return 0;
    }
}

SauceSplit split_sauce(std::span<const uint8_t> file)
{
    SauceSplit split{file, std::nullopt, false};
    if (file.size() < SAUCE_BYTES)
        return split;
    auto record = file.last(SAUCE_BYTES);
    if (!starts_with(record, "SAUCE", 5))
        return split;

    util::ByteReader r(record);
    r.seek(FILE_SIZE_OFFSET);
    SauceRecord s;
    s.file_size = r.u32();
    s.data_type = r.u8();
    s.file_type = r.u8();
    s.tinfo1 = r.u16();
    s.tinfo2 = r.u16();
    r.skip(4);  // TInfo3, TInfo4
    s.comments = r.u8();
    s.flags = r.u8();
    const auto name = record.subspan(FONT_NAME_OFFSET, FONT_NAME_BYTES);
    s.font_name.assign(name.begin(), std::find(name.begin(), name.end(), uint8_t{0}));
    while (!s.font_name.empty() && s.font_name.back() == ' ')
        s.font_name.pop_back();
    split.sauce = std::move(s);

    size_t end = file.size() - SAUCE_BYTES;
    const size_t block = SAUCE_COMMENT_ID_BYTES + SAUCE_COMMENT_LINE_BYTES * s.comments;
    if (s.comments > 0 && block <= end && starts_with(file.subspan(end - block), "COMNT", 5))
        end -= block;
    if (end > 0 && file[end - 1] == EOF_MARK) {
        --end;
        split.eof_mark_removed = true;
    }
    split.content = file.first(end);
    return split;
}

}  // namespace qm
