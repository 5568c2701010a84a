/*
 * Tests TIniFile on disk and from text. Unknown sections, keys and comments keep their order on
 * rewrite, and names match ignoring case. Typed reads fall back to defaults. Reals use the
 * separator TFormatGuard sets, not the printing override. A save keeps the encoding the file was
 * read in, and a value that encoding cannot hold is refused with the file left as it was. A
 * damaged file is reported through Damage() and copied once to .bak before it is rewritten.
 */
#include "util/ini.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

TEST(IniFile, KeepsUnknownSectionsKeysAndCommentsInOrder) {
    test::TTempDir dir;
    const std::string path = dir.File("a.ini");
    // The expected bytes show that UpdateFile puts one empty line before each section header that
    // follows other lines, and appends new sections at the end.
    AtomicWriteFile(path, "; note\r\n[Z]\r\nb=2\r\na=1\r\n[GLOBAL]\r\nMatrixCols=5\r\nOther=x\r\n");
    TIniFile ini(path);
    // The key keeps its spelling "MatrixCols" and its place; only the value changes.
    ini.WriteInteger("global", "matrixcols", 6);  // names compare ignoring case
    ini.WriteString("NEW", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(path),
              "; note\r\n\r\n[Z]\r\nb=2\r\na=1\r\n\r\n[GLOBAL]\r\nMatrixCols=6\r\nOther=x\r\n"
              "\r\n[NEW]\r\nk=v\r\n");
}

TEST(IniFile, TypedReadsFallBackToDefaults) {
    // Under ',' both "1,5" and "2.25" read as reals. Integers and strings are trimmed, so " 12 "
    // gives 12 and " a b " gives "a b".
    test::TFormatGuard guard(',');
    TIniFile ini = TIniFile::FromText(
        "[S]\nInt= 12 \nBad=x\nBool=1\nBool0=0\nReal=1,5\nRealDot=2.25\nText= a b \n");
    EXPECT_EQ(ini.ReadInteger("S", "Int", 0), 12);
    EXPECT_EQ(ini.ReadInteger("S", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 8), 8);
    EXPECT_TRUE(ini.ReadBool("S", "Bool", false));
    EXPECT_FALSE(ini.ReadBool("S", "Bool0", true));
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
    EXPECT_EQ(ini.ReadFloat("S", "Real", 0), 1.5L);
    EXPECT_EQ(ini.ReadFloat("S", "RealDot", 0), 2.25L);
    EXPECT_EQ(ini.ReadFloat("S", "Bad", -1), -1.0L);
    EXPECT_EQ(ini.ReadString("S", "Text", ""), "a b");
    EXPECT_EQ(ini.ReadString("T", "Text", "d"), "d");
}

TEST(IniFile, WritesBooleansRealsAndCyrillic) {
    test::TFormatGuard guard(',');
    test::TTempDir dir;
    // The file is created only by UpdateFile. With no bytes to go by, it is written in
    // Windows-1251, which the check below confirms.
    TIniFile ini(dir.File("b.ini"));  // a missing file reads as empty
    EXPECT_TRUE(ini.Sections().empty());
    ini.WriteBool("S", "On", true);
    ini.WriteBool("S", "Off", false);
    ini.WriteFloat("S", "Real", 0.1L);
    // The CRLF inside the value does not survive: on reading back, each line break has become a
    // space, as the "  " below shows.
    ini.WriteString("STRINGS_RUS", "NUMS", "Мои числа\r\nвторая строка");
    // Erasing a missing section does nothing and raises nothing.
    ini.EraseSection("nothing");
    ini.UpdateFile();
    std::string bytes = ReadFileBytes(dir.File("b.ini"));
    EXPECT_NE(bytes.find("On=1\r\nOff=0\r\nReal=0,1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("NUMS=\xCC\xEE\xE8 \xF7\xE8\xF1\xEB\xE0"), std::string::npos);  // cp1251
    TIniFile again(dir.File("b.ini"));
    EXPECT_EQ(again.ReadString("STRINGS_RUS", "NUMS", ""), "Мои числа  вторая строка");
    // Section names match ignoring case here too.
    again.EraseSection("strings_rus");
    EXPECT_FALSE(again.SectionExists("STRINGS_RUS"));
    // Keys come back in the order they were written.
    EXPECT_EQ(again.Keys("S"), (std::vector<std::string>{"On", "Off", "Real"}));
}

TEST(IniFile, UnreadableFileRaises) {
    test::TTempDir dir;
    // EXPECT_THROW covers the whole expression, so the EFileError may come from reading the folder
    // or from writing to it.
    EnsureDirectory(dir.File("folder.ini"));  // a folder where the file should be
    EXPECT_THROW(TIniFile(dir.File("folder.ini")).UpdateFile(), EFileError);
}

TEST(IniFile, SaveKeepsTheEncodingTheFileWasReadIn) {
    struct TCase {
        const char* name;
        std::string before;  // the file's bytes
        std::string after;   // after writing k2=Ёж and saving
    };
    const std::string bom = "\xEF\xBB\xBF";
    // ASCII gives nothing to tell the encodings apart, so it is saved as Windows-1251 like the
    // first case. UTF-8 stays UTF-8, and a BOM is kept.
    const TCase cases[] = {
        {"windows-1251", "[S]\r\nk=\xC8\r\n", "[S]\r\nk=\xC8\r\nk2=\xA8\xE6\r\n"},
        {"ascii", "[S]\r\nk=I\r\n", "[S]\r\nk=I\r\nk2=\xA8\xE6\r\n"},
        {"utf-8", "[S]\r\nk=И\r\n", "[S]\r\nk=И\r\nk2=Ёж\r\n"},
        {"utf-8 with bom", bom + "[S]\r\nk=И\r\n", bom + "[S]\r\nk=И\r\nk2=Ёж\r\n"},
    };
    test::TTempDir dir;
    for (const TCase& c : cases) {
        const std::string path = dir.File("e.ini");
        AtomicWriteFile(path, c.before);
        TIniFile ini(path);
        // A non-empty read shows the existing value decoded before anything is written.
        EXPECT_NE(ini.ReadString("S", "k", ""), "") << c.name;
        ini.WriteString("S", "k2", "Ёж");
        ini.UpdateFile();
        EXPECT_EQ(ReadFileBytes(path), c.after) << c.name;
        // Reading back yields the same UTF-8 text, whatever encoding the file is in.
        EXPECT_EQ(TIniFile(path).ReadString("S", "k2", ""), "Ёж") << c.name;
    }
}

TEST(IniFile, ValueTheCodePageCannotHoldIsRefusedAndTheFileStays) {
    test::TTempDir dir;
    const std::string path = dir.File("c.ini");
    // The non-ASCII byte makes the file Windows-1251, which cannot hold the CJK path written
    // below.
    const std::string before = "[GLOBAL]\r\nName=\xC8\r\n";
    AtomicWriteFile(path, before);
    TIniFile ini(path);
    ini.WriteString("GLOBAL", "CombsGenerateParameters", "/home/日本/x.lcv");
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "saved";
    } catch (const EConvertError& e) {
        // The message names the key, value, section and path, and says the file was not changed.
        EXPECT_EQ(std::string(e.what()),
                  "Значение CombsGenerateParameters=/home/日本/x.lcv в разделе [GLOBAL] содержит "
                  "символы, которых нет в кодировке Windows-1251 файла \"" +
                      path + "\". Файл не изменен.");
    }
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(IniFile, RealsUseTheLocaleSeparatorNotThePrintingOverride) {
    test::TFormatGuard guard(',');
    // Changing the printing separator must not change how the ini stores or reads reals.
    guard.SetDecimalSeparator('.');  // what --decimal-separator does
    TIniFile ini = TIniFile::FromText({});
    ini.WriteFloat("S", "Real", 12.5L);
    EXPECT_EQ(ini.ReadString("S", "Real", ""), "12,5");
    EXPECT_EQ(ini.ReadFloat("S", "Real", 0), 12.5L);
}

// A file that is not all settings lines is read as far as it goes, says what is wrong and is
// copied aside before it is written back; the lines that are not settings lines are not.
TEST(IniFile, ADamagedFileSaysSoAndIsCopiedAsideBeforeItIsRewritten) {
    struct TCase {
        std::string bytes;
        std::string damage;   // empty: sound
        std::string written;  // after k=v in [S] is written
    };
    // A sound file's trailing empty line is dropped. A last line without a line end is kept when
    // it is a full key=value line ("b=2") and dropped when it is not ("b"). Lines that are not
    // settings lines, including a value with control bytes, are counted, the first one is named by
    // its number, and they are dropped on write.
    const TCase cases[] = {
        {"[S]\r\na=1\r\n; note\r\n\r\n", "", "[S]\r\na=1\r\n; note\r\nk=v\r\n"},
        {"", "", "[S]\r\nk=v\r\n"},
        {"[S]\r\na=1\r\nb=2", "файл обрезан: после последней строки нет конца строки",
         "[S]\r\na=1\r\nb=2\r\nk=v\r\n"},
        {"[S]\r\na=1\r\nb", "файл обрезан", "[S]\r\na=1\r\nk=v\r\n"},
        {"[S]\r\ngarbage\r\n=x\r\na=1\r\n",
         "строк, которые не являются строками файла настроек (раздел, ключ=значение или "
         "комментарий): 2, первая из них: строка 2",
         "[S]\r\na=1\r\nk=v\r\n"},
        {"[S]\r\na=\x01\x02\r\n", "первая из них: строка 2", "[S]\r\nk=v\r\n"},
    };
    for (const TCase& c : cases) {
        test::TTempDir dir;
        const std::string path = dir.File("d.ini");
        AtomicWriteFile(path, c.bytes);
        TIniFile ini(path);
        EXPECT_NE(ini.Damage().find(c.damage), std::string::npos) << c.bytes << "\n"
                                                                  << ini.Damage();
        EXPECT_EQ(ini.Damage().empty(), c.damage.empty()) << c.bytes;
        ini.WriteString("S", "k", "v");
        ini.UpdateFile();
        // The second save must neither make another copy nor overwrite .bak. So .bak keeps the
        // original bytes, and .bak2 never appears.
        ini.UpdateFile();  // one copy, however often it is written
        EXPECT_EQ(ReadFileBytes(path), c.written) << c.bytes;
        // A negative FileSize means the file does not exist.
        EXPECT_EQ(FileSize(path + ".bak") >= 0, !c.damage.empty()) << c.bytes;
        if (!c.damage.empty()) {
            EXPECT_EQ(ReadFileBytes(path + ".bak"), c.bytes);
        }
        EXPECT_LT(FileSize(path + ".bak2"), 0) << c.bytes;
    }
}

}  // namespace
}  // namespace zentrix
