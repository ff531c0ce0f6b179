#include "inventory/ProgramIcon.h"

#include <shellapi.h>

#include "inventory/InstallCheck.h"
#include "win/ResourceOwners.h"

namespace quelmar {

namespace {

bool IsQuoted(const std::string& t) { return t.size() >= 2 && t.front() == '"' && t.back() == '"'; }

// Draws the first icon of `file` into the bitmap; false when the file has none.
bool DrawFileIcon(HDC dc, const std::string& file, SIZE cell) {
    if (file.empty()) return false;
    HICON large = nullptr, small = nullptr;
    const UINT extracted = ExtractIconExA(file.c_str(), 0, &large, &small, 1);
    // A file that is no image gives the small handle 1; some systems report it only through the
    // count and leave the handles undefined, so both are checked.
    const auto valid = [](HICON h) { return h != nullptr && h != reinterpret_cast<HICON>(1); };
    if (extracted == 0 || extracted == UINT(-1) || !valid(small)) return false;
    const IconHandle smallIcon(small), largeIcon(valid(large) ? large : nullptr);
    DrawIconEx(dc, 0, 0, largeIcon ? largeIcon.Get() : small, cell.cx, cell.cy, 0, nullptr, DI_NORMAL);
    return true;
}

}  // namespace

// Quotes around the whole text go; then words are cut off at the end until an existing file
// remains. An icon reference with an index ("app.exe,0") therefore names no file.
std::string IconFilePath(std::string t) {
    if (IsQuoted(t)) t = t.substr(1, t.size() - 2);
    while (!t.empty() && !IsExistingFile(t)) {
        const size_t space = t.rfind(' ');
        t = space == std::string::npos ? std::string() : t.substr(0, space);
        if (IsQuoted(t)) t = t.substr(1, t.size() - 2);
    }
    return t;
}

int AddProgramIcon(HIMAGELIST images, const std::string& displayIcon, const std::string& uninstallString,
                   HICON fallback) {
    BitmapHandle bitmap;
    // The list's own size: 16 × 16 at 100 %, larger on a scaled screen.
    int cx = 16, cy = 16;
    if (!ImageList_GetIconSize(images, &cx, &cy) || cx <= 0 || cy <= 0) cx = cy = 16;
    const SIZE size{cx, cy};
    {
        const WindowDC screen;
        bitmap.Reset(CreateCompatibleBitmap(screen.Get(), cx, cy));
        const MemoryDC dc(screen.Get());
        SelectedObject bitmapInDc(dc.Get(), bitmap.Get());
        RECT cell{0, 0, cx, cy};
        FillRect(dc.Get(), &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));  // the list's background
        if (!DrawFileIcon(dc.Get(), IconFilePath(displayIcon), size) &&
            !DrawFileIcon(dc.Get(), IconFilePath(uninstallString), size))
            DrawIconEx(dc.Get(), 0, 0, fallback, cx, cy, 0, nullptr, DI_NORMAL);
    }
    // The list copies the picture; ours goes when this returns.
    return ImageList_Add(images, bitmap.Get(), nullptr);
}

}  // namespace quelmar
