// qmorix --render of ZIP packs: the listing and every member (in folders and packs inside the
// pack) as a picture named after the pack and the member's path, the member's picture the
// screen its viewer shows inside the pack, a member that cannot be unpacked one failure; and
// one view of a member unpacks it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/render/render_inputs.h"
#include "host/render/render_picture.h"
#include "host/render_checks.h"
#include "pc/dos/pack/unpack.h"
#include "pc/dos/pack_tree.h"
#include "pc/pack/pack_builder.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using namespace qmtest::render;
using qm::test::PackMember;
using qm::test::make_pack;
using qm::test::stored_member;

std::vector<uint8_t> bytes_of(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::string text_of(const std::vector<uint8_t>& v)
{
    return {v.begin(), v.end()};
}

const std::string ART = "\x1b[1;32mhello \x1b[44;33m\xdb\xb2\xb1\xb0 pack\r\n\x1b[0;35mline two\r\n";

// The pack of the batch: members at the top, in a folder and in a pack inside it, an earlier
// PNG, a member named like a pack that holds none, and two members that cannot be unpacked (a
// wrong CRC, a method nobody has).
std::string batch_pack()
{
    PackMember bad_crc = stored_member("BAD.ANS", bytes_of("broken\r\n"));
    bad_crc.crc ^= 1;
    PackMember odd_method = stored_member("ODD.ANS", bytes_of("odd\r\n"));
    odd_method.method = 99;
    const std::vector<uint8_t> inner = make_pack({stored_member("DEEP.ANS", bytes_of("\x1b[1;31mdeep\r\n"))});
    return text_of(make_pack({
        stored_member("ART.ANS", bytes_of(ART)),
        stored_member("sub/LOGO.TXT", bytes_of("logo\r\n")),
        stored_member("INNER.ZIP", inner),
        stored_member("OLD.PNG", bytes_of("no art")),
        stored_member("BROKEN.ZIP", bytes_of("a pack by name only")),
        bad_crc,
        odd_method,
    }));
}

TEST(RenderPack, MembersBecomePicturesNamedAfterThePackAndTheirPath)
{
    qmtest::TempDir art;
    write_all(art.path() / "PACK.ZIP", batch_pack());
    const std::string pack = (art.path() / "PACK.ZIP").string();
    const std::string at = fs::canonical(art.path()).string();

    // Beside the pack by default: the listing first, then the members by their DOS paths.
    const std::vector<host::RenderJob> jobs = host::collect_render_jobs({pack}, "");
    std::vector<std::string> inputs, outputs;
    for (const host::RenderJob& job : jobs) {
        inputs.push_back(job.input);
        outputs.push_back(job.output);
    }
    EXPECT_EQ(inputs, (std::vector<std::string>{pack, pack + "/ART.ANS", pack + "/BAD.ANS", pack + "/BROKEN.ZIP",
                                                pack + "/INNER.ZIP/DEEP.ANS", pack + "/ODD.ANS", pack + "/SUB/LOGO.TXT"}));
    EXPECT_EQ(outputs, (std::vector<std::string>{at + "/PACK.ZIP.png", at + "/PACK.ZIP.ART.ANS.png",
                                                 at + "/PACK.ZIP.BAD.ANS.png", at + "/PACK.ZIP.BROKEN.ZIP.png",
                                                 at + "/PACK.ZIP.INNER.ZIP.DEEP.ANS.png", at + "/PACK.ZIP.ODD.ANS.png",
                                                 at + "/PACK.ZIP.SUB.LOGO.TXT.png"}));

    // A member's picture is what the viewer shows of it inside the pack.
    const host::RenderOutcome member = host::render_picture(at, "PACK.ZIP", {}, "ART.ANS");
    ASSERT_TRUE(member.ok) << member.reason;
    qmtest::TempDir snaps;
    const fs::path snap = snaps.path() / "s.png", dump = snaps.path() / "d.json";
    // A pack of the one member: in its list ".." comes first, then ART.ANS.
    write_all(snaps.path() / "ONE.ZIP", text_of(make_pack({stored_member("ART.ANS", bytes_of(ART))})));
    auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                     .script = "idle\nkey Down\nkey Enter\nidle\nsnap " + snap.string() + "\ndump " +
                                               dump.string() + "\nkey Esc\nidle\nkey Esc\n",
                                     .dir = snaps.path() / "ONE.ZIP"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    expect_snap_lines(snap, dump, member.picture, -1);

    // Nested packs and folders are reached the same way, and a member that cannot be
    // unpacked gives the browser's own words.
    EXPECT_TRUE(host::render_picture(at, "PACK.ZIP", {}, "INNER.ZIP\\DEEP.ANS").ok);
    EXPECT_TRUE(host::render_picture(at, "PACK.ZIP", {}, "SUB\\LOGO.TXT").ok);
    const std::string crc_text = "Can't view BAD.ANS: " + std::string(pc::unpack_error_text(pc::UnpackError::CRC_MISMATCH));
    EXPECT_EQ(host::render_picture(at, "PACK.ZIP", {}, "BAD.ANS").reason, crc_text);
    EXPECT_EQ(host::render_picture(at, "PACK.ZIP", {}, "NONE.ANS").reason, "cannot open the file");

    if (qmtest::qmorix_path().empty())
        GTEST_SKIP() << "qmorix is not built beside the tests";
    qmtest::TempDir out, scratch;
    Ran batch = run_qmorix("--render --jobs=2 --out=" + out.path().string() + " " + pack, scratch.path());
    EXPECT_EQ(batch.code, 1);
    EXPECT_EQ(batch.out, "rendered 4, failed 3, " + batch.out.substr(batch.out.rfind(", ") + 2));
    const std::string odd_text = "Can't view ODD.ANS: " +
                                 std::string(pc::unpack_error_text(pc::UnpackError::UNSUPPORTED)) + " (" +
                                 std::string(pc::method_name(99)) + ")";
    // The two workers report in either order.
    std::vector<std::string> lines;
    std::istringstream err(batch.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{pack + "/BAD.ANS: " + crc_text,
                                               pack + "/BROKEN.ZIP: Error - Corrupted or Not a ZIP File.",
                                               pack + "/ODD.ANS: " + odd_text}));
    EXPECT_EQ(names_in(out.path()), (std::vector<std::string>{"PACK.ZIP.ART.ANS.png", "PACK.ZIP.INNER.ZIP.DEEP.ANS.png",
                                                              "PACK.ZIP.SUB.LOGO.TXT.png", "PACK.ZIP.png"}));
    auto written = qmtest::read_png(out.path() / "PACK.ZIP.ART.ANS.png");
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->rgb == picture_of(member.picture).rgb);
}

// A batch worker opens a pack once for all the machines that render its members. Their pictures
// are those of machines that open the pack themselves, the members are unpacked through the
// worker's cache, and a pack changed on disk between two members is read again.
TEST(RenderPack, MembersRenderedThroughTheWorkersPackCache)
{
    qmtest::TempDir art;
    write_all(art.path() / "PACK.ZIP", batch_pack());
    const std::string at = fs::canonical(art.path()).string();
    const auto packs = std::make_shared<pc::PackCache>();
    auto same = [](const pc::Frame& a, const pc::Frame& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.dac == b.dac;
    };
    for (const char* member : {"ART.ANS", "INNER.ZIP\\DEEP.ANS", "SUB\\LOGO.TXT", "ART.ANS"}) {
        SCOPED_TRACE(member);
        const host::RenderOutcome alone = host::render_picture(at, "PACK.ZIP", {}, member);
        const host::RenderOutcome shared = host::render_picture(at, "PACK.ZIP", {}, member, packs);
        ASSERT_TRUE(alone.ok && shared.ok) << alone.reason << shared.reason;
        EXPECT_TRUE(same(shared.picture, alone.picture));
    }
    // ART.ANS, INNER.ZIP (to open the pack inside it), DEEP.ANS and LOGO.TXT; ART.ANS the
    // second time is still kept unpacked.
    EXPECT_EQ(packs->members_unpacked(), 4u);

    const host::RenderOutcome before = host::render_picture(at, "PACK.ZIP", {}, "ART.ANS", packs);
    write_all(art.path() / "PACK.ZIP", text_of(make_pack({stored_member("ART.ANS", bytes_of("changed\r\n"))})));
    const host::RenderOutcome after = host::render_picture(at, "PACK.ZIP", {}, "ART.ANS", packs);
    const host::RenderOutcome fresh = host::render_picture(at, "PACK.ZIP", {}, "ART.ANS");
    ASSERT_TRUE(before.ok && after.ok && fresh.ok);
    EXPECT_TRUE(same(after.picture, fresh.picture));
    EXPECT_FALSE(same(after.picture, before.picture));
}

// The members unpacked by one view: the count in the browser before Enter on the entry below
// "..", and at the view's wait for a key (before the browser lists the pack again).
uint64_t unpacks_of_one_view(const fs::path& pack, bool modern)
{
    qmtest::TempDir dumps;
    const fs::path before = dumps.path() / "before.json", during = dumps.path() / "during.json";
    auto run = qmtest::run_headless({.params = {"/NOMUSIC"},
                                     .script = "idle\ndump " + before.string() + "\nkey Down\nkey Enter\nidle\ndump " +
                                               during.string() + "\nkey Esc\nidle\nkey Esc\n",
                                     .dir = pack,
                                     .modern = modern});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    auto count = [](const fs::path& dump) {
        std::smatch m;
        const std::string text = qmtest::read_text(dump);
        return std::regex_search(text, m, std::regex(R"("pack_members_unpacked": (\d+))")) ? std::stoull(m[1]) : 0ull;
    };
    return count(during) - count(before);
}

TEST(RenderPack, OneViewOfAMemberUnpacksItOnce)
{
    // The member to view first in its pack, then more members than the pack keeps unpacked
    // after use: by the time the list is drawn (which reads each member's SAUCE record) the
    // first one is no longer kept, and its view has to unpack it again, once.
    std::vector<PackMember> fillers;
    for (int i = 0; i < 10; ++i)
        fillers.push_back(stored_member("F" + std::to_string(i) + ".TXT", bytes_of("filler\r\n")));
    auto pack_with = [&](PackMember first) {
        std::vector<PackMember> members{std::move(first)};
        members.insert(members.end(), fillers.begin(), fillers.end());
        return text_of(make_pack(members));
    };
    qmtest::TempDir dir;
    write_all(dir.path() / "TEXT.ZIP", pack_with(stored_member("ART.ANS", bytes_of(ART))));
    const std::vector<uint8_t> inner = make_pack({stored_member("DEEP.ANS", bytes_of("deep\r\n"))});
    write_all(dir.path() / "NEST.ZIP", pack_with(stored_member("AINNER.ZIP", inner)));
    struct Case {
        const char* pack;
        bool modern;
    };
    // The text viewer's file opens (the browser's check, the look's probe in modern mode, the
    // render) and the lister's: the member is unpacked once for the view, however often it is
    // opened.
    for (const Case& c : {Case{"TEXT.ZIP", false}, Case{"TEXT.ZIP", true}, Case{"NEST.ZIP", false}}) {
        SCOPED_TRACE(std::string(c.pack) + (c.modern ? " modern" : ""));
        EXPECT_EQ(unpacks_of_one_view(dir.path() / c.pack, c.modern), 1u);
    }
}

}  // namespace
