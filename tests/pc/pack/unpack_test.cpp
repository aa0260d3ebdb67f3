// The decoders against Info-ZIP's unzip: every member of the corpus packs (shrunk, reduced,
// imploded, deflated, stored), packs made here with the methods today's tools still write,
// and packs of the legacy methods made by the test packers for the variants the corpus lacks.
//
// Debian's unzip is built without reduce (as are unar and 7-Zip): the corpus's reduced
// members are checked against the same files in its other packs, which unzip does unpack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "support/corpus.h"
#include "support/files.h"
#include "support/program_process.h"
#include "pc/dos/pack/explode.h"
#include "pc/dos/pack/unpack.h"
#include "pc/dos/pack/unreduce.h"
#include "pc/dos/pack/unshrink.h"
#include "pc/dos/pack/zip_directory.h"
#include "pc/temp_tree.h"
#include "pc/pack/pack_builder.h"

namespace {

namespace fs = std::filesystem;
using qmtest::have_command;
using qmtest::run_capture;
using qmtest::shell_quote;

std::vector<uint8_t> unzip_member(const fs::path& pack, const std::string& name, bool* ok)
{
    return run_capture("unzip -p -qq " + shell_quote(pack.string()) + " " + shell_quote(name) +
                           " 2>/dev/null",
                       ok);
}

std::vector<uint8_t> sample_text(size_t size)
{
    // Words that repeat at every distance, a 90h byte now and then (reduce's escape), and
    // bytes of every value, so that every path of the packers is taken.
    static const char* const WORDS[] = {"the ", "ansi ", "pack ", "of ", "the ", "year ",
                                        "eighty-nine ", "\r\n", "\x90", "\xdb\xdb\xb2 "};
    std::vector<uint8_t> out;
    uint32_t seed = 12345;
    while (out.size() < size) {
        seed = seed * 1103515245 + 12345;
        if ((seed >> 16) % 23 == 0) {
            out.push_back(static_cast<uint8_t>(seed >> 8));
            continue;
        }
        const char* w = WORDS[(seed >> 16) % 10];
        out.insert(out.end(), w, w + std::char_traits<char>::length(w));
    }
    out.resize(size);
    return out;
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool is_reduced(uint16_t method)
{
    return method >= pc::zip_method::REDUCED_1 && method <= pc::zip_method::REDUCED_4;
}

// Every member of every corpus pack unpacks and agrees with unzip byte for byte; a reduced
// member agrees with the member of the same CRC and size that unzip unpacks from another pack.
TEST(Unpack, CorpusMembersMatchUnzip)
{
    const auto packs = qmtest::corpus_files("zip");
    if (packs.empty() || !have_command("unzip"))
        GTEST_SKIP() << "no corpus or no unzip";
    std::set<uint16_t> methods;
    std::map<std::pair<uint32_t, uint64_t>, std::vector<uint8_t>> by_crc;
    std::vector<std::pair<pc::PackEntry, std::vector<uint8_t>>> reduced;
    for (const fs::path& path : packs) {
        if (path.extension() != ".ZIP")
            continue;
        const std::vector<uint8_t> bytes = qmtest::read_bytes(path);
        const pc::MemoryPackSource source(bytes);
        pc::PackDirectory dir;
        ASSERT_TRUE(pc::read_pack_directory(source, dir)) << path;
        EXPECT_FALSE(dir.damaged) << path;
        for (const pc::PackEntry& e : dir.entries) {
            SCOPED_TRACE(path.filename().string() + ": " + e.name);
            std::vector<uint8_t> ours;
            ASSERT_EQ(pc::unpack_entry(source, e, ours), pc::UnpackError::NONE);
            methods.insert(e.method);
            if (is_reduced(e.method)) {
                reduced.emplace_back(e, std::move(ours));
                continue;
            }
            bool ok = false;
            const std::vector<uint8_t> theirs = unzip_member(path, e.name, &ok);
            ASSERT_TRUE(ok);
            EXPECT_TRUE(ours == theirs) << ours.size() << " bytes, unzip " << theirs.size();
            by_crc[{e.crc, e.size}] = theirs;
        }
    }
    ASSERT_FALSE(reduced.empty());
    for (const auto& [e, ours] : reduced) {
        SCOPED_TRACE(e.name);
        const auto twin = by_crc.find({e.crc, e.size});
        ASSERT_NE(twin, by_crc.end());
        EXPECT_TRUE(ours == twin->second);
    }
    // The corpus holds every legacy method the packs of the years use.
    for (int m : {0, 1, 5, 6, 8})
        EXPECT_TRUE(methods.count(static_cast<uint16_t>(m))) << "method " << m;
}

// Reduce with each factor and implode with each window and tree count, made by the test
// packers: our unpacking agrees with the original, and unzip's too where it has the method.
TEST(Unpack, LegacyVariantsMatchUnzip)
{
    if (!have_command("unzip"))
        GTEST_SKIP() << "no unzip";
    const std::vector<uint8_t> text = sample_text(20000);
    const uint32_t crc = qm::test::crc_of(text);
    std::vector<qm::test::PackMember> members;
    for (int factor = 1; factor <= 4; ++factor)
        members.push_back({"REDUCE" + std::to_string(factor) + ".TXT",
                           static_cast<uint16_t>(1 + factor), 0,
                           qm::test::reduce_pack(text, factor), 20000, crc});
    for (int variant = 0; variant < 4; ++variant) {
        const bool window_8k = variant & 1, literal_tree = variant & 2;
        members.push_back({"IMPLODE" + std::to_string(variant) + ".TXT", 6,
                           static_cast<uint16_t>((window_8k ? 2 : 0) | (literal_tree ? 4 : 0)),
                           qm::test::implode_pack(text, window_8k, literal_tree), 20000, crc});
    }
    test::TempTree tree;
    const fs::path path = tree.path() / "LEGACY.ZIP";
    const std::vector<uint8_t> pack = qm::test::make_pack(members);
    write_file(path, pack);

    const pc::MemoryPackSource source(pack);
    pc::PackDirectory dir;
    ASSERT_TRUE(pc::read_pack_directory(source, dir));
    ASSERT_EQ(dir.entries.size(), members.size());
    for (const pc::PackEntry& e : dir.entries) {
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> ours;
        EXPECT_EQ(pc::unpack_entry(source, e, ours), pc::UnpackError::NONE);
        EXPECT_TRUE(ours == text);
        if (is_reduced(e.method))
            continue;
        bool ok = false;
        EXPECT_TRUE(unzip_member(path, e.name, &ok) == text);
        EXPECT_TRUE(ok);
    }
}

// Stored, deflated and bzip2 members as Python's zipfile writes them; LZMA, which it also
// writes, is a method we do not have.
TEST(Unpack, ModernMethodsFromPython)
{
    if (!have_command("python3"))
        GTEST_SKIP() << "no python3";
    test::TempTree tree;
    const std::vector<uint8_t> text = sample_text(300000);
    write_file(tree.path() / "text.bin", text);
    const std::string script =
        "import zipfile,sys\n"
        "d=open(sys.argv[1]+'/text.bin','rb').read()\n"
        "with zipfile.ZipFile(sys.argv[1]+'/M.ZIP','w') as z:\n"
        "  z.writestr(zipfile.ZipInfo('STORED.TXT'),d,zipfile.ZIP_STORED)\n"
        "  z.writestr(zipfile.ZipInfo('DEFLATE.TXT'),d,zipfile.ZIP_DEFLATED)\n"
        "  z.writestr(zipfile.ZipInfo('BZIP2.TXT'),d,zipfile.ZIP_BZIP2)\n"
        "  z.writestr(zipfile.ZipInfo('LZMA.TXT'),d,zipfile.ZIP_LZMA)\n";
    bool ok = false;
    run_capture("python3 -c " + shell_quote(script) + " " + shell_quote(tree.str()), &ok);
    ASSERT_TRUE(ok);
    const std::vector<uint8_t> pack = qmtest::read_bytes(tree.path() / "M.ZIP");
    const pc::MemoryPackSource source(pack);
    pc::PackDirectory dir;
    ASSERT_TRUE(pc::read_pack_directory(source, dir));
    ASSERT_EQ(dir.entries.size(), 4u);
    for (const pc::PackEntry& e : dir.entries) {
        SCOPED_TRACE(e.name);
        std::vector<uint8_t> out;
        if (e.method == 14) {
            EXPECT_EQ(pc::unpack_entry(source, e, out), pc::UnpackError::UNSUPPORTED);
            continue;
        }
        EXPECT_EQ(pc::unpack_entry(source, e, out), pc::UnpackError::NONE);
        EXPECT_TRUE(out == text);
    }
}

// Faults in the member's data give their error, never a crash: a wrong CRC, data cut short,
// streams that break their method's rules, methods and flags we refuse.
TEST(Unpack, FaultsGiveTheirErrors)
{
    const std::vector<uint8_t> text = sample_text(5000);
    const uint32_t crc = qm::test::crc_of(text);
    std::vector<uint8_t> out(text.size());
    const auto implode_3 = qm::test::implode_pack(text, true, true);
    const auto reduce_4 = qm::test::reduce_pack(text, 4);
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(v.size() - n);
        return v;
    };
    struct Case {
        const char* what;
        uint16_t method;
        uint16_t flags;
        std::vector<uint8_t> packed;
        uint32_t crc;
        pc::UnpackError want;
    };
    const std::vector<Case> cases = {
        {"stored, CRC off by one", 0, 0, text, crc + 1, pc::UnpackError::CRC_MISMATCH},
        {"stored, cut short", 0, 0, cut(text, 1), crc, pc::UnpackError::TRUNCATED},
        {"imploded, cut short", 6, 6, cut(implode_3, 200), crc, pc::UnpackError::TRUNCATED},
        {"imploded, trees cut short", 6, 6, {0x0f, 0x07}, crc, pc::UnpackError::TRUNCATED},
        // A length tree of 64 codes of one bit: more codes than one bit can tell apart.
        {"imploded, oversubscribed tree", 6, 0, {0x03, 0xf0, 0xf0, 0xf0, 0xf0, 0x03, 0xf5, 0xf5, 0xf5, 0xf5}, crc,
         pc::UnpackError::CORRUPT},
        {"reduced, cut short", 5, 0, cut(reduce_4, 100), crc, pc::UnpackError::TRUNCATED},
        // A follower set of 63 (the largest six bits hold, above the 32 allowed).
        {"reduced, follower set too big", 5, 0, {0x3f, 0, 0, 0}, crc, pc::UnpackError::CORRUPT},
        // Code 300 before any string was made.
        {"shrunk, unknown code", 1, 0, {0x2c, 0x01, 0x00}, crc, pc::UnpackError::CORRUPT},
        // Control code 256 followed by 3, no such control.
        {"shrunk, unknown control", 1, 0, {0x00, 0x07, 0x00}, crc, pc::UnpackError::CORRUPT},
        {"shrunk, empty", 1, 0, {}, crc, pc::UnpackError::TRUNCATED},
        {"deflated, not deflate", 8, 0, {0xff, 0xff, 0xff}, crc, pc::UnpackError::CORRUPT},
        {"bzip2, not bzip2", 12, 0, {'B', 'Z', 'x'}, crc, pc::UnpackError::CORRUPT},
        {"deflate64", 9, 0, text, crc, pc::UnpackError::UNSUPPORTED},
        {"tokenized", 7, 0, text, crc, pc::UnpackError::UNSUPPORTED},
        {"encrypted", 0, 1, text, crc, pc::UnpackError::ENCRYPTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::unpack_member(c.method, c.flags, c.crc, c.packed, out), c.want);
    }
}

}  // namespace
