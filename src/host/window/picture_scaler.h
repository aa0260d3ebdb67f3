// The display's picture scaled to the window on the CPU, for when SDL draws without a GPU and
// its own stretching would cost most of a frame: whole pixels (nearest neighbour); sharp, each
// emulated pixel as large as whole window pixels allow and only the window pixels it shares
// with its neighbour blended; or smooth, the look of a whole-pixel enlargement filtered
// linearly to the last fraction.
#pragma once
#include <cstdint>
#include <vector>

namespace host {

enum class ScaleMode { nearest, sharp, smooth };

class PictureScaler {
public:
    // Blend weights are in 256ths: a weighted 8-bit channel fits a 16-bit vector lane, so
    // eight or sixteen channels are blended at once.
    static constexpr int WEIGHT_ONE = 256;

    // What one destination column (or row) shows: source column `index`, with `weight`
    // 256ths of column `index + 1` blended in. Weight 0 is a plain copy.
    struct Tap {
        int index = 0;
        int weight = 0;
        bool operator==(const Tap&) const = default;
    };

    // The taps of one axis from `src` to `dest` pixels (both positive).
    // Nearest: destination pixel d shows source floor((d + 0.5) * src / dest), the sampling
    // point GPUs use, so that both renderers draw the same picture.
    // Sharp: destination pixel d covers source [d * src / dest, (d + 1) * src / dest); one
    // that lies within a source pixel shows it, one that straddles two shows both in the
    // shares it covers. At a whole factor no pixel blends; otherwise one pixel a source edge.
    // Smooth: the source enlarged by k = ceil(dest / src) whole pixels (at least 1), then
    // sampled linearly at texel centres with the edges clamped, as OpenGL's GL_LINEAR does.
    static std::vector<Tap> axis_taps(int src, int dest, ScaleMode mode);

    // Makes the tables for these sizes (all positive); cheap when they are the ones already
    // prepared.
    void prepare(int src_w, int src_h, int dest_w, int dest_h, ScaleMode mode);

    // Scales the prepared source size of DAC indices (row by row, no gaps) through `colours`
    // (256 ARGB8888 entries) into `dest`: the prepared destination size of ARGB8888 pixels,
    // rows `dest_pitch_bytes` apart.
    void scale(const uint8_t* indices, const uint32_t* colours, uint32_t* dest, int dest_pitch_bytes);

    int dest_w() const { return m_dest_w; }
    int dest_h() const { return m_dest_h; }

private:
    // The horizontally scaled source row `row` in one of the two line buffers.
    const uint32_t* scaled_row(int row, const uint8_t* indices, const uint32_t* colours);

    int m_src_w = 0, m_src_h = 0, m_dest_w = 0, m_dest_h = 0;
    ScaleMode m_mode = ScaleMode::nearest;
    std::vector<Tap> m_columns;
    std::vector<Tap> m_rows;
    // A destination row needs at most two source rows, and the next destination row mostly
    // the same ones: each distinct source row is scaled across once a picture.
    std::vector<uint32_t> m_lines[2];
    // The source row in colours: a blended column reads two, most of them twice.
    std::vector<uint32_t> m_source_colours;
    // Each column's weight once for each channel, as the vector code reads it.
    std::vector<uint16_t> m_column_weights;
    // No column blends (sharp at a whole factor): rows are copied as nearest ones are.
    bool m_columns_plain = true;
    int m_line_row[2] = {-1, -1};
    int m_next_line = 0;
};

}  // namespace host
