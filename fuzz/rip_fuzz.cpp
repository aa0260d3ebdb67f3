// libFuzzer target for the RIP line reader, the parameter decoder and the interpreter (which
// drives the graphics library), plus the stroked-font parser: the input is a RIP file, and
// the same bytes serve as the only icon file and as a ".CHR" font file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/graph/graph.h"
#include "pc/graph/stroked_font.h"
#include "rip/rip_interpreter.h"
#include "rip/rip_reader.h"

namespace {

struct Device : pc::GraphDevice {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(pc::SCREEN_PIXELS);
    std::span<const uint8_t> file;
    int detect_adapter() override { return 9; }
    uint8_t video_mode() override { return 3; }
    void set_video_mode(uint8_t) override {}
    std::span<uint8_t> screen() override { return pixels; }
    void set_palette_register(int, uint8_t) override {}
    pc::FileStatus read_file(std::string_view, std::vector<uint8_t>& data) override
    {
        data.assign(file.begin(), file.end());
        return pc::FileStatus::ok;
    }
};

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
    Sink(pc::Graph& g, Files& f) : graph(g), files(f) {}
    uint8_t next_char() override { return pos < data.size() ? data[pos++] : qm::CTRL_Z; }
    void execute(const std::string& command) override { qm::rip_execute(state, graph, files, command); }
    void text_out(uint8_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::span<const uint8_t> input(bytes, size);
    pc::StrokedFont::parse(input);
    Device device;
    device.file = input;
    pc::Graph graph(device);
    graph.RegisterBGIdriver(pc::egavga_driver_image());
    int driver = 9, mode = 2;
    graph.InitGraph(driver, mode, "");
    Files files;
    files.file = input;
    Sink sink(graph, files);
    sink.data = input;
    qm::RipReader reader;
    do {
        qm::rip_feed_char(reader, sink, sink.next_char());
    } while (sink.pos < input.size() && input[sink.pos] != qm::CTRL_Z);
    if (!reader.command.empty())
        qm::rip_execute(sink.state, graph, files, reader.command);
    return 0;
}
