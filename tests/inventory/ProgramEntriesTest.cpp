// Reading the Uninstall key into rows and records, with seeded entries in the real registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "inventory/ProgramEntries.h"
#include "inventory/ProgramIcon.h"
#include "support/TestSupport.h"
#include "win/LocaleDates.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// The pointer leads into e.Rows and is valid as long as `e` lives unchanged. The search goes by
// subkey name alone and takes the first match, which is enough here because the names are unique;
// null means no row.
const ProgramRow* FindRow(const ProgramEntries& e, const std::string& subKey) {
    auto it = std::find_if(e.Rows.begin(), e.Rows.end(), [&](const ProgramRow& r) { return r.SubKeyName == subKey; });
    return it == e.Rows.end() ? nullptr : &*it;
}

}  // namespace

TEST(ReadProgramEntries, RowsRecordsAndCounters) {
    TempFolder dir("entries");
    ASSERT_TRUE(WriteFileText(dir / "uninst.exe", "MZ"));
    // The registry also holds the machine's own programs, so the counters are compared with this
    // earlier reading and not with fixed numbers.
    const ProgramEntries before = ReadProgramEntries();

    SeededUninstallEntry full(UniqueName("QmFull"), {{"DisplayName", "Full \xCE\xA9 Program"},
                                                     {"UninstallString", "\"" + dir / "uninst.exe\" /S"},
                                                     {"DisplayIcon", dir / "uninst.exe,0"},
                                                     {"InstallDate", "20091201"},
                                                     {"Publisher", "Acme"},
                                                     {"DisplayVersion", "1.2"},
                                                     {"URLInfoAbout", "https://acme.example"},
                                                     {"InstallLocation", dir.Path()}});
    SeededUninstallEntry sparse(UniqueName("QmSparse"), {{"DisplayName", "Sparse"}});
    // gone.exe is not created, which makes the entry broken. The date has eight characters like a
    // real one but does not start with a year.
    SeededUninstallEntry broken(UniqueName("QmBroken"), {{"DisplayName", "Broken"}, {"UninstallString", dir / "gone.exe"},
                                                         {"InstallDate", "abcd0115"}});
    // A command of spaces counts as broken, while the sparse entry, with no command at all, does
    // not.
    SeededUninstallEntry blank(UniqueName("QmBlank"), {{"DisplayName", "Blank"}, {"UninstallString", "  "}});
    SeededUninstallEntry nameless(UniqueName("QmNameless"), {{"UninstallString", "x"}});
    SeededUninstallEntry emptyName(UniqueName("QmEmpty"), {{"DisplayName", ""}});
    // The constructor takes text values, so the entry starts empty and the numbers are written
    // below.
    SeededUninstallEntry numbers(UniqueName("QmNumbers"), {});
    {
        RegKey key;
        key.Open(HKEY_LOCAL_MACHINE, numbers.KeyPath(), KEY_ALL_ACCESS);
        key.WriteString("DisplayName", "Numbers");
        key.WriteDword("Publisher", 5);
        // As text this number would pass for 1 January 2009, so the N/A expected later shows that
        // the value's type decides.
        key.WriteDword("InstallDate", 20090101);
        key.WriteDword("EstimatedSize", 2048);
        key.WriteString("ParentKeyName", "QmParent");
    }

    const ProgramEntries e = ReadProgramEntries();
    // The seven are full, sparse, broken, blank, nameless, emptyName and numbers.
    EXPECT_EQ(e.Total, before.Total + 7) << "entries without a display name are counted too";
    // These are broken and blank. The nameless entry, whose command `x` leads to no file, adds
    // nothing here.
    EXPECT_EQ(e.BrokenCount(true), before.BrokenCount(true) + 2);
    // Of the seven, nameless and emptyName get no row.
    EXPECT_EQ(e.Rows.size(), before.Rows.size() + 5);
    EXPECT_EQ(FindRow(e, nameless.SubKey()), nullptr);
    EXPECT_EQ(FindRow(e, emptyName.SubKey()), nullptr);

    const ProgramRow* f = FindRow(e, full.SubKey());
    // The assertion ends the test on a null pointer before the lines below read through it.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption, "Full \xCE\xA9 Program");
    // The operator / binds tighter than +, so the path is joined first and the opening quote is
    // put in front afterwards, giving the value as it was seeded.
    EXPECT_EQ(f->UninstallCommand, "\"" + dir / "uninst.exe\" /S");
    EXPECT_EQ(f->InstallDateRaw, "20091201");
    EXPECT_EQ(f->Record.KeyRoot, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(f->Record.KeyPath, full.KeyPath());
    EXPECT_EQ(f->Record.ValueName, "UninstallString");
    EXPECT_EQ(f->Record.SubKeyName, full.SubKey());
    EXPECT_EQ(f->Record.Publisher, "Acme");
    EXPECT_EQ(f->Record.DisplayVersion, "1.2");
    // The expected date goes through ShortDateText as well, so the test holds under any regional
    // setting. It stands for the raw text 20091201.
    SYSTEMTIME december{};
    december.wYear = 2009;
    december.wMonth = 12;
    december.wDay = 1;
    EXPECT_EQ(f->Record.InstallDate, ShortDateText(december)) << "the user's short date";
    EXPECT_EQ(f->Record.URLInfoAbout, "https://acme.example");
    EXPECT_EQ(f->Record.InstallLocation, dir.Path());
    EXPECT_FALSE(f->Record.Broken);

    const ProgramRow* s = FindRow(e, sparse.SubKey());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->UninstallCommand, "");
    EXPECT_EQ(s->InstallDateRaw, "");
    // Missing values come back in two ways: publisher, version, date and URL read N/A, while the
    // command, the raw date and the install location stay empty.
    EXPECT_EQ(s->Record.Publisher, "N/A");
    EXPECT_EQ(s->Record.DisplayVersion, "N/A");
    EXPECT_EQ(s->Record.InstallDate, "N/A");
    EXPECT_EQ(s->Record.URLInfoAbout, "N/A");
    EXPECT_EQ(s->Record.InstallLocation, "");
    EXPECT_FALSE(s->Record.Broken);

    const ProgramRow* b = FindRow(e, broken.SubKey());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Record.Broken);
    EXPECT_EQ(b->Record.InstallDate, "abcd0115") << "not a date: as the installer wrote it";
    EXPECT_TRUE(FindRow(e, blank.SubKey())->Record.Broken);

    const ProgramRow* n = FindRow(e, numbers.SubKey());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Record.Publisher, "N/A") << "a value that is not text counts as absent";
    EXPECT_EQ(n->Record.InstallDate, "N/A");
    EXPECT_EQ(n->EstimatedSizeKB, 2048u);
    EXPECT_EQ(n->ParentKeyName, "QmParent");
    // The sparse entry has no EstimatedSize, and a missing size reads as zero.
    EXPECT_EQ(s->EstimatedSizeKB, 0u);
}

TEST(CounterTexts, WelcomePage) {
    EXPECT_EQ(TotalText(12), "12 TOTAL Programs Found");
    EXPECT_EQ(InvalidText(3), "3 INCORRECTLY Installed Programs Found");
    // The third counter is the difference of the two arguments, 12 - 3 = 9.
    EXPECT_EQ(CorrectText(12, 3), "9 CORRECTLY Installed Programs Found");
    EXPECT_EQ(WarningText(3), "3 programs cannot be uninstalled correctly!");
}

TEST(IconFilePath, FindsTheFileOfAnIconOrCommand) {
    TempFolder dir("icon");
    // The folder name holds a space, so an unquoted command cannot simply be cut at its first
    // space.
    ASSERT_TRUE(WriteFileText(dir / "My App\\app.exe", "MZ"));
    const std::string app = dir / "My App\\app.exe";
    EXPECT_EQ(IconFilePath(app), app);
    EXPECT_EQ(IconFilePath("\"" + app + "\""), app);
    EXPECT_EQ(IconFilePath("\"" + app + "\" /uninstall now"), app);
    // Here the text up to the first space would end at `My`; the path has to reach as far as
    // app.exe and drop the switch.
    EXPECT_EQ(IconFilePath(app + " /S"), app);
    EXPECT_EQ(IconFilePath(app + ",0"), "") << "an icon index names no file";
    EXPECT_EQ(IconFilePath(""), "");
    EXPECT_EQ(IconFilePath(dir / "missing.exe"), "");
}

namespace {

// The pixels of one image of an image list.
std::vector<uint32_t> ImagePixels(HIMAGELIST list, int index) {
    IMAGEINFO info{};
    ImageList_GetImageInfo(list, index, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 16;
    // A negative height makes the bitmap top-down, so the first pixel in memory is the top left
    // one.
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one uint32_t and rows need no padding, so 16 x 16 pixels are
    // exactly the 256 values copied below.
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    // The pixels are copied out now because the memory behind `bits` belongs to the bitmap and
    // goes with it.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 256);
    // The old bitmap goes back first, since a bitmap should not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return pixels;
}

}  // namespace

TEST(AddProgramIcon, DisplayIconThenUninstallerThenFallback) {
    // Quelmar.exe has to lie beside the test program and carry an icon; ProgramFolder ends in a
    // backslash.
    const std::string withIcon = ProgramFolder() + "Quelmar.exe";
    TempFolder dir("icons");
    ASSERT_TRUE(WriteFileText(dir / "uninstall.txt", "no icon here"));
    // This is a shared system icon, so nothing destroys it afterwards.
    HICON fallback = LoadIconA(nullptr, IDI_ERROR);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);

    const int fromDisplayIcon = AddProgramIcon(list, withIcon, "", fallback);
    // The suffix `,0` makes the display icon name no file, and the uninstaller is a text file
    // without an icon, so both sources fail and the fallback is used.
    const int indexSuffix = AddProgramIcon(list, withIcon + ",0", dir / "uninstall.txt", fallback);
    // The same useless display icon, but now the quoted uninstaller command leads to a file with
    // an icon.
    const int fromUninstaller = AddProgramIcon(list, withIcon + ",0", "\"" + withIcon + "\" /uninstall", fallback);
    const int onlyFallback = AddProgramIcon(list, "", "", fallback);
    // Each of the four calls adds one image, also when it has to use the fallback.
    ASSERT_EQ(ImageList_GetImageCount(list), 4);

    // The indexes differ for every call, so it is the drawn pixels that tell which icon was taken.
    EXPECT_EQ(ImagePixels(list, fromUninstaller), ImagePixels(list, fromDisplayIcon));
    EXPECT_EQ(ImagePixels(list, indexSuffix), ImagePixels(list, onlyFallback));
    // Without this the two comparisons above would also hold if every call had ended at the
    // fallback.
    EXPECT_NE(ImagePixels(list, fromDisplayIcon), ImagePixels(list, onlyFallback));
    ImageList_Destroy(list);
}
