#include "browser/browser_state.h"

#include <new>

#include "console/console.h"
#include "pc/runtime/runtime.h"

namespace qm {

// Default-initialising placement new starts the lists' lifetime without touching a byte, so a
// block that comes back after a view keeps what it held, as the heap's block does.

FileList* allocate_file_list(pc::Runtime& runtime)
{
    return new (runtime.get_mem(FILE_LIST_BYTES)) FileList;
}

InfoList* allocate_info_list(pc::Runtime& runtime)
{
    return new (runtime.get_mem(INFO_LIST_BYTES)) InfoList;
}

void allocate_browser_lists(BrowserState& browser, pc::Runtime& runtime)
{
    browser.file_list = allocate_file_list(runtime);
    browser.info_list = allocate_info_list(runtime);
    for (int i = 1; i <= MAX_ENTRIES; ++i)
        (*browser.file_list)[i].info_cached = 0;
}

void release_file_list(pc::Runtime& runtime, FileList*& list)
{
    if (!list)
        return;
    runtime.free_mem(reinterpret_cast<uint8_t*>(list), FILE_LIST_BYTES);
    list = nullptr;
}

std::string short_text(std::string text)
{
    if (text.size() > MAX_TEXT)
        text.resize(MAX_TEXT);
    return text;
}

}  // namespace qm
