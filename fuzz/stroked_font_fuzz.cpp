// libFuzzer target for the stroked-font (".CHR") parser and the text drawn with a font: the
// input is the font file the graphics library loads; the font number, direction, size and
// the run of characters drawn come from a hash of it. Seeds: fuzz/make_chr_seeds.py.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_graph_device.h"
#include "fuzz_hash.h"
#include "pc/graph/graph.h"
#include "pc/graph/stroked_font.h"

namespace {

// Characters drawn a call: enough for every path of the drawing, few enough that a font of
// glyphs at the stroke limit stays fast.
constexpr int DRAWN_CHARACTERS = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> file(data, size);
    const auto font = pc::StrokedFont::parse(file);
    if (!font)
        return 0;
    const uint32_t h = qmfuzz::input_hash(file);

    qmfuzz::StartedGraph started(file);
    pc::Graph& graph = started.graph;
    graph.SetTextStyle(1 + static_cast<int>(h % 10), (h >> 4) & 1, static_cast<int>((h >> 5) % 11));
    graph.SetTextJustify(static_cast<int>((h >> 7) % 3), static_cast<int>((h >> 9) % 3));
    std::string text;
    for (int i = 0; i < DRAWN_CHARACTERS; ++i)
        text += static_cast<char>(static_cast<uint8_t>((h >> 11) + static_cast<uint32_t>(i)));
    graph.OutTextXY(static_cast<int>((h >> 19) % 640), static_cast<int>((h >> 22) % 480), text);
    (void)graph.TextWidth(text);
    (void)graph.TextHeight(text);
    return 0;
}
