// The project's own picture and archive samples open as the viewer shows them.
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap/gif_view.h"
#include "bitmap/pcx_view.h"
#include "support/files.h"
#include "support/machine_fixture.h"
#include "zip/zip_list.h"

namespace qm {
namespace {

std::string sample(const std::string& name)
{
    auto bytes = qmtest::read_bytes(std::filesystem::path(QM_SOURCE_DIR) / "samples" / name);
    return {bytes.begin(), bytes.end()};
}

TEST(Samples, PicturesAndArchiveOpen)
{
    qmtest::MachineFixture f;
    f.dir.write("AURORA.GIF", sample("AURORA.GIF"));
    f.dir.write("SUNSET.PCX", sample("SUNSET.PCX"));
    f.dir.write("PICTURES.ZIP", sample("PICTURES.ZIP"));

    gif_view(*f.program, "AURORA.GIF");
    EXPECT_EQ(f.program->viewer_result, 0);
    EXPECT_EQ(f.machine->vga().width_px, 800);
    EXPECT_EQ(pcx_view(*f.program, "SUNSET.PCX"), 0);
    f.program->machine.runtime().crt().text_mode();
    zip_list(*f.program, "PICTURES.ZIP");
    EXPECT_NE(f.console.find("AURORA.GIF"), std::string::npos);
    EXPECT_NE(f.console.find("03-15-96  14:07"), std::string::npos);
}

}  // namespace
}  // namespace qm
