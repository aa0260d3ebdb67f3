// The CPU picture scaler: whole-pixel sampling points as GPUs place them, and smooth scaling
// that matches a whole-pixel enlargement under OpenGL's linear filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "host/window/picture_scaler.h"

namespace {

using host::PictureScaler;
using host::ScaleMode;

struct Size {
    int w, h;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> indices;
    std::array<uint32_t, 256> colours{};

    uint32_t at(int x, int y) const { return colours[indices[static_cast<size_t>(y) * w + x]]; }
};

Picture random_picture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Picture p;
    p.w = w;
    p.h = h;
    p.indices.resize(static_cast<size_t>(w) * h);
    for (auto& i : p.indices)
        i = static_cast<uint8_t>(rng());
    for (auto& c : p.colours)
        c = 0xff000000u | (rng() & 0xffffffu);
    return p;
}

// The scaled picture, in a buffer whose rows have a gap after them that must stay untouched.
struct Scaled {
    static constexpr int GAP = 3;
    static constexpr uint32_t UNTOUCHED = 0x12345678;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * (w + GAP) + x]; }
    bool gaps_untouched() const
    {
        for (int y = 0; y < h; ++y)
            for (int x = w; x < w + GAP; ++x)
                if (at(x, y) != UNTOUCHED)
                    return false;
        return true;
    }
};

Scaled scale(PictureScaler& scaler, const Picture& p, Size dest, ScaleMode mode)
{
    Scaled out;
    out.w = dest.w;
    out.h = dest.h;
    out.pixels.assign(static_cast<size_t>(dest.w + Scaled::GAP) * dest.h, Scaled::UNTOUCHED);
    scaler.prepare(p.w, p.h, dest.w, dest.h, mode);
    scaler.scale(p.indices.data(), p.colours.data(), out.pixels.data(),
                 (dest.w + Scaled::GAP) * static_cast<int>(sizeof(uint32_t)));
    return out;
}

int channel(uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xff); }

TEST(PictureScaler, NearestShowsTheSourcePixelUnderEachPixelCentre)
{
    const struct {
        Size src, dest;
    } cases[] = {
        {{720, 400}, {960, 720}},
        {{640, 480}, {1280, 960}},  // exact doubling
        {{320, 200}, {960, 720}},
        {{640, 480}, {640, 480}},   // identity
        {{1024, 768}, {960, 720}},  // a VESA mode made smaller
    };
    PictureScaler scaler;  // one scaler for all: each new size prepares new tables
    for (const auto& c : cases) {
        const Picture p = random_picture(c.src.w, c.src.h, 1);
        const Scaled out = scale(scaler, p, c.dest, ScaleMode::nearest);
        int wrong = 0;
        for (int y = 0; y < c.dest.h; ++y) {
            const auto sy = static_cast<int>(std::floor((y + 0.5) * c.src.h / c.dest.h));
            for (int x = 0; x < c.dest.w; ++x) {
                const auto sx = static_cast<int>(std::floor((x + 0.5) * c.src.w / c.dest.w));
                wrong += out.at(x, y) != p.at(sx, sy);
            }
        }
        EXPECT_EQ(wrong, 0) << c.src.w << "x" << c.src.h << " -> " << c.dest.w << "x" << c.dest.h;
        EXPECT_TRUE(out.gaps_untouched());
    }
}

TEST(PictureScaler, SmoothKeepsAUniformPictureUniform)
{
    const struct {
        Size src, dest;
    } cases[] = {
        {{720, 400}, {960, 720}},
        {{320, 200}, {1440, 1080}},
        {{1024, 768}, {960, 720}},
        {{640, 480}, {643, 479}},
    };
    PictureScaler scaler;
    for (const auto& c : cases) {
        Picture p = random_picture(c.src.w, c.src.h, 2);
        std::fill(p.indices.begin(), p.indices.end(), uint8_t{77});
        const Scaled out = scale(scaler, p, c.dest, ScaleMode::smooth);
        int wrong = 0;
        for (int y = 0; y < c.dest.h; ++y)
            for (int x = 0; x < c.dest.w; ++x)
                wrong += out.at(x, y) != p.colours[77];
        EXPECT_EQ(wrong, 0) << c.src.w << "x" << c.src.h << " -> " << c.dest.w << "x" << c.dest.h;
        EXPECT_TRUE(out.gaps_untouched());
    }
}

TEST(PictureScaler, SmoothShowsEverySourcePixelPureAtItsCentre)
{
    // Only the boundaries blend. Where an enlargement is less than twice, the whole-pixel core
    // of a source pixel can fall between two destination pixels (720 -> 960 across), so the
    // cases are those of at least twice on both axes.
    const struct {
        Size src, dest;
    } cases[] = {
        {{640, 480}, {1280, 960}},
        {{320, 200}, {960, 720}},
        {{720, 400}, {1440, 1080}},
        {{640, 350}, {1920, 1440}},
    };
    PictureScaler scaler;
    for (const auto& c : cases) {
        const Picture p = random_picture(c.src.w, c.src.h, 3);
        const Scaled out = scale(scaler, p, c.dest, ScaleMode::smooth);
        int wrong = 0;
        for (int sy = 0; sy < c.src.h; ++sy) {
            const int y = (2 * sy + 1) * c.dest.h / (2 * c.src.h);
            for (int sx = 0; sx < c.src.w; ++sx)
                wrong += out.at((2 * sx + 1) * c.dest.w / (2 * c.src.w), y) != p.at(sx, sy);
        }
        EXPECT_EQ(wrong, 0) << c.src.w << "x" << c.src.h << " -> " << c.dest.w << "x" << c.dest.h;
    }
}

TEST(PictureScaler, SmoothBlendsABoundaryMonotonically)
{
    const struct {
        Size src, dest;
    } cases[] = {
        {{720, 400}, {960, 720}},
        {{320, 200}, {1400, 1050}},
        {{640, 480}, {1000, 750}},
        {{1024, 768}, {960, 720}},
    };
    PictureScaler scaler;
    for (const bool across : {true, false}) {
        for (const auto& c : cases) {
            // Two colours that differ in every channel, one each side of the boundary. Some
            // boundaries fall between two destination pixels and stay sharp, so two places.
            Picture p = random_picture(c.src.w, c.src.h, 4);
            p.colours[1] = 0xff102030;
            p.colours[2] = 0xffe0c0a0;
            const int n = across ? c.dest.w : c.dest.h;
            int blended = 0;
            for (const int offset : {0, 1}) {
                const int boundary = (across ? c.src.w : c.src.h) / 2 + offset;
                for (int y = 0; y < c.src.h; ++y)
                    for (int x = 0; x < c.src.w; ++x)
                        p.indices[static_cast<size_t>(y) * c.src.w + x] = (across ? x : y) < boundary ? 1 : 2;
                const Scaled out = scale(scaler, p, c.dest, ScaleMode::smooth);
                int steps_back = 0;
                uint32_t previous = 0;
                for (int i = 0; i < n; ++i) {
                    const uint32_t here = across ? out.at(i, c.dest.h / 3) : out.at(c.dest.w / 3, i);
                    if (i > 0)
                        for (int ch = 0; ch < 3; ++ch)
                            steps_back += channel(here, ch) < channel(previous, ch);
                    blended += here != p.colours[1] && here != p.colours[2];
                    previous = here;
                }
                EXPECT_EQ(steps_back, 0) << c.src.w << "x" << c.src.h << " -> " << c.dest.w << "x" << c.dest.h;
                EXPECT_EQ(out.at(0, 0), p.colours[1]);
                EXPECT_EQ(across ? out.at(c.dest.w - 1, 0) : out.at(0, c.dest.h - 1), p.colours[2]);
            }
            EXPECT_GT(blended, 0) << c.src.w << "x" << c.src.h << " -> " << c.dest.w << "x" << c.dest.h;
        }
    }
}

// The smooth picture the slow way: the source enlarged k times with whole pixels, then
// sampled linearly between texel centres with the edges clamped, in floating point.
double reference_channel(const Picture& p, Size dest, int x, int y, int ch)
{
    const int kx = std::max(1, (dest.w + p.w - 1) / p.w), ky = std::max(1, (dest.h + p.h - 1) / p.h);
    const int ew = p.w * kx, eh = p.h * ky;
    auto enlarged = [&](int ex, int ey) {
        ex = std::clamp(ex, 0, ew - 1);
        ey = std::clamp(ey, 0, eh - 1);
        return static_cast<double>(channel(p.at(ex / kx, ey / ky), ch));
    };
    const double u = (x + 0.5) * ew / dest.w - 0.5, v = (y + 0.5) * eh / dest.h - 0.5;
    const double fu = std::floor(u), fv = std::floor(v);
    const double a = u - fu, b = v - fv;
    const int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
    return (1 - a) * (1 - b) * enlarged(iu, iv) + a * (1 - b) * enlarged(iu + 1, iv) +
           (1 - a) * b * enlarged(iu, iv + 1) + a * b * enlarged(iu + 1, iv + 1);
}

TEST(PictureScaler, SmoothMatchesAWholePixelEnlargementFilteredLinearly)
{
    const struct {
        Size src, dest;
    } cases[] = {
        {{13, 7}, {40, 25}},
        {{13, 7}, {20, 11}},
        {{18, 10}, {24, 18}},  // the text mode's 720 x 400 -> 960 x 720 in small
        {{12, 9}, {12, 9}},
        {{20, 15}, {14, 10}},
        {{5, 4}, {63, 17}},
    };
    PictureScaler scaler;
    for (const auto& c : cases) {
        const Picture p = random_picture(c.src.w, c.src.h, 5);
        const Scaled out = scale(scaler, p, c.dest, ScaleMode::smooth);
        double worst = 0, total = 0;
        for (int y = 0; y < c.dest.h; ++y) {
            for (int x = 0; x < c.dest.w; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    const double error = std::abs(channel(out.at(x, y), ch) - reference_channel(p, c.dest, x, y, ch));
                    worst = std::max(worst, error);
                    total += error;
                }
            }
        }
        // The weights are in 256ths, as in a GPU's texture unit, and each pass rounds: a pixel
        // blended both ways can be off by a little more than one level, never more on average
        // than the rounding alone.
        const std::string what = std::to_string(c.src.w) + "x" + std::to_string(c.src.h) + " -> " +
                                 std::to_string(c.dest.w) + "x" + std::to_string(c.dest.h);
        EXPECT_LE(worst, 1.5) << what;
        EXPECT_LE(total / (3.0 * c.dest.w * c.dest.h), 0.5) << what;
        EXPECT_TRUE(out.gaps_untouched());
    }
}

}  // namespace

// Sharp scaling the slow way, for one axis: the share of destination pixel `d` that lies past
// the first source edge it spans (0 when it lies within one source pixel), and that pixel.
struct Share {
    int first;
    double past_edge;
};
Share area_share(int src, int dest, int d)
{
    const double begin = static_cast<double>(d) * src / dest, end = static_cast<double>(d + 1) * src / dest;
    const int first = static_cast<int>(std::floor(begin));
    return {first, end <= first + 1 ? 0.0 : (end - (first + 1)) / (end - begin)};
}

TEST(PictureScaler, SharpShowsOnlyTheSourceColoursAtAWholeFactor)
{
    const struct {
        Size src, dest;
    } cases[] = {
        {{640, 480}, {1280, 960}},
        {{320, 200}, {960, 600}},
        {{720, 400}, {1440, 1200}},  // twice across, three times down
        {{640, 480}, {640, 480}},
    };
    PictureScaler scaler;
    for (const auto& c : cases) {
        const Picture p = random_picture(c.src.w, c.src.h, 6);
        const Scaled out = scale(scaler, p, c.dest, ScaleMode::sharp);
        const int kx = c.dest.w / c.src.w, ky = c.dest.h / c.src.h;
        int wrong = 0;
        for (int y = 0; y < c.dest.h; ++y)
            for (int x = 0; x < c.dest.w; ++x)
                wrong += out.at(x, y) != p.at(x / kx, y / ky);
        EXPECT_EQ(wrong, 0) << c.src.w << "x" << c.src.h << " -> " << c.dest.w << "x" << c.dest.h;
        EXPECT_TRUE(out.gaps_untouched());
    }
}

TEST(PictureScaler, SharpBlendsOnlyThePixelsOnASourceEdgeByTheirShares)
{
    const struct {
        Size src, dest;
    } cases[] = {
        {{720, 400}, {960, 720}},   // the text mode in the default window
        {{320, 200}, {960, 720}},   // three times across, 3.6 down
        {{640, 480}, {1000, 750}},
        {{720, 400}, {640, 480}},   // --scale=1: narrower than the mode
        {{1024, 768}, {960, 720}},
    };
    PictureScaler scaler;
    for (const auto& c : cases) {
        const Picture p = random_picture(c.src.w, c.src.h, 7);
        const Scaled out = scale(scaler, p, c.dest, ScaleMode::sharp);
        int impure = 0, off = 0, pure_pixels = 0;
        for (int y = 0; y < c.dest.h; ++y) {
            const Share row = area_share(c.src.h, c.dest.h, y);
            for (int x = 0; x < c.dest.w; ++x) {
                const Share column = area_share(c.src.w, c.dest.w, x);
                if (row.past_edge == 0 && column.past_edge == 0) {
                    ++pure_pixels;
                    impure += out.at(x, y) != p.at(column.first, row.first);
                    continue;
                }
                const int x1 = std::min(column.first + 1, c.src.w - 1), y1 = std::min(row.first + 1, c.src.h - 1);
                const double a = column.past_edge, b = row.past_edge;
                for (int ch = 0; ch < 3; ++ch) {
                    const double want = (1 - a) * (1 - b) * channel(p.at(column.first, row.first), ch) +
                                        a * (1 - b) * channel(p.at(x1, row.first), ch) +
                                        (1 - a) * b * channel(p.at(column.first, y1), ch) +
                                        a * b * channel(p.at(x1, y1), ch);
                    off += std::abs(channel(out.at(x, y), ch) - want) > 2.0;
                }
            }
        }
        const std::string what = std::to_string(c.src.w) + "x" + std::to_string(c.src.h) + " -> " +
                                 std::to_string(c.dest.w) + "x" + std::to_string(c.dest.h);
        if (c.dest.w >= c.src.w && c.dest.h >= c.src.h)
            EXPECT_GT(pure_pixels, 0) << what;  // made smaller, every pixel spans an edge
        EXPECT_EQ(impure, 0) << what << ": a pixel within one source pixel shows it unblended";
        EXPECT_EQ(off, 0) << what << ": a pixel on an edge shows its neighbours by their shares";
        EXPECT_TRUE(out.gaps_untouched());
    }
}
