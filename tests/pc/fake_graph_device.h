// A graphics device over plain memory for the library's tests: a 640 x 480 screen, a palette,
// a mode number and a map of named files.
#pragma once
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "pc/graph/graph.h"

namespace test {

class FakeGraphDevice : public pc::GraphDevice {
public:
    int adapter = pc::grdriver::VGA;
    uint8_t mode = 3;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(pc::SCREEN_PIXELS, 0);
    std::array<uint8_t, 16> palette{};
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<uint8_t> mode_sets;

    int detect_adapter() override { return adapter; }
    uint8_t video_mode() override { return mode; }
    void set_video_mode(uint8_t m) override
    {
        mode = m;
        mode_sets.push_back(m);
        std::fill(pixels.begin(), pixels.end(), 0);
    }
    std::span<uint8_t> screen() override { return pixels; }
    void set_palette_register(int index, uint8_t value) override { palette[index] = value; }
    pc::FileStatus read_file(std::string_view name, std::vector<uint8_t>& data) override
    {
        auto it = files.find(std::string(name));
        if (it == files.end())
            return pc::FileStatus::not_found;
        data = it->second;
        return pc::FileStatus::ok;
    }

    // Off the screen: 255, which no drawing produces.
    uint8_t at(int x, int y) const
    {
        bool on = x >= 0 && y >= 0 && x < pc::SCREEN_WIDTH && y < pc::SCREEN_HEIGHT;
        return on ? pixels[y * pc::SCREEN_WIDTH + x] : 255;
    }
    int count(uint8_t colour) const
    {
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
    }
};

// A graph started in 640 x 480 over a fake device.
struct GraphFixture {
    FakeGraphDevice device;
    pc::Graph graph{device};

    GraphFixture()
    {
        graph.RegisterBGIdriver(pc::egavga_driver_image());
        int driver = pc::grdriver::VGA;
        int mode = pc::grdriver::VGA_HI;
        graph.InitGraph(driver, mode, "");
    }
    uint8_t at(int x, int y) const { return device.at(x, y); }
};

}  // namespace test
