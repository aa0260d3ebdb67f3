// libFuzzer target for the RIP line reader, the parameter decoder and the interpreter (which
// drives the graphics library): the input is a RIP file, and the same bytes serve as the only
// icon file and as a ".CHR" font file (the font parser has a target of its own). A run reads
// at most the first 4 KB and carries out at most 128 commands, so that the fuzzer runs
// hundreds of inputs a second even from long real files. Flood fills, which take over 10 ms
// each under the sanitizers and were three quarters of the time, are carried out in one
// input of 8 (by a hash of it), two at most.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_graph_device.h"
#include "fuzz_hash.h"
#include "pc/graph/graph.h"
#include "rip/rip_interpreter.h"
#include "rip/rip_reader.h"

namespace {

constexpr size_t MAX_INPUT_BYTES = 4096;
constexpr int MAX_COMMANDS = 128;
constexpr int MAX_FLOOD_FILLS = 2;
constexpr uint32_t FILLS_ONE_INPUT_IN = 8;

struct Files : qm::RipFiles {
    std::span<const uint8_t> file;
    bool file_exists(std::string_view name) override { return name == "ICON"; }
    bool read_file(std::string_view, std::vector<uint8_t>& data) override
    {
        if (file.size() > 0xffff)
            return false;
        data.assign(file.begin(), file.end());
        return true;
    }
};

struct Sink : qm::RipReaderSink {
    std::span<const uint8_t> data;
    size_t pos = 0;
    qm::RipState state;
    pc::Graph& graph;
    Files& files;
    int commands = 0;
    int fills = 0;
    int max_fills = 0;
    Sink(pc::Graph& g, Files& f) : graph(g), files(f) {}
    uint8_t next_char() override { return pos < data.size() ? data[pos++] : qm::CTRL_Z; }
    void execute(const std::string& command) override
    {
        const bool fill = !command.empty() && command[0] == 'F';
        if (commands >= MAX_COMMANDS || (fill && fills >= max_fills))
            return;
        ++commands;
        fills += fill ? 1 : 0;
        qm::rip_execute(state, graph, files, command);
    }
    void text_out(uint8_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::span<const uint8_t> input(bytes, std::min(size, MAX_INPUT_BYTES));
    qmfuzz::StartedGraph started(input);
    Files files;
    files.file = input;
    Sink sink(started.graph, files);
    const uint32_t h = qmfuzz::input_hash(input);
    sink.max_fills = h % FILLS_ONE_INPUT_IN == 0 ? MAX_FLOOD_FILLS : 0;
    sink.data = input;
    qm::RipReader reader;
    do {
        qm::rip_feed_char(reader, sink, sink.next_char());
    } while (sink.pos < input.size() && input[sink.pos] != qm::CTRL_Z);
    if (!reader.command.empty())
        sink.execute(reader.command);
    return 0;
}
