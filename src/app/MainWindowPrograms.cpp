// The program list of the main window: filling it from the three Uninstall sources, the filter
// box and the hidden entries, the details that follow the selection, the sorting by column and
// the support link.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "app/MainWindow.h"
#include "app/MainWindowColors.h"
#include "base/AsciiText.h"
#include "base/WebAddress.h"
#include "inventory/DateFormat.h"
#include "inventory/EntryInstaller.h"
#include "inventory/InstallCheck.h"
#include "inventory/InstallCheckThread.h"
#include "inventory/ProgramEntries.h"
#include "inventory/ProgramFilter.h"
#include "inventory/ProgramIcon.h"
#include "win/Controls.h"

namespace quelmar {

namespace {

void SetSubItem(HWND list, int row, int column, const std::string& text) {
    ListView_SetItemText(list, row, column, const_cast<char*>(text.c_str()));
}

struct SortContext {
    const MainWindow* form;
    int column;
};

int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
    const auto* ctx = reinterpret_cast<const SortContext*>(context);
    return ctx->form->CompareProgramRows(*reinterpret_cast<const ProgramListItem*>(a),
                                         *reinterpret_cast<const ProgramListItem*>(b), ctx->column);
}

// The user's locale decides the order, letter case ignored, as everywhere lists are sorted for
// reading.
int CompareLocaleText(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), int(a.size()), b.c_str(), int(b.size())) -
           CSTR_EQUAL;
}

}  // namespace

void MainWindow::ClearProgramRows() {
    if (UninstallList) ListView_DeleteAllItems(UninstallList);
    programItems_.clear();
}

void MainWindow::BuildProgramList() {
    if (building_) {
        rebuildPending_ = true;
        return;
    }
    building_ = true;
    do {
        rebuildPending_ = false;
        SetVisible(imgOK, false);
        SetVisible(imgNotOK, false);
        for (HWND l : {lblProgName, lblLocation, lblPublisher, lblVersion, lblInstallDate, lblURL, lblInstaller})
            SetWindowTextString(l, "N/A");
        SetUrlLook(false);
        ClearProgramRows();
        ImageList_RemoveAll(programImages_.Get());
        sorted_ = false;

        // The install checks run on their own thread while the entries are read, and the rows
        // are on the screen before the checks end; the red marks follow.
        InstallCheckThread checks;
        ProgramEntries entries;
        try {
            entries = ReadProgramEntryValues(&checks);
        } catch (...) {
            // The list must be shown whatever the registry did; it then holds what was read.
            checks.Close();
        }
        totalEntries_ = entries.Total;
        for (ProgramRow& row : entries.Rows) {
            auto item = std::make_unique<ProgramListItem>();
            item->Record = std::move(row.Record);
            item->InstallDateRaw = std::move(row.InstallDateRaw);
            item->SubKeyName = std::move(row.SubKeyName);
            item->DisplayIcon = std::move(row.DisplayIcon);
            item->Hidden = row.Hidden;
            item->FilterName = FoldForFilter(item->Record.DisplayName);
            item->FilterPublisher = FoldForFilter(item->Record.Publisher == "N/A" ? "" : item->Record.Publisher);
            programItems_.push_back(std::move(item));
        }
        ShowProgramRows();
        UpdateWindow(UninstallList);

        WaitForWorker(checks);
        for (int row : checks.BrokenRows())
            if (row >= 0 && size_t(row) < programItems_.size()) programItems_[size_t(row)]->Record.Broken = true;
        ShowCounters();
        InvalidateRect(UninstallList, nullptr, TRUE);
    } while (rebuildPending_);
    building_ = false;
}

void MainWindow::ShowProgramRows() {
    const ProgramListItem* selected = SelectedProgram();
    const std::wstring filter = FoldForFilter(GetWindowTextString(editFilter));
    const bool showHidden = IsChecked(chkShowSystem);

    SendMessageA(UninstallList, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(UninstallList);
    int selectedRow = -1;
    for (const auto& item : programItems_) {
        if (item->Hidden && !showHidden) continue;
        if (!MatchesFilter(filter, item->FilterName, item->FilterPublisher)) continue;
        LVITEMA lv{};
        lv.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        lv.iItem = ListView_GetItemCount(UninstallList);
        lv.pszText = const_cast<char*>(item->Record.DisplayName.c_str());
        lv.lParam = reinterpret_cast<LPARAM>(item.get());
        lv.iImage = I_IMAGECALLBACK;
        const int index = ListView_InsertItem(UninstallList, &lv);
        if (index < 0) continue;
        SetSubItem(UninstallList, index, 1, item->Record.UninstallString);
        SetSubItem(UninstallList, index, 2, FormatDateLong(item->InstallDateRaw));
        if (item.get() == selected) selectedRow = index;
    }
    // The rows come in the order of the last sort the user chose.
    if (sorted_) {
        SortContext context{this, SortColumn};
        ListView_SortItems(UninstallList, CompareRows, reinterpret_cast<LPARAM>(&context));
        if (selected) {
            LVFINDINFOA find{};
            find.flags = LVFI_PARAM;
            find.lParam = reinterpret_cast<LPARAM>(selected);
            selectedRow = ListView_FindItem(UninstallList, -1, &find);
        }
    }
    if (selectedRow >= 0) {
        ListView_SetItemState(UninstallList, selectedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(UninstallList, selectedRow, FALSE);
    }
    ShowCounters();
    SendMessageA(UninstallList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(UninstallList, nullptr, TRUE);
}

// Every entry counts, whatever the filter shows; hidden entries only while they are listed.
void MainWindow::ShowCounters() {
    const bool showHidden = IsChecked(chkShowSystem);
    int broken = 0;
    for (const auto& item : programItems_)
        if (item->Record.Broken && (showHidden || !item->Hidden)) ++broken;
    SetWindowTextString(lblTotal, TotalText(totalEntries_));
    SetWindowTextString(lblInvalid, InvalidText(broken));
    SetWindowTextString(lblCorrect, CorrectText(totalEntries_, broken));
    SetWindowTextString(lblWarning, WarningText(broken));
    for (HWND c : {lblWarning, shapeWarn, panelWarn, btnFixNow}) SetVisible(c, broken > 0);
}

void MainWindow::editFilterChange() { ShowProgramRows(); }
void MainWindow::chkShowSystemClick() { ShowProgramRows(); }

int MainWindow::ProgramImage(ProgramListItem& item) {
    if (item.ImageIndex < 0)
        item.ImageIndex = AddProgramIcon(programImages_.Get(), item.DisplayIcon, item.Record.UninstallString, noneIcon_);
    return item.ImageIndex;
}

const ProgramListItem* MainWindow::ProgramAt(int row) const {
    LVITEMA lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = row;
    if (row < 0 || !ListView_GetItem(UninstallList, &lv)) return nullptr;
    return reinterpret_cast<const ProgramListItem*>(lv.lParam);
}

const ProgramListItem* MainWindow::SelectedProgram() const {
    return ProgramAt(ListView_GetNextItem(UninstallList, -1, LVNI_SELECTED));
}

void MainWindow::UninstallListChange() {
    const ProgramListItem* item = SelectedProgram();
    if (!item) return;
    const TUninstallItemData& r = item->Record;
    const bool broken = !IsCorrectlyInstalled(r);
    SetVisible(imgNotOK, broken);
    SetVisible(imgOK, !broken);
    SetWindowTextString(lblProgName, r.DisplayName);
    SetWindowTextString(lblLocation, r.InstallLocation);
    SetWindowTextString(lblPublisher, r.Publisher);
    SetWindowTextString(lblVersion, r.DisplayVersion);
    SetWindowTextString(lblInstallDate, r.InstallDate);
    SetWindowTextString(lblURL, r.URLInfoAbout);
    SetWindowTextString(lblInstaller, InstallerKindText(InstallerOf(r)));
    // Only a web or mail address looks like a link: anything else an installer wrote there is
    // shown as text and never opened.
    SetUrlLook(IsOpenableWebAddress(r.URLInfoAbout));
}

void MainWindow::SetUrlLook(bool link) {
    urlLinkLook_ = link;
    SendMessageA(lblURL, WM_SETFONT, reinterpret_cast<WPARAM>(link ? UrlFont() : UiFont()), TRUE);
    SetTextColor(lblURL, link ? kUrlLinkColor : kUrlPlainColor);
}

void MainWindow::lblURLClick() {
    const std::string url = GetWindowTextString(lblURL);
    if (IsBlank(url) || url == "N/A" || !IsOpenableWebAddress(url)) return;
    ShellOpen(Trim(url));
}

int MainWindow::CompareProgramRows(const ProgramListItem& a, const ProgramListItem& b, int column) const {
    int result = 0;
    switch (column) {
        case 0: result = CompareLocaleText(a.Record.DisplayName, b.Record.DisplayName); break;
        case 1: result = CompareLocaleText(a.Record.UninstallString, b.Record.UninstallString); break;
        case 2: result = CompareLocaleText(a.InstallDateRaw, b.InstallDateRaw); break;
        default: result = 0;
    }
    return SortAscending ? result : -result;
}

void MainWindow::UninstallListColumnClick(int column) {
    if (column == SortColumn) SortAscending = !SortAscending;
    else SortColumn = column;
    sorted_ = true;
    SortContext context{this, column};
    ListView_SortItems(UninstallList, CompareRows, reinterpret_cast<LPARAM>(&context));
}

}  // namespace quelmar
