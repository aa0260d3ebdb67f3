// The graphics library's device for the fuzz targets: a screen in memory, a VGA that is always
// found, and one file (the fuzzer's input) whatever name is asked for; and the library started
// on it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pc/graph/graph.h"

namespace qmfuzz {

struct GraphDevice : pc::GraphDevice {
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

// The graphics library on a device whose one file is `file`, started in VGA 640 x 480 with 16
// colours as the RIP viewer starts it.
struct StartedGraph {
    explicit StartedGraph(std::span<const uint8_t> file) : graph(device)
    {
        device.file = file;
        graph.RegisterBGIdriver(pc::egavga_driver_image());
        int driver = 9, mode = 2;
        graph.InitGraph(driver, mode, "");
    }
    GraphDevice device;
    pc::Graph graph;
};

}  // namespace qmfuzz
