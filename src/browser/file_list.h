// The browser's two parallel lists as they lie in the run time's heap: the FileList (names,
// attribute bytes and the cache flag) and the InfoList (a title and an author a slot). Slot i
// of one and slot i of the other describe the same entry; slots count from 1.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

constexpr int MAX_ENTRIES = 1149;

// A length byte followed by up to N characters, as the program's short strings are stored.
// Reads clamp the length byte to N: a block that came back from the heap after a viewer used
// it may hold anything, and nothing may be read past the field.
template <size_t N>
struct ShortString {
    uint8_t length;
    std::array<uint8_t, N> chars;

    std::string_view view() const
    {
        size_t n = length < N ? length : N;
        return {reinterpret_cast<const char*>(chars.data()), n};
    }
    void assign(std::string_view text)
    {
        size_t n = text.size() < N ? text.size() : N;
        for (size_t i = 0; i < n; ++i)
            chars[i] = static_cast<uint8_t>(text[i]);
        length = static_cast<uint8_t>(n);
    }
    bool operator==(std::string_view text) const { return view() == text; }
};

struct FileEntry {
    ShortString<12> name;  // the DOS 8.3 name as the directory search gives it
    uint8_t attributes;    // the DOS attribute byte
    uint8_t info_cached;   // 1: the slot's InfoEntry came from the SAUCE probe of this name
};

struct InfoEntry {
    ShortString<35> title;   // "<DIR>", the SAUCE title as stored, or "n/a"
    ShortString<20> author;  // "<DIR>", the SAUCE author as stored, or "n/a"
};

// Indexed from 1 like the program's arrays; index 0 is not a slot.
template <typename Entry>
struct EntryList {
    std::array<Entry, MAX_ENTRIES> slots;

    Entry& operator[](int i) { return slots[static_cast<size_t>(i - 1)]; }
    const Entry& operator[](int i) const { return slots[static_cast<size_t>(i - 1)]; }
};

using FileList = EntryList<FileEntry>;
using InfoList = EntryList<InfoEntry>;

static_assert(sizeof(FileEntry) == 15 && alignof(FileEntry) == 1);
static_assert(sizeof(InfoEntry) == 57 && alignof(InfoEntry) == 1);
constexpr uint32_t FILE_LIST_BYTES = 17'235;
constexpr uint32_t INFO_LIST_BYTES = 65'493;
static_assert(sizeof(FileList) == FILE_LIST_BYTES);
static_assert(sizeof(InfoList) == INFO_LIST_BYTES);

}  // namespace qm
