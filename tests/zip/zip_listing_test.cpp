// The ZIP listing: the walk over local headers and the end record where the walk fails, every
// column of a member line, the totals, and the refusal of damaged archives; on the machine the
// error lines; the corpus and archives Python makes against Python's zipfile.
#include "zip/zip_listing.h"
#include "zip/zip_list.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "support/corpus.h"
#include "support/files.h"
#include "support/machine_fixture.h"
#include "support/program_process.h"
#include "zip/zip_fixture.h"
#include "zip/zip_text.h"

namespace qm {
namespace {

using test::make_zip;
using test::ZipMember;

const std::string HEADING_1 = " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name";
const std::string HEADING_2 = " ------  ------   ----- -----   ----    ----   -------- ----  ----";
const std::string DASHES = " ------          ------  ---                                  -------";

constexpr uint16_t MARCH_15_94 = (14 << 9) | (3 << 5) | 15;
constexpr uint16_t AT_14_07 = (14 << 11) | (7 << 5);

struct Listing {
    ZipListStatus status;
    std::vector<std::string> lines;
};

Listing list(const std::vector<uint8_t>& bytes)
{
    ZipMemorySource source(bytes);
    Listing l;
    l.status = zip_listing(source, [&](std::string_view line) { l.lines.emplace_back(line); });
    return l;
}

ZipMember readme()
{
    return {.name = "README.TXT", .method = 8, .compressed = 495, .uncompressed = 900, .crc = 0x0a1b2c3d,
            .date = MARCH_15_94, .time = AT_14_07, .attributes = 0x20};
}

TEST(ZipListing, OneMemberLineByLine)
{
    Listing l = list(make_zip({readme()}));
    ASSERT_EQ(l.status, ZipListStatus::listed);
    const std::vector<std::string> expected = {
        HEADING_1,
        HEADING_2,
        //        1234567 12345678 1234567 ...
        "    900 DeflatN     495  45%  03-15-94  14:07  0a1b2c3d --w-  README.TXT   ",
        DASHES,
        "    900             495  45%                                        1",
    };
    EXPECT_EQ(l.lines, expected);
    EXPECT_EQ(l.lines[2].size(), 75u);
    EXPECT_EQ(l.lines[4].size(), 69u);
}

TEST(ZipListing, ColumnsOfUnusualMembers)
{
    struct Case {
        const char* what;
        ZipMember m;
        std::string line;
    };
    const Case cases[] = {
        {"stored", {.name = "A.TXT", .method = 0, .compressed = 10, .uncompressed = 10},
         "     10 Stored       10   0%  00-00-80  00:00  00000000 --w-  A.TXT        "},
        {"encrypted stored, grown by its header",
         {.name = "S.DAT", .compressed = 112, .uncompressed = 100, .attributes = 0x27, .flags = 1},
         "    100 Stored      112 -12%  00-00-80  00:00  00000000 shr-* S.DAT        "},
        {"sizes past the columns", {.name = "BIG", .method = 6, .compressed = 100000000, .uncompressed = 10000000},
         "1000000 Implode10000000-900%  00-00-80  00:00  00000000 --w-  BIG          "},
        {"empty member", {.name = "DIR/", .uncompressed = 0, .attributes = 0x10},
         "      0 Stored        0   0%  00-00-80  00:00  00000000 --w-  DIR/         "},
        {"method beyond the table", {.name = "X.BZ2", .method = 12, .compressed = 1, .uncompressed = 4},
         "      4 Unknown       1  75%  00-00-80  00:00  00000000 --w-  X.BZ2        "},
        {"long name cut to 13", {.name = "DOCS/README.TXT", .compressed = 1, .uncompressed = 1},
         "      1 Stored        1   0%  00-00-80  00:00  00000000 --w-  DOCS/README.T"},
        {"colour codes in the name", {.name = "A^BC.TXT", .compressed = 1, .uncompressed = 1},
         "      1 Stored        1   0%  00-00-80  00:00  00000000 --w-  A^BC.TXT       "},
        {"name ending in a colour code", {.name = "ODD^", .compressed = 1, .uncompressed = 1},
         "      1 Stored        1   0%  00-00-80  00:00  00000000 --w-  ODD^           "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listing l = list(make_zip({c.m}));
        ASSERT_EQ(l.lines.size(), 5u);
        EXPECT_EQ(l.lines[2], c.line);
    }
}

TEST(ZipListing, ThreeMembersAndTheirTotals)
{
    ZipMember a = readme();
    ZipMember b{.name = "B.ANS", .method = 8, .compressed = 1000, .uncompressed = 4000};
    ZipMember c{.name = "C.GIF", .method = 0, .compressed = 333, .uncompressed = 333, .comment = "note"};
    c.extra = "UT\x05\x00\x01\x00\x00\x00\x00";
    Listing l = list(make_zip({a, b, c}));
    ASSERT_EQ(l.lines.size(), 7u);
    EXPECT_EQ(l.lines[3].substr(61), " B.ANS        ");
    EXPECT_EQ(l.lines[4].substr(61), " C.GIF        ");
    EXPECT_EQ(l.lines[5], DASHES);
    // 5233 bytes in 1828: 65% saved.
    EXPECT_EQ(l.lines[6], "   5233            1828  65%                                        3");
}

TEST(ZipListing, EmptyArchiveTotals)
{
    // No members but a central header of an empty one: the ratio of nothing shows 0.
    Listing l = list(make_zip({{.name = "E"}}));
    ASSERT_EQ(l.lines.size(), 5u);
    EXPECT_EQ(l.lines[4], "      0               0   0%                                        1");
}

// Archives whose local headers do not lead to the central directory are found from their end
// record, and listed as they would be if the walk had found them.
TEST(ZipListing, ArchivesTheWalkMissesAreFoundFromTheirEndRecord)
{
    const std::vector<uint8_t> plain = make_zip({readme()});
    std::vector<uint8_t> unmoved = {'M', 'Z', 0x90, 0x00, 'P', 'K', 0x03, 0x04};  // a stub, offsets not moved
    unmoved.insert(unmoved.end(), plain.begin(), plain.end());
    ZipMember streamed_a{.name = "A.TXT", .method = 8, .compressed = 40, .uncompressed = 90, .flags = 8,
                         .local_compressed = 0};
    ZipMember streamed_b{.name = "B.TXT", .method = 8, .compressed = 7, .uncompressed = 30, .flags = 8,
                         .local_compressed = 0};
    ZipMember listed_a = streamed_a, listed_b = streamed_b;
    listed_a.local_compressed = listed_b.local_compressed = UINT32_MAX;
    struct Case {
        const char* what;
        std::vector<uint8_t> archive;
        std::vector<uint8_t> as_walked;  // the same members, as the walk finds them
    };
    const Case cases[] = {
        {"program in front, offsets moved", make_zip({readme()}, {}, "MZ-stub with code"), plain},
        {"program in front, offsets not moved", unmoved, plain},
        {"sizes left to data descriptors", make_zip({streamed_a, streamed_b}), make_zip({listed_a, listed_b})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listing l = list(c.archive);
        ASSERT_EQ(l.status, ZipListStatus::listed);
        EXPECT_EQ(l.lines, list(c.as_walked).lines);
        EXPECT_GE(l.lines.size(), 5u);
    }

    // Nothing but the end record: the heading, the dashes and the totals of nothing.
    Listing empty = list(make_zip({}));
    ASSERT_EQ(empty.status, ZipListStatus::listed);
    const std::vector<std::string> expected = {
        HEADING_1, HEADING_2, DASHES, "      0               0   0%                                        0"};
    EXPECT_EQ(empty.lines, expected);

    // The end record's count bounds the listing, as the local headers' count does for the walk.
    Listing counted = list(make_zip({streamed_a}, {{.name = "GHOST"}}));
    ASSERT_EQ(counted.lines.size(), 6u);
    std::vector<uint8_t> one_counted = make_zip({streamed_a}, {{.name = "GHOST"}});
    one_counted[one_counted.size() - 7 - 22 + 10] = 1;  // entries in all: 1
    ASSERT_EQ(list(one_counted).lines.size(), 5u);
}

TEST(ZipListing, DamagedArchivesAreRefused)
{
    std::vector<uint8_t> nowhere = make_zip({readme()});
    nowhere[nowhere.size() - 7 - 22 + 16] ^= 0x40;  // the directory's offset leads nowhere
    nowhere[nowhere.size() - 7 - 22 + 12] ^= 0x40;  // and so does its size
    nowhere[0] = 'X';                               // nor does the walk find it
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"cut inside a local header", [] {
             auto z = make_zip({readme()});
             z.resize(20);
             return z;
         }()},
        {"cut inside the data", [] {
             auto z = make_zip({readme()});
             z.resize(200);
             return z;
         }()},
        {"end record pointing nowhere", nowhere},
        {"a signature and nothing more", {'P', 'K', 5, 6, ' ', 'n', 'o'}},
        {"nothing", {}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Listing l = list(bytes);
        EXPECT_EQ(l.status, ZipListStatus::corrupt);
        EXPECT_TRUE(l.lines.empty());
    }
}

TEST(ZipListing, StopsAfterAsManyEntriesAsLocalHeaders)
{
    Listing l = list(make_zip({readme(), readme()}, {{.name = "GHOST"}}));
    ASSERT_EQ(l.lines.size(), 6u);
    EXPECT_EQ(l.lines[5].substr(62), "      2");
}

TEST(ZipListing, DirectoryCutShortListsWhatCameWhole)
{
    std::vector<uint8_t> z = make_zip({readme(), {.name = "TWO.TXT", .compressed = 5, .uncompressed = 5}});
    // Keep the first central header and half of the second.
    const size_t first_central = 2 * 30 + 10 + 495 + 7 + 5;
    z.resize(first_central + 46 + 10 + 20);
    Listing l = list(z);
    ASSERT_EQ(l.status, ZipListStatus::listed);
    ASSERT_EQ(l.lines.size(), 5u);
    EXPECT_EQ(l.lines[2].substr(62), "README.TXT   ");
    EXPECT_EQ(l.lines[4].substr(62), "      1");
}

TEST(ZipListing, NameLongerThan255IsReadPast)
{
    ZipMember long_name{.name = std::string(300, 'N'), .compressed = 1, .uncompressed = 1};
    Listing l = list(make_zip({long_name, readme()}));
    ASSERT_EQ(l.lines.size(), 6u);
    EXPECT_EQ(l.lines[2].substr(62), "NNNNNNNNNNNNN");
    EXPECT_EQ(l.lines[3].substr(62), "README.TXT   ");
}

TEST(ZipList, ListingGoesToTheConsoleAtTheCursor)
{
    qmtest::MachineFixture f;
    auto z = make_zip({readme()});
    f.dir.write("ART.ZIP", std::string(z.begin(), z.end()));
    f.program->console.set_cursor(1, 3);
    EXPECT_EQ(zip_list(*f.program, "ART.ZIP"), ZipListResult::listed);
    auto row_text = [&](int row) {
        std::string s;
        for (int col = 1; col <= 80; ++col)
            s += static_cast<char>(f.cell_char(col, row));
        return s;
    };
    EXPECT_EQ(row_text(3).substr(0, HEADING_1.size()), HEADING_1);
    EXPECT_EQ(row_text(5).substr(0, 75), "    900 DeflatN     495  45%  03-15-94  14:07  0a1b2c3d --w-  README.TXT   ");
    EXPECT_EQ(row_text(7).substr(60, 9), "        1");
    // The cursor waits at the start of the line below the totals.
    EXPECT_EQ(f.program->console.cursor_row(), 8);
    EXPECT_EQ(f.program->console.cursor_column(), 1);
    EXPECT_NE(f.console.find(HEADING_2), std::string::npos);
}

TEST(ZipList, ErrorsAreWrittenAndTheListerReturns)
{
    struct Case {
        const char* file;
        std::string bytes;
        const char* message;
        ZipListResult result;
    };
    const Case cases[] = {
        {"MISSING.ZIP", "", "Error - File not found.", ZipListResult::not_found},
        {"BAD.ZIP", "PK\x05\x06 nothing here", "Error - Corrupted or Not a ZIP File.", ZipListResult::corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        qmtest::MachineFixture f;
        if (!c.bytes.empty())
            f.dir.write(c.file, c.bytes);
        const uint32_t free_before = f.machine->runtime().heap().max_avail();
        f.program->console.set_cursor(1, 3);
        ZipListResult result = ZipListResult::listed;
        EXPECT_NO_THROW(result = zip_list(*f.program, c.file));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(zip_list_error_line(result), c.message);
        EXPECT_NE(f.console.find(std::string(c.message) + "\n"), std::string::npos);
        EXPECT_EQ(f.program->console.cursor_row(), 4);
        EXPECT_EQ(f.machine->runtime().heap().max_avail(), free_before);
    }
}

// Python's zipfile's reading of an archive, compared with the listing's member lines: size,
// compressed size, CRC and name of each member.
void expect_agrees_with_python(const std::filesystem::path& path, const Listing& l)
{
    // Per member: size, compressed size, CRC and the name's code page 437 bytes in hex.
    const std::string script =
        "import sys,zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
        " n=i.filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')\n"
        " print(i.file_size, i.compress_size, '%08x' % i.CRC, n.hex())\n";
    bool ok = false;
    auto out = qmtest::run_capture("python3 -c " + qmtest::shell_quote(script) + " " + qmtest::shell_quote(path.string()), &ok);
    ASSERT_TRUE(ok);
    std::istringstream in(std::string(out.begin(), out.end()));
    std::vector<std::string> members;
    for (std::string row; std::getline(in, row);)
        members.push_back(row);
    ASSERT_EQ(l.status, ZipListStatus::listed);
    ASSERT_EQ(members.size() + 4, l.lines.size());
    for (size_t i = 0; i < members.size(); ++i) {
        std::istringstream fields(members[i]);
        uint32_t size = 0, compressed = 0;
        std::string crc, hex;
        fields >> size >> compressed >> crc >> hex;
        std::string name;
        for (size_t k = 0; k + 1 < hex.size(); k += 2)
            name += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
        const std::string& line = l.lines[i + 2];
        EXPECT_EQ(line.substr(0, 7), fit_right(std::to_string(size), 7));
        EXPECT_EQ(line.substr(15, 8), fit_right(std::to_string(compressed), 8));
        EXPECT_EQ(line.substr(47, 8), crc);
        EXPECT_EQ(line.substr(62), fit_left(name, 13));
    }
}

TEST(ZipCorpus, EveryArchiveIsListed)
{
    const auto files = qmtest::corpus_files("zip");
    if (files.empty())
        GTEST_SKIP() << "no ZIP corpus at " << qmtest::corpus_dir();
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Listing l = list(qmtest::read_bytes(path));
        EXPECT_EQ(l.status, ZipListStatus::listed);
        EXPECT_GE(l.lines.size(), 4u);
    }
}

// Every archive of the corpus is compared; fewer means one is no longer listed whole.
constexpr int ZIP_FILES_COMPARED = 15;

TEST(ZipCorpus, ListingsAgreeWithPythonZipfile)
{
    const auto files = qmtest::corpus_files("zip");
    if (files.empty())
        GTEST_SKIP() << "no ZIP corpus at " << qmtest::corpus_dir();
    if (!qmtest::have_command("python3"))
        GTEST_SKIP() << "python3 is not installed: no zipfile module to compare with";
    qmtest::CorpusTally tally;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Listing l = list(qmtest::read_bytes(path));
        if (l.status != ZipListStatus::listed || l.lines.size() < 4) {
            tally.left_out(path, "not listed");
            continue;
        }
        expect_agrees_with_python(path, l);
        tally.compared(path);
    }
    std::cout << tally.report();
    EXPECT_GE(tally.compared_count(), ZIP_FILES_COMPARED) << tally.report();
}

// Archives as a streaming writer and a self-extractor's builder make them: Python's zipfile
// writing to a pipe leaves every size to a data descriptor; a stub put in front of a finished
// archive leaves its offsets unmoved; an archive of no members is its end record.
TEST(ZipListing, StreamedSelfExtractingAndEmptyArchivesAgreeWithPythonZipfile)
{
    if (!qmtest::have_command("python3"))
        GTEST_SKIP() << "python3 not installed";
    qmtest::TempDir dir;
    const std::string make =
        "import sys,zipfile\n"
        "z=zipfile.ZipFile(sys.stdout.buffer,'w',zipfile.ZIP_DEFLATED)\n"
        "z.writestr('README.TXT','Read me. '*100)\n"
        "z.writestr('ART/LOGO.ANS',bytes(range(256))*3)\n"
        "z.writestr(zipfile.ZipInfo('STORED.DAT'),b'x'*77)\n"
        "z.close()\n";
    bool ok = false;
    const std::vector<uint8_t> streamed = qmtest::run_capture("python3 -c " + qmtest::shell_quote(make) + " | cat", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(streamed[6] & 0x08, 0x08);  // the first local header leaves its sizes to a descriptor
    std::vector<uint8_t> self_extracting(3000, 0x90);
    self_extracting[0] = 'M';
    self_extracting[1] = 'Z';
    self_extracting.insert(self_extracting.end(), streamed.begin(), streamed.end());
    const std::vector<uint8_t> empty = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"STREAMED.ZIP", streamed}, {"SFX.ZIP", self_extracting}, {"EMPTY.ZIP", empty}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto path = dir.write(name, std::string(bytes.begin(), bytes.end()));
        expect_agrees_with_python(path, list(bytes));
    }
}

}  // namespace
}  // namespace qm
