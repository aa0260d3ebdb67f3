// ZIP packs on the machine's disk: entered as read-only directories by name, listed with 8.3
// names and attributes, their members opened, read and sought like files, packs inside packs
// entered the same way, ".." leading back out; shown as directories only when asked.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "pc/dos/dos.h"
#include "pc/dos/pack/unpack.h"
#include "pc/pack/pack_builder.h"
#include "pc/temp_tree.h"

namespace {

using namespace pc;
namespace err = pc::dos_error;
namespace attr = pc::dos_attr;
using qm::test::PackMember;
using qm::test::stored_member;

std::vector<uint8_t> bytes_of(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::map<std::string, uint8_t> list(Dos& dos, std::string_view path)
{
    std::map<std::string, uint8_t> out;
    DosSearch search;
    for (uint16_t e = dos.find_first(path, attr::ANY_FILE, search); e == err::NONE;
         e = dos.find_next(search))
        out[search.name] = search.attributes;
    return out;
}

std::string read_all(Dos& dos, std::string_view path)
{
    uint16_t handle = 0;
    if (dos.open(path, 0, handle) != err::NONE)
        return "<no open>";
    std::string text;
    uint8_t buffer[7];
    uint16_t count = 0;
    while (dos.read(handle, buffer, count) == err::NONE && count > 0)
        text.append(reinterpret_cast<const char*>(buffer), count);
    dos.close(handle);
    return text;
}

void write_file(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DosPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> inner = qm::test::make_pack(
            {stored_member("DEEP.ANS", bytes_of("deep inside"))});
        PackMember bad_crc = stored_member("BADCRC.TXT", bytes_of("damaged"));
        bad_crc.crc ^= 1;
        PackMember deflate64 = stored_member("NEW.TXT", bytes_of("x"));
        deflate64.method = zip_method::DEFLATE64;
        PackMember locked = stored_member("LOCKED.TXT", bytes_of("secret"));
        locked.flags = zip_flag::ENCRYPTED;
        m_tree.dir("art");
        write_file(m_tree.path() / "art" / "pack.zip",
                   qm::test::make_pack({stored_member("FILE_ID.DIZ", bytes_of("Logos\r\nby us\r\n")),
                                        stored_member("logos/a long name.ans", bytes_of("0123456789")),
                                        stored_member("INNER.ZIP", inner), bad_crc, deflate64,
                                        locked}));
        m_tree.file("art/plain.zip", "not a pack at all");
    }
    test::TempTree m_tree;
};

TEST_F(DosPack, PackIsAFileUntilEnteredByName)
{
    Dos dos('C', m_tree.str(), (m_tree.path() / "art").string());
    auto host = list(dos, "*.*");
    EXPECT_EQ(host["PACK.ZIP"], attr::ARCHIVE);

    ASSERT_EQ(dos.change_directory("PACK.ZIP"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\ART\\PACK.ZIP");
    const auto inside = list(dos, "*.*");
    const std::map<std::string, uint8_t> want = {
        {".", attr::DIRECTORY},          {"..", attr::DIRECTORY},
        {"BADCRC.TXT", 0x21},            {"FILE_ID.DIZ", 0x21},
        {"INNER.ZIP", 0x21},             {"LOCKED.TXT", 0x21},
        {"LOGOS", attr::DIRECTORY},      {"NEW.TXT", 0x21}};
    EXPECT_EQ(inside, want);
    // The folder's long member name gets an alias by the host disk's rules.
    EXPECT_EQ(list(dos, "LOGOS\\*.ANS"), (std::map<std::string, uint8_t>{{"ALONGN~1.ANS", 0x21}}));

    ASSERT_EQ(dos.change_directory(".."), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\ART");
    // A .ZIP that holds no pack is no directory.
    EXPECT_EQ(dos.change_directory("PLAIN.ZIP"), err::PATH_NOT_FOUND);
}

TEST_F(DosPack, MembersReadAndSeekLikeFiles)
{
    Dos dos('C', m_tree.str(), m_tree.str());
    EXPECT_EQ(read_all(dos, "\\ART\\PACK.ZIP\\FILE_ID.DIZ"), "Logos\r\nby us\r\n");
    EXPECT_EQ(read_all(dos, "art\\pack.zip\\logos\\alongn~1.ans"), "0123456789");

    uint16_t handle = 0;
    ASSERT_EQ(dos.open("ART\\PACK.ZIP\\LOGOS\\ALONGN~1.ANS", 0, handle), err::NONE);
    uint32_t size = 0, position = 0;
    EXPECT_EQ(dos.size(handle, size), err::NONE);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(dos.seek(handle, -3, 2, position), err::NONE);
    EXPECT_EQ(position, 7u);
    uint8_t buffer[8] = {};
    uint16_t count = 0;
    EXPECT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "789");
    EXPECT_EQ(dos.read(handle, buffer, count), err::NONE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dos.close(handle), err::NONE);
    // Nothing is written, in a pack as anywhere.
    EXPECT_EQ(dos.open("ART\\PACK.ZIP\\FILE_ID.DIZ", 1, handle), err::ACCESS_DENIED);
    EXPECT_EQ(dos.open("ART\\PACK.ZIP\\LOGOS", 0, handle), err::ACCESS_DENIED);
    EXPECT_EQ(dos.open("ART\\PACK.ZIP\\NONE.TXT", 0, handle), err::FILE_NOT_FOUND);
}

TEST_F(DosPack, NestedPackEnteredAndLeft)
{
    Dos dos('C', m_tree.str(), (m_tree.path() / "art").string());
    dos.set_packs_as_directories(true);
    EXPECT_EQ(list(dos, "*.*")["PACK.ZIP"], attr::DIRECTORY);
    EXPECT_EQ(list(dos, "*.*")["PLAIN.ZIP"], attr::ARCHIVE);
    EXPECT_EQ(list(dos, "PACK.ZIP\\*.*")["INNER.ZIP"], attr::DIRECTORY);

    ASSERT_EQ(dos.change_directory("PACK.ZIP\\INNER.ZIP"), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\ART\\PACK.ZIP\\INNER.ZIP");
    EXPECT_EQ(read_all(dos, "DEEP.ANS"), "deep inside");
    ASSERT_EQ(dos.change_directory(".."), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\ART\\PACK.ZIP");
    ASSERT_EQ(dos.change_directory("..\\.."), err::NONE);
    EXPECT_EQ(dos.current_directory(), "C:\\");
}

// The start directory may be a pack, or lie inside one.
TEST_F(DosPack, StartInsideAPack)
{
    Dos in_pack('C', m_tree.str(), (m_tree.path() / "art" / "pack.zip").string());
    EXPECT_EQ(in_pack.current_directory(), "C:\\ART\\PACK.ZIP");
    Dos in_folder('C', m_tree.str(), (m_tree.path() / "art" / "pack.zip" / "logos").string());
    EXPECT_EQ(in_folder.current_directory(), "C:\\ART\\PACK.ZIP\\LOGOS");
    Dos in_plain('C', m_tree.str(), (m_tree.path() / "art" / "plain.zip").string());
    EXPECT_EQ(in_plain.current_directory(), "C:\\ART");
}

// A member that cannot be unpacked is denied, and the reason kept for the program to show.
TEST_F(DosPack, FaultsOfMembers)
{
    Dos dos('C', m_tree.str(), (m_tree.path() / "art" / "pack.zip").string());
    const std::pair<const char*, UnpackError> cases[] = {
        {"BADCRC.TXT", UnpackError::CRC_MISMATCH},
        {"NEW.TXT", UnpackError::UNSUPPORTED},
        {"LOCKED.TXT", UnpackError::ENCRYPTED},
    };
    uint16_t handle = 0;
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dos.open(name, 0, handle), err::ACCESS_DENIED);
        EXPECT_EQ(dos.pack_fault().error, error);
        EXPECT_EQ(dos.pack_fault().member, name);
    }
    EXPECT_EQ(dos.pack_fault().method, 0);
    ASSERT_EQ(dos.open("FILE_ID.DIZ", 0, handle), err::NONE);
    EXPECT_EQ(dos.pack_fault().error, UnpackError::NONE);
    dos.close(handle);
}

// A pack cut short lists what its headers still tell.
TEST_F(DosPack, TruncatedPackStillLists)
{
    std::vector<uint8_t> pack = qm::test::make_pack(
        {stored_member("ONE.ANS", bytes_of("one")), stored_member("TWO.ANS", bytes_of("two"))});
    pack.resize(pack.size() - 30);
    write_file(m_tree.path() / "cut.zip", pack);
    Dos dos('C', m_tree.str(), m_tree.str());
    ASSERT_EQ(dos.change_directory("CUT.ZIP"), err::NONE);
    const auto inside = list(dos, "*.ANS");
    EXPECT_EQ(inside.size(), 2u);
    EXPECT_EQ(read_all(dos, "TWO.ANS"), "two");
}

// Names stored twice: the first member of a name stands, a folder named by a member path or a
// folder entry is one folder however often it is named, and where a member and a folder share
// a name, whichever comes first in the pack holds it.
TEST_F(DosPack, FirstHolderOfANameStands)
{
    write_file(m_tree.path() / "twice.zip",
               qm::test::make_pack({stored_member("SAME.TXT", bytes_of("first")),
                                    stored_member("SAME.TXT", bytes_of("second")),
                                    stored_member("SUB/ONE.TXT", bytes_of("one")),
                                    stored_member("SUB/", {}),
                                    stored_member("SUB/TWO.TXT", bytes_of("two")),
                                    stored_member("SUB/ONE.TXT", bytes_of("one again")),
                                    stored_member("CLASH", bytes_of("a member")),
                                    stored_member("CLASH/LOST.TXT", bytes_of("lost")),
                                    stored_member("LATE/KEPT.TXT", bytes_of("kept")),
                                    stored_member("LATE", bytes_of("dropped"))}));
    Dos dos('C', m_tree.str(), m_tree.str());
    ASSERT_EQ(dos.change_directory("TWICE.ZIP"), err::NONE);
    constexpr uint8_t MEMBER = attr::ARCHIVE | attr::READ_ONLY;
    const std::map<std::string, uint8_t> want_top = {
        {"SAME.TXT", MEMBER}, {"SUB", attr::DIRECTORY}, {"CLASH", MEMBER}, {"LATE", attr::DIRECTORY}};
    std::map<std::string, uint8_t> top = list(dos, "*.*");
    top.erase(".");
    top.erase("..");
    EXPECT_EQ(top, want_top);
    EXPECT_EQ(read_all(dos, "SAME.TXT"), "first");
    EXPECT_EQ(read_all(dos, "CLASH"), "a member");
    EXPECT_EQ(read_all(dos, "SUB\\ONE.TXT"), "one");
    EXPECT_EQ(read_all(dos, "SUB\\TWO.TXT"), "two");
    EXPECT_EQ(list(dos, "SUB\\*.TXT").size(), 2u);
    EXPECT_EQ(read_all(dos, "LATE\\KEPT.TXT"), "kept");
}

}  // namespace
