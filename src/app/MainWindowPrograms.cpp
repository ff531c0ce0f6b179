// The program list of the main window: filling it from the three Uninstall sources, the filter
// box and the hidden entries, the details that follow the selection, the sorting by column and
// the support link.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "app/MainWindowColors.h"
#include "app/OpenLocation.h"
#include "app/TaskMessage.h"
#include "app/ProgramColumns.h"
#include "base/AsciiText.h"
#include "base/SizeText.h"
#include "base/WebAddress.h"
#include "engine/EntryRemoval.h"
#include "engine/UserMessages.h"
#include "inventory/EntryInstaller.h"
#include "inventory/FolderSizeThread.h"
#include "inventory/InstallCheck.h"
#include "inventory/InstallCheckThread.h"
#include "inventory/ProgramEntries.h"
#include "inventory/ProgramFilter.h"
#include "inventory/ProgramIcon.h"
#include "inventory/ProgramStatus.h"
#include "inventory/OtherListedPrograms.h"
#include "inventory/UninstallKey.h"
#include "win/Controls.h"
#include "win/FileAttributes.h"
#include "win/WinError.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// Text only: the list shows pictures in its cells (the status column's mark), and a cell without
// one must say so.
void SetSubItem(HWND list, int row, int column, const std::string& text, int image = I_IMAGENONE) {
    LVITEMA cell{};
    cell.mask = LVIF_TEXT | LVIF_IMAGE;
    cell.iItem = row;
    cell.iSubItem = column;
    cell.pszText = const_cast<char*>(text.c_str());
    cell.iImage = image;
    ListView_SetItem(list, &cell);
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

// The user's locale decides the order, letter case ignored and numbers by their value ("Tool 9"
// before "Tool 10", version 2.9 before 2.10), as Windows sorts names for reading.
int CompareLocaleText(const std::wstring& wa, const std::wstring& wb) {
    int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_DIGITSASNUMBERS, wa.c_str(), int(wa.size()),
                                wb.c_str(), int(wb.size()));
    // Systems without the number ordering compare the plain way.
    if (result == 0)
        result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(), int(wa.size()), wb.c_str(), int(wb.size()));
    return result - CSTR_EQUAL;
}

int CompareLocaleText(const std::string& a, const std::string& b) { return CompareLocaleText(ToWide(a), ToWide(b)); }

// A value the entry does not have is an empty cell.
const std::string& Shown(const std::string& value) {
    static const std::string none;
    return value == "N/A" ? none : value;
}

std::string SizeCell(const ProgramListItem& item) { return item.SizeBytes ? SizeText(*item.SizeBytes) : std::string(); }

// The name of the entry an update belongs to: the listed entry, else the name the update gives.
std::string ParentName(const ProgramListItem& item) {
    if (item.Parent) return item.Parent->Record.DisplayName;
    return item.ParentDisplayName.empty() ? item.ParentKeyName : item.ParentDisplayName;
}

std::string SourceText(const ProgramRecord& record) {
    if (record.KeyRoot == HKEY_CURRENT_USER) return "This user only";
    return record.KeyView == KEY_WOW64_32KEY ? "All users, 32-bit" : "All users, 64-bit";
}

}  // namespace

void MainWindow::ClearProgramRows() {
    folderSizes_.reset();   // it measures the rows' folders: stopped before they go
    if (UninstallList) ListView_DeleteAllItems(UninstallList);
    programItems_.clear();
}

void MainWindow::ShowProgramDetails(const ProgramListItem* item) {
    if (!item) {
        for (HWND l : {lblPublisher, lblVersion, lblInstallDate, lblSize, lblURL, lblLocation, lblCommand, lblSource,
                       lblInstaller, lblStatusText})
            SetWindowTextString(l, "");
        SetWindowTextString(lblProgName, "Select a program to see its details.");
        SetVisible(imgOK, false);
        SetVisible(imgNotOK, false);
        SetUrlLook(false);
        return;
    }
    const ProgramRecord& r = item->Record;
    // The details test the entry again: its uninstaller may have gone since the list was read.
    const ProgramStatus status = StatusOf(r, !IsCorrectlyInstalled(r), ParentName(*item));
    SetVisible(imgNotOK, status.State == ProgramState::UninstallerMissing);
    SetVisible(imgOK, status.State == ProgramState::Uninstallable);
    SetWindowTextString(lblProgName, r.DisplayName);
    SetWindowTextString(lblPublisher, r.Publisher);
    SetWindowTextString(lblVersion, r.DisplayVersion);
    SetWindowTextString(lblInstallDate, r.InstallDate);
    SetWindowTextString(lblSize, item->SizeBytes ? SizeText(*item->SizeBytes) : "N/A");
    SetWindowTextString(lblLocation, r.InstallLocation.empty() ? "N/A" : r.InstallLocation);
    SetWindowTextString(lblCommand, IsBlank(r.UninstallString) ? "N/A" : r.UninstallString);
    SetWindowTextString(lblSource, SourceText(r));
    SetWindowTextString(lblInstaller, InstallerKindText(InstallerOf(r)));
    SetWindowTextString(lblStatusText, status.Detail);
    SetWindowTextString(lblURL, r.URLInfoAbout);
    // Only a web or mail address looks like a link: anything else an installer wrote there is
    // shown as text and never opened.
    SetUrlLook(IsOpenableWebAddress(r.URLInfoAbout));
}

// Updates name the entry they update by its subkey, in the same Uninstall key.
void MainWindow::LinkUpdatesToParents() {
    // A subkey of the source (root and view) of `item`.
    const auto entryKey = [](const ProgramListItem& item, const std::string& subKey) {
        return std::to_string(reinterpret_cast<uintptr_t>(item.Record.KeyRoot)) + "|" +
               std::to_string(item.Record.KeyView) + "|" + AsciiLowerCase(subKey);
    };
    std::map<std::string, const ProgramListItem*> bySubKey;
    for (const auto& item : programItems_)
        if (item->ParentKeyName.empty()) bySubKey.emplace(entryKey(*item, item->SubKeyName), item.get());
    for (auto& item : programItems_) {
        if (item->ParentKeyName.empty()) continue;
        auto parent = bySubKey.find(entryKey(*item, item->ParentKeyName));
        if (parent != bySubKey.end()) item->Parent = parent->second;
    }
}

void MainWindow::BuildProgramList() {
    if (building_) {
        rebuildPending_ = true;
        return;
    }
    building_ = true;
    do {
        rebuildPending_ = false;
        const std::vector<ProgramRecord> checked = CheckedPrograms();
        ClearProgramRows();
        ShowProgramDetails(nullptr);
        ImageList_RemoveAll(programImages_.Get());
        brokenImage_ = ImageList_AddIcon(programImages_.Get(), brokenIcon_);

        // The install checks run on their own thread while the entries are read, and the rows
        // are on the screen before the checks end; the marks follow.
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
            if (row.EstimatedSizeKB) item->SizeBytes = uint64_t(row.EstimatedSizeKB) * 1024;
            item->ParentKeyName = std::move(row.ParentKeyName);
            item->ParentDisplayName = std::move(row.ParentDisplayName);
            item->FilterName = FoldForFilter(item->Record.DisplayName);
            item->SortName = ToWide(item->Record.DisplayName);
            item->FilterPublisher = FoldForFilter(Shown(item->Record.Publisher));
            for (const ProgramRecord& c : checked) item->Checked = item->Checked || SameEntry(c, item->Record);
            programItems_.push_back(std::move(item));
        }
        LinkUpdatesToParents();
        ShowProgramRows();
        UpdateWindow(UninstallList);
        MeasureInstallFolders();

        WaitForWorker(checks);
        for (int row : checks.BrokenRows())
            if (row >= 0 && size_t(row) < programItems_.size()) {
                ProgramListItem& item = *programItems_[size_t(row)];
                item.Record.Broken = true;
                const int index = RowOf(&item);
                if (index >= 0) SetProgramRowStatus(index, item);
            }
        ShowCounters();
        InvalidateRect(UninstallList, nullptr, TRUE);
    } while (rebuildPending_);
    building_ = false;
}

// The entries that state no size have their install folder measured, after the list is shown;
// the worker also decides which folders are worth it, as that asks the disk.
void MainWindow::MeasureInstallFolders() {
    std::vector<FolderToMeasure> folders;
    for (size_t i = 0; i < programItems_.size(); ++i) {
        const ProgramListItem& item = *programItems_[i];
        if (!item.SizeBytes && !IsBlank(item.Record.InstallLocation))
            folders.push_back({int(i), item.Record.InstallLocation});
    }
    if (folders.empty()) return;
    folderSizes_ = std::make_unique<FolderSizeThread>(Handle(), WM_FOLDER_SIZES, std::move(folders));
    folderSizes_->Start();
}

void MainWindow::ShowMeasuredSizes() {
    if (!folderSizes_) return;
    for (const MeasuredFolder& measured : folderSizes_->TakeResults()) {
        if (measured.Row < 0 || size_t(measured.Row) >= programItems_.size()) continue;
        ProgramListItem& item = *programItems_[size_t(measured.Row)];
        item.SizeBytes = measured.Bytes;
        const int index = RowOf(&item);
        if (index >= 0) SetSubItem(UninstallList, index, kSizeColumn, SizeCell(item));
        if (SelectedProgram() == &item) SetWindowTextString(lblSize, SizeText(measured.Bytes));
    }
}

int MainWindow::RowOf(const ProgramListItem* item) const {
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(item);
    return ListView_FindItem(UninstallList, -1, &find);
}

void MainWindow::SetProgramRowStatus(int index, const ProgramListItem& item) {
    const ProgramStatus status = StatusOf(item.Record, item.Record.Broken, ParentName(item));
    SetSubItem(UninstallList, index, kStatusColumn, status.Column,
               status.State == ProgramState::UninstallerMissing ? brokenImage_ : I_IMAGENONE);
}

void MainWindow::ShowProgramRows() {
    const ProgramListItem* selected = SelectedProgram();
    const std::wstring filter = FoldForFilter(GetWindowTextString(editFilter));
    const bool showHidden = IsChecked(chkShowSystem);

    SendMessageA(UninstallList, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(UninstallList);
    for (const auto& item : programItems_) {
        if (item->Hidden && !showHidden) continue;
        if (!MatchesFilter(filter, item->FilterName, item->FilterPublisher)) continue;
        // Inserting a row with a check box reports its box as unchecked.
        const bool checked = item->Checked;
        LVITEMA lv{};
        lv.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_INDENT;
        lv.iItem = ListView_GetItemCount(UninstallList);
        lv.pszText = const_cast<char*>(item->Record.DisplayName.c_str());
        lv.lParam = reinterpret_cast<LPARAM>(item.get());
        lv.iImage = I_IMAGECALLBACK;
        // An update stands indented under the entry it updates.
        lv.iIndent = item->Parent ? 1 : 0;
        const int index = ListView_InsertItem(UninstallList, &lv);
        if (index < 0) continue;
        item->Checked = checked;
        ListView_SetCheckState(UninstallList, index, checked);
        SetSubItem(UninstallList, index, kPublisherColumn, Shown(item->Record.Publisher));
        SetSubItem(UninstallList, index, kVersionColumn, Shown(item->Record.DisplayVersion));
        SetSubItem(UninstallList, index, kSizeColumn, SizeCell(*item));
        SetSubItem(UninstallList, index, kInstalledColumn, Shown(item->Record.InstallDate));
        SetProgramRowStatus(index, *item);
    }
    // The rows come in the order the user chose.
    SortContext context{this, sortColumn_};
    ListView_SortItems(UninstallList, CompareRows, reinterpret_cast<LPARAM>(&context));
    ShowSortArrow();
    const int selectedRow = selected ? RowOf(selected) : -1;
    if (selectedRow >= 0) {
        ListView_SetItemState(UninstallList, selectedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(UninstallList, selectedRow, FALSE);
    } else {
        // The details never show a program the list does not.
        ShowProgramDetails(nullptr);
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

void MainWindow::FilterChanged() { ShowProgramRows(); }
void MainWindow::ShowSystemChanged() { ShowProgramRows(); }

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

void MainWindow::ProgramSelectionChanged(const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK)) {
        if (auto* item = const_cast<ProgramListItem*>(ProgramAt(change.iItem)))
            item->Checked = ListView_GetCheckState(UninstallList, change.iItem) != 0;
    }
    ShowProgramDetails(SelectedProgram());
}

std::vector<ProgramRecord> MainWindow::CheckedPrograms() const {
    std::vector<ProgramRecord> programs;
    for (const auto& item : programItems_)
        if (item->Checked) programs.push_back(item->Record);
    return programs;
}

// The checked rows the list shows, else the selected rows, in the list's order.
std::vector<ProgramRecord> MainWindow::ProgramsToUninstall() const {
    std::vector<ProgramRecord> checked, selected;
    const int rows = ListView_GetItemCount(UninstallList);
    for (int row = 0; row < rows; ++row) {
        const ProgramListItem* item = ProgramAt(row);
        if (!item) continue;
        if (item->Checked) checked.push_back(item->Record);
        if (ListView_GetItemState(UninstallList, row, LVIS_SELECTED)) selected.push_back(item->Record);
    }
    return checked.empty() ? selected : checked;
}

void MainWindow::SetUrlLook(bool link) {
    urlLinkLook_ = link;
    SendMessageA(lblURL, WM_SETFONT, reinterpret_cast<WPARAM>(link ? UrlFont() : UiFont()), TRUE);
    SetTextColor(lblURL, link ? kUrlLinkColor : kUrlPlainColor);
}

void MainWindow::OpenSupportLink() {
    const std::string url = GetWindowTextString(lblURL);
    if (IsBlank(url) || url == "N/A" || !IsOpenableWebAddress(url)) return;
    ShellOpen(Trim(url));
}

const ProgramListItem* MainWindow::SelectedProgramOrNotice() {
    const ProgramListItem* selected = SelectedProgram();
    if (!selected) Ask(NothingSelectedMessage());
    return selected;
}

void MainWindow::DeleteSelectedEntry() {
    const ProgramListItem* selected = SelectedProgramOrNotice();
    if (!selected) return;
    const ProgramRecord program = selected->Record;
    // The list is read again whether or not the entry went, but not when the user said No.
    if (RemoveProgramEntry(session_, program, ProgramBackupStore()) != EntryRemovalOutcome::Declined)
        BuildProgramList();
}

std::vector<MenuItem> MainWindow::ProgramMenu() const {
    // The other commands are about one program.
    const bool several = ListView_GetSelectedCount(UninstallList) > 1;
    const ProgramListItem* item = several ? nullptr : SelectedProgram();
    const bool selected = item != nullptr;
    const bool folder = selected && IsExistingFolder(item->Record.InstallLocation);
    const bool command = selected && !IsBlank(item->Record.UninstallString);
    return {
        {int(ProgramCommand::Uninstall), "&Uninstall", selected || several, true},
        {int(ProgramCommand::DeleteEntry), "&Delete entry", selected},
        {},
        {int(ProgramCommand::OpenInstallFolder), "Open install &folder", folder},
        {int(ProgramCommand::OpenRegistryKey), "Open registry &key in the Registry Editor", selected},
        {int(ProgramCommand::CopyUninstallCommand), "&Copy uninstall command", command},
        {int(ProgramCommand::SearchWeb), "&Search the web for it", selected},
    };
}

void MainWindow::RunProgramCommand(ProgramCommand command) {
    const ProgramListItem* item = SelectedProgram();
    if (!item) return;
    const ProgramRecord record = item->Record;   // a copy: the list may be read again meanwhile
    bool done = true;
    std::string what;
    switch (command) {
        case ProgramCommand::Uninstall: UninstallSelected(); return;
        case ProgramCommand::DeleteEntry: DeleteSelectedEntry(); return;
        case ProgramCommand::OpenInstallFolder:
            what = record.InstallLocation;
            done = OpenFolder(record.InstallLocation);
            break;
        case ProgramCommand::OpenRegistryKey: {
            const std::string keyPath = KeyPathInEditor(record.KeyRoot, record.KeyPath, record.KeyView);
            what = RegistryEditorKeyText(record.KeyRoot, keyPath);
            done = ShowInRegistryEditor(record.KeyRoot, keyPath);
            break;
        }
        case ProgramCommand::CopyUninstallCommand:
            what = "The clipboard";
            done = CopyTextToClipboard(Handle(), record.UninstallString);
            break;
        case ProgramCommand::SearchWeb:
            ShellOpen(WebSearchAddress(record.DisplayName));
            return;
    }
    if (!done) TellNotOpened(Handle(), what, GetLastError());
}

// An update keeps to the entry it updates: the two are compared as their entry is, and within
// it the entry comes first and its updates follow by name, whichever way the list is sorted.
int MainWindow::CompareProgramRows(const ProgramListItem& a, const ProgramListItem& b, int column) const {
    const ProgramListItem& groupA = a.Parent ? *a.Parent : a;
    const ProgramListItem& groupB = b.Parent ? *b.Parent : b;
    if (&groupA == &groupB) {
        if (&a == &b) return 0;
        if (!a.Parent) return -1;
        if (!b.Parent) return 1;
        return CompareLocaleText(a.SortName, b.SortName);
    }
    const auto by = [column](const ProgramListItem& x, const ProgramListItem& y) {
        switch (column) {
            case kPublisherColumn: return CompareLocaleText(Shown(x.Record.Publisher), Shown(y.Record.Publisher));
            case kVersionColumn: return CompareLocaleText(Shown(x.Record.DisplayVersion), Shown(y.Record.DisplayVersion));
            case kSizeColumn: {
                const uint64_t sx = x.SizeBytes.value_or(0), sy = y.SizeBytes.value_or(0);
                return sx < sy ? -1 : sx > sy ? 1 : 0;
            }
            case kInstalledColumn: return CompareLocaleText(x.InstallDateRaw, y.InstallDateRaw);
            case kStatusColumn:
                return CompareLocaleText(StatusOf(x.Record, x.Record.Broken, ParentName(x)).Column,
                                         StatusOf(y.Record, y.Record.Broken, ParentName(y)).Column);
            default: return CompareLocaleText(x.SortName, y.SortName);
        }
    };
    int result = by(groupA, groupB);
    // Rows alike in the column keep to the order of their names.
    if (result == 0 && column != kNameColumn)
        return CompareLocaleText(groupA.SortName, groupB.SortName);
    return sortAscending_ ? result : -result;
}

void MainWindow::SortProgramsBy(int column) {
    if (column < 0 || column >= kProgramColumnCount) return;
    // The same column again turns the order round; another one starts from its top.
    if (column == sortColumn_) sortAscending_ = !sortAscending_;
    else {
        sortColumn_ = column;
        sortAscending_ = true;
    }
    SortContext context{this, sortColumn_};
    ListView_SortItems(UninstallList, CompareRows, reinterpret_cast<LPARAM>(&context));
    ShowSortArrow();
    SaveSettings();
}

// The sorted column's header shows the direction, as in Windows' own lists.
void MainWindow::ShowSortArrow() {
    HWND header = ListView_GetHeader(UninstallList);
    for (int i = 0; i < Header_GetItemCount(header); ++i) {
        HDITEMA h{};
        h.mask = HDI_FORMAT;
        Header_GetItem(header, i, &h);
        h.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == sortColumn_) h.fmt |= sortAscending_ ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &h);
    }
}

}  // namespace quelmar
