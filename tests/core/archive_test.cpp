/*
 * Covers the in-memory draw archive and its file. The archive checks cover next-draw lookup by
 * offset, soundness of a draw, index search over possibly unordered numbers, deletion by index,
 * and the rows and cell colours of the draws list. The file checks cover reading whole records,
 * reporting stray bytes and impossible values, byte-exact reserialisation, and numbered backups.
 * Draws101To105 builds a short ordered archive used by several tests, and Fixture points at
 * checked-in data files.
 */
#include "core/archive.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "core/archive_file.h"
#include "present/list_rows.h"
#include "support/make_draw.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::MakeDraw;

// Draws 101..105; draw n holds n-100 .. n-93.
TDrawsArray Draws101To105() {
    // Draw n holds eight consecutive numbers starting at n−100, so draw 103 holds 3..10.
    TDrawsArray draws;
    for (int n = 101; n <= 105; ++n) {
        std::array<int, 8> c;
        for (int i = 0; i < 8; ++i) c[i] = n - 100 + i;
        draws.push_back(MakeDraw(n, c));
    }
    return draws;
}

std::string Fixture(const char* name) {
    // ZENTRIX_TEST_DATA names the folder of checked-in data files.
    return std::string(ZENTRIX_TEST_DATA) + "/" + name;
}

TEST(Archive, NextDrawAndReferenceDraw) {
    const TDrawsArray draws = Draws101To105();
    // An empty archive yields draw number 1.
    EXPECT_EQ(NextDrawNumber({}, 0), 1);
    // Offset 0 holds nothing back, so the next number is 105+1. Offset 4 leaves 101 as the
    // reference draw, giving 102. Offset 5 or a negative offset leaves no reference draw and gives
    // −1.
    EXPECT_EQ(NextDrawNumber(draws, 0), 106);
    EXPECT_EQ(NextDrawNumber(draws, 4), 102);
    EXPECT_EQ(NextDrawNumber(draws, 5), -1);
    EXPECT_EQ(NextDrawNumber(draws, -1), -1);
    // Offset 2: the reference draw is 103, the next one 104.
    EXPECT_EQ(NextDrawNumber(draws, 2), 104);
    // The text is draw 104's numbers, 4..11. It is empty at offset 0, where the next draw is not
    // in the archive, and at offset 5.
    EXPECT_EQ(NextDrawText(draws, 2), "4;5;6;7;8;9;10;11");
    EXPECT_EQ(NextDrawText(draws, 0), "");
    EXPECT_EQ(NextDrawText(draws, 5), "");
    EXPECT_EQ(DrawAtOffset(draws, 2), (TComb{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(DrawAtOffset(draws, 5), TComb{});
    // The set is indexed by number: bits 4..11 are set for draw 104, and bit 3 is clear.
    const std::bitset<256> next = NextDrawSet(draws, 2);
    EXPECT_EQ(next.count(), 8u);
    EXPECT_TRUE(next.test(4) && next.test(11) && !next.test(3));
    EXPECT_TRUE(NextDrawSet(draws, 0).none());
}

TEST(Archive, TheLargestDrawNumberLeavesNoNextNumber) {
    TDrawsArray draws = Draws101To105();
    // A last number of INT32_MAX has no next number in int, so −1 comes back instead of a wrapped
    // value; INT32_MAX−1 still yields INT32_MAX.
    draws.back().Number = INT32_MAX;
    EXPECT_EQ(NextDrawNumber(draws, 0), -1);
    draws.back().Number = INT32_MAX - 1;
    EXPECT_EQ(NextDrawNumber(draws, 0), INT32_MAX);
}

TEST(Archive, SoundDraws) {
    struct TCase {
        std::array<int, 8> numbers;
        int extra;
        bool sound;
    };
    // A draw passes only with eight distinct numbers in 1..20 and an extra number in 0..4, where 0
    // means unknown. Extras 5 and 241, the numbers 21, 175 and 0, a repeat, and an all-zero record
    // each fail.
    const TCase cases[] = {
        {{3, 8, 1, 20, 14, 6, 11, 17}, 2, true},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 0, true},  // extra number unknown
        {{1, 2, 3, 4, 5, 6, 7, 8}, 4, true},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 5, false},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 241, false},
        {{1, 2, 3, 4, 5, 6, 7, 21}, 1, false},
        {{175, 2, 3, 4, 5, 6, 7, 8}, 1, false},
        {{0, 2, 3, 4, 5, 6, 7, 8}, 1, false},
        {{1, 2, 3, 4, 5, 6, 7, 1}, 1, false},
        {{}, 0, false},  // a record never read
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsSoundDraw(MakeDraw(1, c.numbers, c.extra)), c.sound)
            << c.numbers[0] << " e" << c.extra;
}

TEST(Archive, FindDrawIndexInterpolatesAndFallsBack) {
    TDrawsArray draws = Draws101To105();
    EXPECT_EQ(FindDrawIndex({}, 1), -1);
    // In an evenly numbered archive, draw n sits at index n−101, and numbers outside 101..105 give
    // −1.
    for (int n = 101; n <= 105; ++n) EXPECT_EQ(FindDrawIndex(draws, n), n - 101);
    EXPECT_EQ(FindDrawIndex(draws, 100), -1);
    EXPECT_EQ(FindDrawIndex(draws, 999), -1);

    // Gaps make the estimate miss; stepping finds the draw.
    TDrawsArray gaps;
    // Uneven gaps between numbers make a position estimate miss, yet each number is still found at
    // its index, and the absent 4 gives −1.
    for (int n : {1, 2, 3, 50, 51, 52, 53, 100}) gaps.push_back(MakeDraw(n, {}));
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_EQ(FindDrawIndex(gaps, gaps[i].Number), static_cast<int>(i));
    EXPECT_EQ(FindDrawIndex(gaps, 4), -1);

    // A number edited out of sequence keeps its position and is found by the scan.
    draws[1].Number = 500;
    // Draw 102 is renumbered 500 out of order and is still found at index 1, while 104 stays at 3.
    EXPECT_EQ(FindDrawIndex(draws, 500), 1);
    EXPECT_EQ(FindDrawIndex(draws, 104), 3);
    draws.front().Number = 900;  // first above last: no interpolation at all
    EXPECT_EQ(FindDrawIndex(draws, 104), 3);
    // 102 no longer exists after the renumbering, so even with interpolation off it yields −1.
    EXPECT_EQ(FindDrawIndex(draws, 102), -1);
}

TEST(Archive, DeleteDrawAtShiftsOrRaises) {
    TDrawsArray draws = Draws101To105();
    // Deleting index 1 (draw 102) moves 103 into index 1 and leaves four draws.
    DeleteDrawAt(draws, 1);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[1].Number, 103);
    try {
        // With four draws left, index 4 is past the end and throws EZentrix with this message, and
        // so does −1.
        DeleteDrawAt(draws, 4);
        FAIL();
    } catch (const EZentrix& e) {
        EXPECT_STREQ(e.what(), "Запись со индексом 4 в файле данных не найдена!");
    }
    EXPECT_THROW(DeleteDrawAt(draws, -1), EZentrix);
}

TEST(Archive, DrawsListRowsNewestFirstAndSortedOnlyForDisplay) {
    // Draw 7 has a date and draw 8 has none; rows are indexed from the newest draw.
    TDrawsArray draws = {MakeDraw(7, {3, 8, 1, 20, 14, 6, 11, 17}, 2, "07.03.2024 19:30"),
                         MakeDraw(8, {5, 2, 19, 7, 12, 16, 9, 4}, 1)};
    EXPECT_EQ(DrawsListHeader(), (std::vector<std::string>{"Тираж", "1", "2", "3", "4", "5", "6",
                                                           "7", "8", "E", "S", "Дата тиража"}));
    // Row 1 is draw 7. S is the sum 3+8+1+20+14+6+11+17 = 80. With the sort flag false the numbers
    // appear in stored order; with it true they are sorted in the row only.
    EXPECT_EQ(DrawsListRow(draws, 1, false),
              (std::vector<std::string>{"7", "3", "8", "1", "20", "14", "6", "11", "17", "2", "80",
                                        "07.03.2024 19:30"}));
    EXPECT_EQ(DrawsListRow(draws, 1, true),
              (std::vector<std::string>{"7", "1", "3", "6", "8", "11", "14", "17", "20", "2", "80",
                                        "07.03.2024 19:30"}));
    EXPECT_EQ(DrawsListRow(draws, 0, false)[0], "8");
    // Row 2 lies past the two draws and comes back empty.
    EXPECT_TRUE(DrawsListRow(draws, 2, false).empty());
    EXPECT_EQ(draws[0].Numbers[0], 3);  // the stored order stays

    // The reference row and the channel colours.
    EXPECT_EQ(DrawsListCellColor(draws, 1, 0, 1, false, false, 4), kReferenceRowColor);
    EXPECT_EQ(DrawsListCellColor(draws, 0, 0, 1, false, false, 4), std::nullopt);
    EXPECT_EQ(DrawsListCellColor(draws, 0, 0, 1, false, true, 4), kWhite);
    EXPECT_EQ(DrawsListCellColor(draws, 1, 11, 1, false, true, 4), kReferenceRowColor);
    EXPECT_EQ(DrawsListCellColor(draws, 1, 1, 1, false, true, 4), ChannelColor(3, 4));
    EXPECT_EQ(DrawsListCellColor(draws, 1, 1, 1, true, true, 4), ChannelColor(1, 4));
}

TEST(ArchiveFile, ReadsWholeRecordsAndReportsDamage) {
    test::TTempDir dir;
    // A missing file reads as an empty archive and is not counted as damage.
    EXPECT_TRUE(ReadDrawsFile(dir.File("missing.ldr")).draws.empty());
    EXPECT_FALSE(ReadDrawsFile(dir.File("missing.ldr")).damaged);

    TDrawsFileRead good = ReadDrawsFile(Fixture("archive_3_records.ldr"));
    EXPECT_FALSE(good.damaged);
    ASSERT_EQ(good.draws.size(), 3u);
    EXPECT_EQ(good.draws[2].Number, 103);
    EXPECT_EQ(good.draws[0].DateText(), "05.03.2024 19:30");
    // Serialising the read draws gives back the file's bytes exactly.
    EXPECT_EQ(SerializeDraws(good.draws), ReadFileBytes(Fixture("archive_3_records.ldr")));

    TDrawsFileRead stray = ReadDrawsFile(Fixture("archive_3_records_10_stray.ldr"));
    EXPECT_TRUE(stray.damaged);
    EXPECT_EQ(stray.draws, good.draws);
    // A file with 10 stray bytes after the records keeps the whole records and names both byte
    // counts in the error.
    EXPECT_NE(stray.error.find("106 байт"), std::string::npos) << stray.error;
    EXPECT_NE(stray.error.find("(10)"), std::string::npos) << stray.error;

    // A path that cannot be read as a file (here a folder) is damage too, with the system text.
    std::filesystem::create_directory(dir.File("folder.ldr"));
    TDrawsFileRead unreadable = ReadDrawsFile(dir.File("folder.ldr"));
    EXPECT_TRUE(unreadable.damaged);
    EXPECT_TRUE(unreadable.draws.empty());
    EXPECT_FALSE(unreadable.error.empty());
}

TEST(ArchiveFile, RecordsWithValuesNoDrawCanHaveAreDamageAndKept) {
    const std::string path = Fixture("archive_4_bad_of_6.ldr");
    TDrawsFileRead read = ReadDrawsFile(path);
    EXPECT_TRUE(read.damaged);
    // Records with impossible values stay in the list and still serialise back to the same bytes.
    ASSERT_EQ(read.draws.size(), 6u);  // kept for the user to correct or delete
    EXPECT_EQ(read.draws[1].Numbers[2], 175);
    EXPECT_EQ(SerializeDraws(read.draws), ReadFileBytes(path));
    EXPECT_EQ(read.error, path +
                              ": записей с недопустимыми значениями (числа вне 1..20 или "
                              "повторяются, дополнительное число вне 0..4): 4, первая из них: "
                              "тираж № 102. Записи оставлены в архиве, чтобы их можно было "
                              "исправить или удалить; статистика их не учитывает. Перед первой "
                              "записью файл будет сохранен в резервную копию рядом с ним.");

    // Both kinds of damage are told together.
    test::TTempDir dir;
    // Appending 3 bytes to the file with bad records gives both kinds of damage in one message.
    AtomicWriteFile(dir.File("both.ldr"), ReadFileBytes(path) + "xyz");
    read = ReadDrawsFile(dir.File("both.ldr"));
    EXPECT_NE(read.error.find("лишние байты в конце (3)"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("): 4, первая из них: тираж № 102."), std::string::npos);
}

TEST(ArchiveFile, BackupTakesTheFirstFreeNameAndKeepsOlderBackups) {
    test::TTempDir dir;
    const std::string path = dir.File("Zentrix_8x20.ldr");
    // With no file there is nothing to copy, and the result is an empty name.
    EXPECT_EQ(BackupDamagedFile(path), "");  // nothing to keep
    AtomicWriteFile(path, "first");
    // The first backup takes ".bak" and the next ".bak2"; the older copy keeps its bytes.
    EXPECT_EQ(BackupDamagedFile(path), path + ".bak");
    AtomicWriteFile(path, "second");
    EXPECT_EQ(BackupDamagedFile(path), path + ".bak2");
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "first");
    EXPECT_EQ(ReadFileBytes(path + ".bak2"), "second");
}

}  // namespace
}  // namespace zentrix
