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
