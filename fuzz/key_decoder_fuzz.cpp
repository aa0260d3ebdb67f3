// libFuzzer target for the terminal front end's key decoder: the input is what a terminal
// sends, cut into reads where a hash of it says (as bytes arrive from a real terminal), with
// a flush after some reads as when no more bytes come for a while. Whatever comes, nothing is
// left pending after a flush.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_hash.h"
#include "host/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t h = qmfuzz::input_hash({data, size});
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    host::KeyDecoder decoder;
    std::vector<host::InputEvent> events;
    size_t pos = 0;
    while (pos < input.size()) {
        const size_t n = 1 + h % 7;
        decoder.feed(input.substr(pos, n), events);
        pos += n;
        if ((h & 0x100) != 0) {
            decoder.flush(events);
            if (decoder.pending())
                __builtin_trap();
        }
        h = h * 1103515245u + 12345u;
    }
    decoder.flush(events);
    if (decoder.pending())
        __builtin_trap();
    return 0;
}
