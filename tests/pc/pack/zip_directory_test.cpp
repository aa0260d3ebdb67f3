// The walk of a pack's directory over packs that Info-ZIP's zip makes in the test: ZIP64 end
// records, data descriptors, a program stub before the pack, encryption; and over packs
// damaged here: cut short, a directory cut in its middle, sizes past the limit.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/corpus.h"
#include "support/files.h"
#include "support/program_process.h"
#include "pc/dos/pack/unpack.h"
#include "pc/dos/pack/zip_directory.h"
#include "pc/pack/pack_builder.h"
#include "pc/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using qmtest::have_command;
using qmtest::run_capture;
using qmtest::shell_quote;

std::vector<uint8_t> text_of(const std::string& s)
{
    return {s.begin(), s.end()};
}

struct Walked {
    pc::PackDirectory dir;
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<pc::UnpackError> errors;
};

Walked walk(const std::vector<uint8_t>& pack)
{
    Walked w;
    const pc::MemoryPackSource source(pack);
    EXPECT_TRUE(pc::read_pack_directory(source, w.dir));
    for (const pc::PackEntry& e : w.dir.entries) {
        w.bytes.emplace_back();
        w.errors.push_back(pc::unpack_entry(source, e, w.bytes.back()));
    }
    return w;
}

class ZipTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_command("zip"))
            GTEST_SKIP() << "no zip";
        m_tree.file("ART/LOGO.ANS", "\x1b[1;33mlogo\x1b[0m\r\n");
        m_tree.file("FILE_ID.DIZ", "A pack of logos\r\nby nobody\r\n");
    }
    std::vector<uint8_t> zip(const std::string& options)
    {
        bool ok = false;
        run_capture("cd " + shell_quote(m_tree.str()) + " && zip -q -X " + options + " >/dev/null 2>&1",
                    &ok);
        EXPECT_TRUE(ok) << options;
        return qmtest::read_bytes(m_tree.path() / "P.ZIP");
    }
    test::TempTree m_tree;
};

TEST_F(ZipTool, PlainPackListsFoldersAndFiles)
{
    const Walked w = walk(zip("-r P.ZIP ART FILE_ID.DIZ"));
    EXPECT_FALSE(w.dir.damaged);
    ASSERT_EQ(w.dir.entries.size(), 3u);
    EXPECT_EQ(w.dir.entries[0].name, "ART/");
    EXPECT_TRUE(w.dir.entries[0].directory);
    EXPECT_EQ(w.dir.entries[1].name, "ART/LOGO.ANS");
    EXPECT_TRUE(w.bytes[1] == text_of("\x1b[1;33mlogo\x1b[0m\r\n"));
    EXPECT_TRUE(w.bytes[2] == text_of("A pack of logos\r\nby nobody\r\n"));
}

// zip -fz writes ZIP64 end records and extra fields; zip reading a pipe writes data
// descriptors (sizes after the data, zero in the local header).
TEST_F(ZipTool, Zip64AndDataDescriptors)
{
    for (const char* options : {"-fz P.ZIP FILE_ID.DIZ", "-fd P.ZIP FILE_ID.DIZ"}) {
        SCOPED_TRACE(options);
        std::filesystem::remove(m_tree.path() / "P.ZIP");
        const Walked w = walk(zip(options));
        EXPECT_FALSE(w.dir.damaged);
        ASSERT_EQ(w.dir.entries.size(), 1u);
        EXPECT_EQ(w.errors[0], pc::UnpackError::NONE);
        EXPECT_TRUE(w.bytes[0] == text_of("A pack of logos\r\nby nobody\r\n"));
    }
}

// A self-extracting pack: a program before the pack, its offsets left as they were (zip -A
// not run), so every offset is off by the stub's length.
TEST_F(ZipTool, StubBeforeThePack)
{
    std::vector<uint8_t> sfx = zip("P.ZIP FILE_ID.DIZ");
    sfx.insert(sfx.begin(), 5000, 'M');
    const Walked w = walk(sfx);
    ASSERT_EQ(w.dir.entries.size(), 1u);
    EXPECT_EQ(w.errors[0], pc::UnpackError::NONE);
    EXPECT_TRUE(w.bytes[0] == text_of("A pack of logos\r\nby nobody\r\n"));
}

TEST_F(ZipTool, EncryptedMemberIsListedNotOpened)
{
    const Walked w = walk(zip("-P secret P.ZIP FILE_ID.DIZ"));
    ASSERT_EQ(w.dir.entries.size(), 1u);
    EXPECT_TRUE(w.dir.entries[0].flags & pc::zip_flag::ENCRYPTED);
    EXPECT_EQ(w.errors[0], pc::UnpackError::ENCRYPTED);
}

// Damage: the pack cut short after its first member (no directory: the local headers are
// walked), cut inside its directory (the entries read whole stay), not a pack at all.
TEST(ZipDirectory, DamagedPacksListWhatTheyCan)
{
    using qm::test::stored_member;
    const std::vector<uint8_t> pack = qm::test::make_pack(
        {stored_member("ONE.TXT", text_of("first")), stored_member("TWO.TXT", text_of("second")),
         stored_member("THREE.TXT", text_of("third"))});
    const size_t first_member_bytes = 30 + 7 + 5;
    const size_t directory_at = pack.size() - 22 - (3 * 46 + 7 + 7 + 9);

    std::vector<uint8_t> cut(pack.begin(), pack.begin() + first_member_bytes + 10);
    Walked w = walk(cut);
    EXPECT_TRUE(w.dir.damaged);
    ASSERT_EQ(w.dir.entries.size(), 1u);
    EXPECT_TRUE(w.bytes[0] == text_of("first"));

    // The end record kept, the directory's third entry overwritten (the first two are 46
    // bytes and a name of 7 each).
    std::vector<uint8_t> torn = pack;
    std::fill_n(torn.begin() + static_cast<long>(directory_at + 2 * (46 + 7)), 20, 0xee);
    w = walk(torn);
    EXPECT_TRUE(w.dir.damaged);
    ASSERT_EQ(w.dir.entries.size(), 2u);
    EXPECT_EQ(w.dir.entries[1].name, "TWO.TXT");
    EXPECT_TRUE(w.bytes[1] == text_of("second"));

    pc::PackDirectory dir;
    const std::vector<uint8_t> junk(1000, 'x');
    EXPECT_FALSE(pc::read_pack_directory(pc::MemoryPackSource(junk), dir));
    EXPECT_TRUE(pc::read_pack_directory(pc::MemoryPackSource(qm::test::make_pack({})), dir));
    EXPECT_TRUE(dir.entries.empty());
}

// A size above the limit is refused from the directory's word, before any memory is taken;
// the limit itself still unpacks.
TEST(ZipDirectory, SizeLimit)
{
    qm::test::PackMember big{"BIG.BIN", 8, 0, {0x03, 0x00}, 0, 0};
    big.size = static_cast<uint32_t>(pc::MAX_MEMBER_BYTES + 1);
    Walked w = walk(qm::test::make_pack({big}));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0], pc::UnpackError::TOO_LARGE);

    // Zeros at the limit, deflated.
    std::vector<uint8_t> zeros(pc::MAX_MEMBER_BYTES);
    uLongf packed_size = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> packed(packed_size);
    ASSERT_EQ(compress2(packed.data(), &packed_size, zeros.data(), static_cast<uLong>(zeros.size()), 9), Z_OK);
    // compress2 writes a zlib stream: two header bytes, the raw deflate data, four check bytes.
    const std::vector<uint8_t> raw(packed.begin() + 2, packed.begin() + static_cast<long>(packed_size) - 4);
    const qm::test::PackMember at_limit{"LIMIT.BIN", 8, 0, raw, static_cast<uint32_t>(zeros.size()),
                                        qm::test::crc_of(zeros)};
    w = walk(qm::test::make_pack({at_limit}));
    EXPECT_EQ(w.errors[0], pc::UnpackError::NONE);
    EXPECT_EQ(w.bytes[0].size(), pc::MAX_MEMBER_BYTES);
}

}  // namespace
