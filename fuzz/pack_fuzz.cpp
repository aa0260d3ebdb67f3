// A whole pack: the directory walk, then every member unpacked whose size is small enough
// for a fuzzing run (the size limit itself is a test's business), then the pack as DOS sees
// it: every folder of its tree holds each short name once, in order, each found again by its
// short and its long name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "pc/dos/pack/zip_directory.h"
#include "pc/dos/pack_tree.h"

namespace {
constexpr uint64_t FUZZ_MEMBER_BYTES = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const pc::MemoryPackSource source(std::span<const uint8_t>(data, size));
    pc::PackDirectory dir;
    if (!pc::read_pack_directory(source, dir))
        return 0;
    std::vector<uint8_t> out;
    for (const pc::PackEntry& e : dir.entries) {
        if (e.size > FUZZ_MEMBER_BYTES)
            continue;
        if (pc::unpack_entry(source, e, out) == pc::UnpackError::NONE && out.size() != e.size)
            std::abort();
    }

    const auto tree = pc::PackTree::open(
        std::make_unique<pc::MemoryPackSource>(std::span<const uint8_t>(data, size)), 0, 0);
    if (!tree)
        std::abort();  // its directory was read above
    std::vector<int> folders = {0};
    for (size_t next = 0; next < folders.size(); ++next) {
        const pc::PackFolder& folder = tree->folder(folders[next]);
        const pc::PackNode* previous = nullptr;
        for (const pc::PackNode& node : folder.nodes) {
            if (previous && !(previous->short_name < node.short_name))
                std::abort();
            if (folder.find_short(node.short_name) != &node || !folder.find_long(node.long_name))
                std::abort();
            if (node.folder > 0)
                folders.push_back(node.folder);
            previous = &node;
        }
    }
    return 0;
}
