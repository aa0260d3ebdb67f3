// libFuzzer target for the SAUCE readers: the browser's probe of a file's last 128 bytes, the
// viewers' split of a whole file into content, comments and record, and the look (font, cell
// width, colours) the text viewer takes from the record. The input is a whole file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "browser/scan_directory.h"
#include "textart/sauce_record.h"
#include "textview/text_look.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> file(data, size);
    const auto tail = size >= qm::SAUCE_RECORD_BYTES ? file.last(qm::SAUCE_RECORD_BYTES) : file;
    if (const auto info = qm::probe_sauce(tail)) {
        if (info->title.size() != qm::SAUCE_TITLE_BYTES ||
            info->author.size() != qm::SAUCE_AUTHOR_BYTES)
            __builtin_trap();
    }
    const qm::SauceSplit split = qm::split_sauce(file);
    // The content is the front of the file, never more than the file.
    if (split.content.data() != file.data() || split.content.size() > size)
        __builtin_trap();
    if (split.sauce) {
        (void)split.sauce->cell_width();
        (void)qm::sauce_font(split.sauce->font_name);
    }
    (void)qm::text_look(split.sauce, (size & 1) != 0);
    return 0;
}
