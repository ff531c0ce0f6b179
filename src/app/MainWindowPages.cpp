// The main window's controls: the navigation column, the six pages of the notebook and the links,
// their layout and the positions that follow the window's size.
#include <windows.h>
#include <commctrl.h>

#include "app/MainWindow.h"

#include "app/ReportListView.h"
#include "app/MainWindowColors.h"
#include "app/ProgramColumns.h"
#include "app/ReviewPage.h"
#include "controls/ColorPanel.h"
#include "controls/GradientPanel.h"
#include "controls/PictureButton.h"
#include "win/Controls.h"
#include "win/Dpi.h"
#include "win/IconAtSize.h"
#include "win/ResourceOwners.h"
#include "../res/resource.h"

namespace quelmar {

namespace {

// In layout pixels, like the heights below. At 96 dots per inch, a client area of 800 by 600
// leaves a notebook of 650 by 560.
constexpr int kNavWidth = 150;
constexpr int kLinkRowHeight = 40;
constexpr int kListTop = 68;   // below the title and the filter box
// The height is 20 above the first row, 8 * 19 = 152 for the rows and 6 below them, 178 in all.
// CreateScanPage and LayoutPages both count up from the bottom of the page with it, so a ninth row
// means raising it here.
constexpr int kDetailsRow = 19, kDetailsHeight = 20 + 8 * 19 + 6;   // eight rows of details
constexpr int kLegendHeight = 17;
// The middle part of the bitmap resource names that AddPictureButton puts together; a new kind
// needs resources named to match.
constexpr const char* kNavButton = "NAV";
constexpr const char* kActionButton = "ACTION";
constexpr const char* kSmallButton = "SMALL";

HBRUSH MakeBrush(COLORREF c) { return CreateSolidBrush(c); }

// The layout below is written in pixels at 96 dots per inch; every position and size is scaled
// to the dots per inch of the window being laid out where the control is made or moved.
UINT layoutDpi = kDefaultDpi;
// The helpers below scale through this, so layoutDpi must hold the window's value first;
// CreateControls, LayoutFrame and LayoutPages set it from dpi_ before they place anything. At 144
// dots per inch S(40) gives 60. A number that is already scaled must not come here again.
int S(int value) { return ScaleForDpi(value, layoutDpi); }

// Position and size are scaled here, so callers pass plain layout pixels. WS_VISIBLE is not added:
// a control made directly through this without it starts hidden, as shapeWarn and lblWarning do.
HWND Control(HWND parent, const char* className, const std::string& text, DWORD style, int x, int y, int w, int h,
             DWORD exStyle = 0) {
    return CreateControl(parent, className, text, style, S(x), S(y), S(w), S(h), 0, exStyle);
}

void Move(HWND control, int x, int y) { MoveControl(control, S(x), S(y)); }

// SS_NOPREFIX keeps an ampersand in a name as it stands; without it "A&B" would show as "AB" with
// the B underlined. A label that must react to the mouse also needs SS_NOTIFY in style, because a
// plain static control lets the mouse through to its parent.
HWND Label(HWND parent, const std::string& text, int x, int y, int w, int h, DWORD style = 0) {
    return Control(parent, "STATIC", text, WS_VISIBLE | SS_NOPREFIX | style, x, y, w, h);
}

HWND Button(HWND parent, const std::string& text, int x, int y, int w, int h, DWORD style = BS_PUSHBUTTON) {
    return Control(parent, "BUTTON", text, WS_VISIBLE | WS_TABSTOP | style, x, y, w, h);
}

// WM_SETFONT only lends the font to the label, so the handle from TitleFont must stay valid as
// long as the label uses it.
HWND Title(HWND parent, const std::string& text, int x, int y, int w, int h) {
    HWND t = Label(parent, text, x, y, w, h);
    SendMessageA(t, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont()), FALSE);
    return t;
}

// In the layout's pixels (at 96 dots per inch).
SIZE ClientSize(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    // The reverse of S: a client area 1200 pixels wide at 144 dots per inch comes back as 800. A
    // client rectangle starts at 0, 0, so right and bottom are its width and height.
    return {MulDiv(r.right, int(kDefaultDpi), int(layoutDpi)), MulDiv(r.bottom, int(kDefaultDpi), int(layoutDpi))};
}

struct Column {
    const char* caption;
    int width;
};

// extraStyle holds window styles, while exStyle holds the list view's own LVS_EX_ styles, which
// can only be set by a message once the list exists. Whole-row selection and double buffering are
// added for every list, so callers name just what they need beyond that.
HWND ReportList(HWND parent, int x, int y, int w, int h, DWORD extraStyle, DWORD exStyle,
                std::initializer_list<Column> columns) {
    HWND list = Control(parent, WC_LISTVIEWA, "",
                        WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | extraStyle, x, y, w,
                        h, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list, exStyle | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    int i = 0;
    for (const Column& column : columns) {
        LVCOLUMNA c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.pszText = const_cast<char*>(column.caption);
        c.cx = S(column.width);
        // The counter serves as both subitem and position, so the order of the initializer list is
        // the order of the columns.
        c.iSubItem = i;
        ListView_InsertColumn(list, i++, &c);
    }
    return list;
}

// STM_SETICON does not hand the icon over to the control. The icons shown through here are kept in
// icons_, and must live as long as the picture shows them. SS_NOTIFY lets a picture take clicks
// and hints.
HWND Picture(HWND parent, HICON icon, int x, int y, int size, bool visible) {
    HWND p = Control(parent, "STATIC", "", SS_ICON | SS_NOTIFY | SS_CENTERIMAGE | (visible ? WS_VISIBLE : 0), x, y,
                     size, size);
    SendMessageA(p, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    return p;
}

// The link labels and their pictures: the hand cursor, and enter / leave for the hot look.
LRESULT CALLBACK LinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* form = reinterpret_cast<MainWindow*>(data);
    switch (msg) {
        case WM_SETCURSOR:
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
            // TRUE ends the handling here; passing the message on would let the default cursor
            // replace the hand.
            return TRUE;
        case WM_MOUSEMOVE:
            // Mouse moves keep coming while the pointer is over the link. The window property
            // marks that the entering was already handled, so LinkMouseEnter runs once per visit
            // and not at every move.
            if (!GetPropA(hwnd, "QuelmarHot")) {
                SetPropA(hwnd, "QuelmarHot", reinterpret_cast<HANDLE>(1));
                // Windows sends WM_MOUSELEAVE only when asked, and one request brings one message.
                // Taking the property off on leaving makes the next move ask again.
                TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&t);
                form->LinkMouseEnter(hwnd);
            }
            break;
        case WM_MOUSELEAVE:
            RemovePropA(hwnd, "QuelmarHot");
            form->LinkMouseLeave(hwnd);
            break;
        case WM_NCDESTROY:
            // A window's properties have to be taken off before it is gone, and it may be
            // destroyed while the pointer is still over it.
            RemovePropA(hwnd, "QuelmarHot");
            break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// The support link of the details shows the hand only while it looks like a link.
LRESULT CALLBACK UrlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* form = reinterpret_cast<MainWindow*>(data);
    // The look is asked for at each cursor message, so nothing has to be switched here when it
    // changes. Without the link look the message falls through to the default cursor.
    if (msg == WM_SETCURSOR && form->UrlLinkLook()) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

// Made on the first call and shared from then on, so callers must not delete the brush. PageBrush
// works the same way.
HBRUSH FrameBrush() {
    static HBRUSH b = MakeBrush(kFrameColor);
    return b;
}
HBRUSH PageBrush() {
    static HBRUSH b = MakeBrush(kPageColor);
    return b;
}

// The program's buttons: pictures with the caption drawn on them, fuchsia corners showing what
// lies behind.
HWND MainWindow::AddPictureButton(HWND parent, const char* caption, int x, int y, const char* faces, bool visible) {
    auto button = std::make_unique<PictureButton>();
    button->SetTransparent(true);
    button->SetTransparentColor(RGB(255, 0, 255));
    // The button scales its pictures itself, keeping the transparent colour out of the blend.
    button->SetPictureDpi(layoutDpi);
    button->SetCaptionCenterX(true);
    button->SetCaptionCenterY(true);
    HWND hwnd = button->Create(parent, S(x), S(y), 0, visible);
    // Pairs the last part of each resource name with the setter for that face. With "NAV" as faces
    // the first name looked up is BUTTON_NAV_NORMAL, the last BUTTON_NAV_DOWN.
    const struct { const char* face; void (PictureButton::*set)(HBITMAP); } pictures[] = {
        {"NORMAL", &PictureButton::SetDefaultBitmap}, {"HIGHLIGHT", &PictureButton::SetHighlightBitmap},
        {"PRESSED", &PictureButton::SetPressedBitmap}, {"DOWN", &PictureButton::SetDownBitmap}};
    for (const auto& p : pictures) {
        const std::string name = std::string("BUTTON_") + faces + "_" + p.face;
        // The button copies the picture.
        BitmapHandle bitmap(
            static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, 0)));
        // A face whose bitmap cannot be loaded is skipped, and its setter is not called.
        if (bitmap) ((*button).*p.set)(bitmap.Get());
    }
    button->SetCaption(caption);
    // pictureButtons_ owns the button object, and the caller gets only its window handle. Growing
    // the vector moves the pointers, not the buttons, so a button's address stays the same.
    pictureButtons_.push_back(std::move(button));
    return hwnd;
}

// size is in layout pixels and scaled here. The icon belongs to icons_; callers borrow the handle
// and must not destroy it.
HICON MainWindow::LoadAppIcon(int id, int size) {
    icons_.emplace_back(LoadIconAtSize(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), S(size)));
    return icons_.back().Get();
}

// panels_ keeps the panel object alive behind the returned handle. The panel paints with the
// shared page brush, so it does not own that either.
HWND MainWindow::CreatePanel(HWND parent, int x, int y, int width, int height, bool visible) {
    panels_.push_back(std::make_unique<ColorPanel>());
    return panels_.back()->Create(parent, S(x), S(y), S(width), S(height), PageBrush(), visible);
}

// Needs Notebook to exist, since the page takes its size. Pages start hidden and all lie at 0, 0
// over one another.
HWND MainWindow::CreatePage() {
    const SIZE size = ClientSize(Notebook);
    return CreatePanel(Notebook, 0, 0, size.cx, size.cy, false);
}

void MainWindow::AddHint(HWND control, const char* text) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND says that uId is the control's window handle and not a number. TTF_SUBCLASS
    // lets the tooltip watch the control's mouse messages itself, so no message loop has to pass
    // them on.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(control);
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = const_cast<char*>(text);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// Scales by the window's own dpi_ and not by layoutDpi, so the result does not depend on a layout
// having run.
int MainWindow::Px(int value) const { return ScaleForDpi(value, dpi_); }

// The order matters. The scale comes first because everything is placed through S, then the
// tooltip because AddHint sends to it, then Notebook because the pages take their size from it.
// The pages are filled before the layout, which moves the controls they hold.
void MainWindow::CreateControls() {
    layoutDpi = dpi_;
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                               0, Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // Setting a greatest width is what makes long hints wrap; without it a tooltip stays on one
    // line.
    SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);

    btnPrograms = AddPictureButton(Handle(), "Programs", 10, 20, kNavButton);
    btnBackups = AddPictureButton(Handle(), "Backups", 10, 64, kNavButton);
    btnSettings = AddPictureButton(Handle(), "Settings", 10, 108, kNavButton);
    btnLeftovers = AddPictureButton(Handle(), "Leftovers", 10, 152, kNavButton);
    clicks_.Bind(btnLeftovers, [this] { ShowLeftoversPage(); });
    clicks_.Bind(btnPrograms, [this] { ShowProgramsPage(); });
    clicks_.Bind(btnBackups, [this] { ShowBackupsPage(); });
    clicks_.Bind(btnSettings, [this] { ShowSettingsPage(); });
    SetChecked(btnPrograms, true);

    const SIZE client = ClientSize(Handle());
    Notebook = CreatePanel(Handle(), kNavWidth, 0, client.cx - kNavWidth, client.cy - kLinkRowHeight, true);
    // The reference writes each new handle back into Pages; the calls below rely on that.
    for (HWND& page : Pages) page = CreatePage();
    CreateScanPage(Pages[kScanPage]);
    CreateBackupsPage(Pages[kBackupsPage]);
    CreateSettingsPage(Pages[kSettingsPage]);
    CreateScanningPage(Pages[kScanningPage]);
    CreateSuccessPage(Pages[kSuccessPage]);
    CreateWelcomePage(Pages[kWelcomePage]);
    CreateLeftoversPage(Pages[kLeftoversPage]);
    reviewPage_ = std::make_unique<ReviewPage>();
    // The review page is handed sizes that are already scaled, together with dpi_, where
    // CreatePanel takes layout pixels.
    reviewPage_->Create(Notebook, 0, 0, S(ClientSize(Notebook).cx), S(ClientSize(Notebook).cy), dpi_);
    CreateLinks();
    // The links were made at 0, 0 and get their places here. LayoutPages must come second, because
    // it reads the page size that LayoutFrame sets.
    LayoutFrame();
    LayoutPages();
}

// Everything under the list is measured from the bottom of the page. With H = 560 the list runs
// from 68 to 347, the legend from 353 to 370 and the details from 374 to 552. LayoutPages repeats
// these sums, so a change to one must be made in the other.
void MainWindow::CreateScanPage(HWND p) {
    const auto [W, H] = ClientSize(p);
    Title(p, "List of Installed Programs On Your Computer", 10, 8, W - 20, 26);
    // Typing narrows the list at once (Ctrl+F comes here, Esc empties it).
    editFilter = Control(p, "EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 38, 280, 23, WS_EX_CLIENTEDGE);
    SendMessageA(editFilter, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
    // The cue text has to be wide, hence SendMessageW among the other calls. TRUE keeps the cue
    // showing while the empty box has the focus.
    SendMessageW(editFilter, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Filter by name or publisher (Ctrl+F)"));
    AddHint(editFilter, "Shows the programs whose name or publisher contains the text. Esc empties the box.");
    // The list shares the window's image list, which the window owns and empties on each rebuild.
    UninstallList = ReportList(p, 10, kListTop, W - 20, H - kDetailsHeight - kLegendHeight - 18 - kListTop,
                               LVS_SHAREIMAGELISTS, LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_CHECKBOXES,
                               {{kProgramColumns[0], 160}, {kProgramColumns[1], 115}, {kProgramColumns[2], 60},
                                {kProgramColumns[3], 70}, {kProgramColumns[4], 80}, {kProgramColumns[5], 135}});
    // Sizes line up on their units, as in Explorer.
    LVCOLUMNA right{};
    // Only the format is named in the mask, so the caption and width given in ReportList stay as
    // they are.
    right.mask = LVCF_FMT;
    right.fmt = LVCFMT_RIGHT;
    ListView_SetColumn(UninstallList, kSizeColumn, &right);
    // The images are made at the scaled size, 24 by 24 at 144 dots per inch. The list has room for
    // 64 at first and grows by 64.
    programImages_.Reset(ImageList_Create(S(16), S(16), ILC_COLOR32, 64, 64));
    ListView_SetImageList(UninstallList, programImages_.Get(), LVSIL_SMALL);
    // What the mark of the status column means, under the list.
    imgLegend = Picture(p, LoadAppIcon(IDI_NOTOK, 16), 10, H - kDetailsHeight - kLegendHeight - 12, 16, true);
    lblLegend = Label(p, "Uninstaller missing: the entry's uninstaller is gone; Quelmar can still remove what the program left.",
                      30, H - kDetailsHeight - kLegendHeight - 12, W - 40, kLegendHeight, SS_ENDELLIPSIS);

    // The details block keeps its distance from the bottom of the page; it moves as one. Short
    // values stand two to a row, paths and commands take a whole row.
    detailsPanel_ = CreatePanel(p, 10, H - kDetailsHeight - 8, W - 160, kDetailsHeight, true);
    HWND d = detailsPanel_;
    Control(d, "BUTTON", "Program Information", WS_VISIBLE | BS_GROUPBOX, 0, 0, W - 160, kDetailsHeight);
    // Width of a value that takes a whole row: the panel's W - 160, less the 132 before the value
    // and 10 at the right.
    const int full = W - 160 - 132 - 10;
    // Each entry gives the caption, the member that receives the value's label, the row and the
    // side. An entry on the right side must be in rows 1 to 3, because only there is the left
    // value cut short to make room.
    const struct { const char* caption; HWND* value; int row; bool right; } fields[] = {
        {"Program name:", &lblProgName, 0, false},   {"Publisher:", &lblPublisher, 1, false},
        {"Version:", &lblVersion, 1, true},           {"Installed on:", &lblInstallDate, 2, false},
        {"Size:", &lblSize, 2, true},                 {"Installed with:", &lblInstaller, 3, false},
        {"Source:", &lblSource, 3, true},             {"Status:", &lblStatusText, 4, false},
        {"Location:", &lblLocation, 5, false},       {"Uninstall command:", &lblCommand, 6, false},
        {"Support link:", &lblURL, 7, false},
    };
    for (const auto& f : fields) {
        const int y = 20 + f.row * kDetailsRow;
        const bool half = f.row >= 1 && f.row <= 3;
        const int captionX = f.right ? 250 : 12, valueX = f.right ? 320 : 132;
        // A left value in a shared row starts at 132 and is 113 wide, so it ends at 245, before
        // the right caption at 250. That caption ends at 318, and its value starts at 320.
        const int valueWidth = f.right ? W - 160 - 320 - 10 : half ? 113 : full;
        Label(d, f.caption, captionX, y, f.right ? 68 : 118, 17);
        *f.value = Label(d, "", valueX, y, valueWidth, 17, SS_NOTIFY | SS_ENDELLIPSIS);
    }
    // The status line starts with its mark.
    imgOK = Picture(d, LoadAppIcon(IDI_OK, 16), 132, 20 + 4 * kDetailsRow, 16, false);
    imgNotOK = Picture(d, LoadAppIcon(IDI_NOTOK, 16), 132, 20 + 4 * kDetailsRow, 16, false);
    Move(lblStatusText, 152, 20 + 4 * kDetailsRow);
    SetWindowPos(lblStatusText, nullptr, 0, 0, S(full - 20), S(17), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The subclass gets this window as its data, which UrlProc casts back to ask for the current
    // look.
    SetWindowSubclass(lblURL, UrlProc, 1, reinterpret_cast<DWORD_PTR>(this));
    clicks_.Bind(lblURL, [this] { OpenSupportLink(); });
    SetUrlLook(false);
    noneIcon_ = LoadAppIcon(IDI_NONE, 16);   // drawn for programs without an icon of their own
    brokenIcon_ = LoadAppIcon(IDI_NOTOK, 16);   // the status column's mark
    AddHint(imgOK, "Quelmar can run this program's uninstaller and remove what it leaves.");
    AddHint(imgNotOK, "The uninstaller is gone; Quelmar can still remove what the program left.");

    btnUninstallProgram = AddPictureButton(p, "Uninstall", W - 132, H - 86, kActionButton);
    btnDeleteProgram = AddPictureButton(p, "Delete", W - 132, H - 50, kActionButton);
    clicks_.Bind(btnUninstallProgram, [this] { UninstallSelected(); });
    clicks_.Bind(btnDeleteProgram, [this] { DeleteSelectedEntry(); });
    AddHint(btnUninstallProgram, "Uninstalls the program.");
    AddHint(btnDeleteProgram, "Deletes from the Add/Remove Programs in Windows.");
}

void MainWindow::CreateBackupsPage(HWND p) {
    const auto [W, H] = ClientSize(p);
    Title(p, "Available Backups", 10, 8, W - 20, 26);
    // The list ends at H - 55, which leaves 15 above the buttons at H - 40. LayoutPages uses the
    // same 95 and the same button offsets, 134 apart.
    Backups = ReportList(p, 10, 40, W - 20, H - 95, LVS_SINGLESEL, 0, {{"Backed Up Programs", 380}, {"Backup Date", 200}});
    // Made from left to right, which is the order the Tab key follows.
    btnDeleteBackup = AddPictureButton(p, "Delete", W - 268, H - 40, kActionButton);
    btnRestoreBackup = AddPictureButton(p, "Restore", W - 134, H - 40, kActionButton);
    btnShowLog = AddPictureButton(p, "Show log", W - 402, H - 40, kActionButton);
    clicks_.Bind(btnShowLog, [this] { OnShowBackupLog(); });
    AddHint(btnShowLog, "Shows what the uninstall of the selected backup did, item by item.");
    clicks_.Bind(btnRestoreBackup, [this] { OnRestoreBackup(); });
    clicks_.Bind(btnDeleteBackup, [this] { OnDeleteBackup(); });
}

void MainWindow::CreateLeftoversPage(HWND p) {
    const auto [W, H] = ClientSize(p);
    Title(p, "Leftovers of Programs Already Gone", 10, 8, W - 20, 26);
    Label(p,
          "Programs removed through Windows or their own uninstaller often leave folders, shortcuts and registry "
          "entries behind. Quelmar looks for them where programs keep their data, in the Start menu and in the "
          "registry, and lists only what no installed program, running process, service, scheduled task or "
          "shortcut uses.",
          10, 44, W - 20, 56);
    Label(p,
          "Certain leftovers (a shortcut, a file type or a registry value naming files that are gone) are ticked. "
          "Folders and keys that were left untouched for 30 days are listed unticked, for you to judge. Your "
          "documents, your game saves and Windows' own places are never listed.",
          10, 108, W - 20, 56);
    Label(p,
          "Everything removed is backed up first, as \"Leftovers of <date>\" on the Backups page, and can be "
          "put back from there.",
          10, 172, W - 20, 40);
    btnFindLeftovers = AddPictureButton(p, "Find leftovers", W - 132, H - 50, kActionButton);
    clicks_.Bind(btnFindLeftovers, [this] { FindLeftovers(); });
    AddHint(btnFindLeftovers, "Searches for the leftovers of programs already gone and lets you review them.");
}

void MainWindow::CreateSettingsPage(HWND p) {
    const int W = ClientSize(p).cx;
    Title(p, "Settings", 10, 8, W - 20, 26);

    Control(p, "BUTTON", "General Settings", WS_VISIBLE | BS_GROUPBOX, 10, 40, W - 20, 76);
    chkAutoUpdate = Button(p, "Automatically check for Quelmar\u2122 program updates", 24, 62, W - 50, 20,
                           BS_AUTOCHECKBOX);
    SetChecked(chkAutoUpdate, true);
    // Hidden by default, as Windows' own list hides them.
    chkShowSystem = Button(p, "Show system components and updates", 24, 86, W - 50, 20, BS_AUTOCHECKBOX);
    clicks_.Bind(chkShowSystem, [this] { ShowSystemChanged(); });
    AddHint(chkShowSystem, "Also lists the entries Windows hides: system components and updates of other programs.");

    Control(p, "BUTTON", "Uninstall Settings", WS_VISIBLE | BS_GROUPBOX, 10, 124, W - 20, 264);
    Label(p, "Choose scanning mode when uninstalling a program:", 24, 144, W - 50, 20);
    struct Mode { HWND* button; const char* caption; const char* description; };
    const Mode modes[] = {
        {&radioLight, "Complete Uninstall (fast)",
         "This option uninstalls software and scans the most common locations where 'leftovers' of an application may reside."},
        {&radioOptimum, "Thorough Uninstall (slow)",
         "This option uninstalls software and performs an in-depth, meticulous search of your entire computer for any program traces or 'leftovers'."},
        {&radioStandard, "Standard Uninstall",
         "This option uninstalls software using the Add/Remove Programs function of Windows."},
    };
    // The rows stand 52 apart, at 168, 220 and 272, each with its description 21 lower; the last
    // description ends at 323, above the review box at 334.
    for (int i = 0; i < 3; ++i) {
        const int y = 168 + i * 52;
        *modes[i].button = Button(p, modes[i].caption, 24, y, W - 50, 20, BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0));
        SendMessageA(*modes[i].button, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
        Label(p, modes[i].description, 42, y + 21, W - 70, 30);
    }
    SetChecked(radioLight, true);
    chkReview = Button(p, "Let me review what will be removed", 24, 334, W - 50, 20, BS_AUTOCHECKBOX | WS_GROUP);
    SetChecked(chkReview, true);
    chkQuietUninstall = Button(p, "Run uninstallers without their windows when possible", 24, 358, W - 50, 20,
                               BS_AUTOCHECKBOX);
    AddHint(chkQuietUninstall, "Runs Inno Setup, NSIS and Windows Installer uninstallers with their silent switches "
                               "when the program gives no quiet command of its own.");

    Control(p, "BUTTON", "System Settings", WS_VISIBLE | BS_GROUPBOX, 10, 394, W - 20, 112);
    chkRegBackup = Button(p, "Create registry backup in folder below...", 24, 414, W - 50, 20, BS_AUTOCHECKBOX | WS_GROUP);
    editDir = Control(p, "EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 24, 438, W - 90, 23, WS_EX_CLIENTEDGE);
    btnBrowseDir = Button(p, "...", W - 60, 438, 36, 23);
    btnBackupNow = AddPictureButton(p, "Backup Now", W - 267, 468, kActionButton);
    btnRestoreNow = AddPictureButton(p, "Restore Now", W - 136, 468, kActionButton);
    clicks_.Bind(btnBrowseDir, [this] { BrowseForBackupFolder(); });
    clicks_.Bind(btnBackupNow, [this] { BackupRegistry(); });
    clicks_.Bind(btnRestoreNow, [this] { RestoreRegistry(); });
}

void MainWindow::CreateScanningPage(HWND p) {
    const auto [W, H] = ClientSize(p);
    Picture(p, LoadAppIcon(IDI_QUELMAR, 48), 20, 24, 48, true);
    Title(p, "Please wait, searching for program traces...", 84, 26, W - 100, 24);
    Label(p, "Please wait...", 84, 54, W - 100, 20);
    lblStatus = Label(p, "Currently scanning:", 20, 110, W - 40, 20);
    SendMessageA(lblStatus, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    // SS_PATHELLIPSIS shortens a long path in its middle, so the file name at the end stays
    // readable.
    lblCurrent = Label(p, "", 20, 134, W - 40, 40, SS_PATHELLIPSIS);
    imgCancel = AddPictureButton(p, "Cancel", W - 140, H - 50, kActionButton);
    clicks_.Bind(imgCancel, [this] { CancelUninstall(); });
}

void MainWindow::CreateSuccessPage(HWND p) {
    const auto [W, H] = ClientSize(p);
    lblFinishTitle = Title(p, "Uninstall Complete", 20, 14, W - 40, 28);
    lblInfo = Label(p,
                    "A backup with the same name as the program which you have just removed has been created in your "
                    "\"Backups\" area of the software. You can use this backup to restore your program and all of its "
                    "comprising files to their original location, just as if you had never uninstalled it.",
                    20, 48, W - 40, 64);
    lblDetails = Label(p, "Details", 20, 116, W - 40, 20);
    // The item takes what the other columns leave of the list's width (less a scroll bar).
    const int itemWidth = W - 40 - 80 - 95 - 170 - 24;
    ReportItems = ReportList(p, 20, 138, W - 40, H - 150, LVS_SINGLESEL, LVS_EX_FULLROWSELECT,
                             {{kReportColumns[0], 80}, {kReportColumns[1], 95}, {kReportColumns[2], itemWidth > 120 ? itemWidth : 120},
                              {kReportColumns[3], 170}});
}

// The three counts and the View List button show from the start. The frame, the warning panel, the
// warning line and Fix Now! are made hidden, so code that shows the warning has to show all four.
void MainWindow::CreateWelcomePage(HWND p) {
    const auto [W, H] = ClientSize(p);
    lblInvalid = Label(p, "0 INCORRECTLY Installed Programs Found", 20, 30, W - 140, 22);
    lblCorrect = Label(p, "0 CORRECTLY Installed Programs Found", 20, 60, W - 140, 22);
    lblTotal = Label(p, "0 TOTAL Programs Found", 20, 90, W - 140, 22);
    for (HWND l : {lblInvalid, lblCorrect, lblTotal})
        SendMessageA(l, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    SetTextColor(lblInvalid, kInvalidColor);
    SetTextColor(lblCorrect, kCorrectColor);
    btnViewProgramList = AddPictureButton(p, "View List", W - 98, 30, kSmallButton);
    clicks_.Bind(btnViewProgramList, [this] { ShowProgramsPage(); });

    shapeWarn = Control(p, "STATIC", "", SS_ETCHEDFRAME, 10, 130, W - 20, H - 220);
    warnPanel_ = std::make_unique<GradientPanel>();
    // The panel lies 4 inside the frame on every side: it starts at 14, 134 against 10, 130, and
    // is 8 smaller in width and height. Its labels are children with WS_VISIBLE, so they appear
    // and vanish with it.
    panelWarn = warnPanel_->Create(p, S(14), S(134), S(W - 28), S(H - 228), false);
    warnPanel_->SetDirection(GradientDirection::drTopToBottom);
    warnPanel_->SetColorStart(GradientPanel::FromTColor(16774636));
    warnPanel_->SetColorEnd(GradientPanel::FromTColor(16767411));
    const int pw = W - 48;
    HWND problem = Label(panelWarn, "PROBLEM:", 10, 10, pw, 20);
    Label(panelWarn, "Quelmar has found that one or more of your current programs are broken and cannot be uninstalled correctly.",
          10, 32, pw, 40);
    HWND solution = Label(panelWarn, "SOLUTION:", 10, 80, pw, 20);
    Label(panelWarn,
          "Click the \"Fix Now!\" button to see a list of your programs and uninstall broken programs easily!", 10,
          102, pw, 40);
    for (HWND l : {problem, solution}) SendMessageA(l, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);

    lblWarning = Control(p, "STATIC", "0 programs cannot be uninstalled correctly!", SS_NOPREFIX, 20, H - 66, W - 250, 22);
    SendMessageA(lblWarning, WM_SETFONT, reinterpret_cast<WPARAM>(UiBoldFont()), FALSE);
    SetTextColor(lblWarning, kInvalidColor);
    btnFixNow = AddPictureButton(p, "Fix Now!", W - 214, H - 72, kActionButton, false);
    clicks_.Bind(btnFixNow, [this] { ShowProgramsPage(); });
}

// Makes each link as a picture and a label at 0, 0; LayoutFrame puts them in place. The click
// lambda copies the member pointer, because the table it comes from is gone when this method
// returns.
void MainWindow::CreateLinks() {
    struct Link { HWND* label; HWND* picture; const char* text; LPCSTR icon; void (MainWindow::*click)(); };
    const Link links[] = {{&lblAbout, &imgAbout, "About", IDI_INFORMATION, &MainWindow::ShowAbout},
                          {&lblSupport, &imgSupport, "Support", IDI_QUESTION, &MainWindow::OpenSupportPage},
                          {&lblHelp2, &imgHelp2, "Help", IDI_APPLICATION, &MainWindow::OpenHelp}};
    for (const Link& l : links) {
        // A null module asks for one of Windows' own icons. The new icon must be the last in
        // icons_ when the picture takes it from there.
        icons_.emplace_back(LoadIconAtSize(nullptr, l.icon, S(16)));
        *l.picture = Picture(Handle(), icons_.back().Get(), 0, 0, 16, true);
        *l.label = Label(Handle(), l.text, 0, 0, 60, 18, SS_NOTIFY);
        // The picture beside a link reacts to a click as the link does.
        for (HWND control : {*l.label, *l.picture}) clicks_.Bind(control, [this, click = l.click] { (this->*click)(); });
        SendMessageA(*l.label, WM_SETFONT, reinterpret_cast<WPARAM>(LinkFont(false)), FALSE);
        // Colour and background are kept per control handle, so the links stand on the navigation
        // colour and not on the white of the pages.
        textColors_[*l.label] = kLinkColor;
        backgrounds_[*l.label] = FrameBrush();
        backgrounds_[*l.picture] = FrameBrush();
        SetWindowSubclass(*l.label, LinkProc, 1, reinterpret_cast<DWORD_PTR>(this));
        SetWindowSubclass(*l.picture, LinkProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
}

// The notebook fills the window right of the navigation column and above the link row; the links
// stand at the lower right.
void MainWindow::LayoutFrame() {
    // Does nothing until the controls exist, so an early call is harmless.
    if (!Notebook) return;
    layoutDpi = dpi_;
    RECT client;
    GetClientRect(Handle(), &client);
    // Works in real pixels, so S is applied to the constants only. A window smaller than the
    // column or the link row gives 0 and not a negative size.
    const int w = client.right - S(kNavWidth) > 0 ? client.right - S(kNavWidth) : 0;
    const int h = client.bottom - S(kLinkRowHeight) > 0 ? client.bottom - S(kLinkRowHeight) : 0;
    SetWindowPos(Notebook, nullptr, S(kNavWidth), 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND page : Pages) SetWindowPos(page, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs from right to left, which is why Help comes first in the loop. At 96 dots per inch and
    // a width of 800, the Help label lands at 730 and its picture at 710, Support at 636 and 616,
    // About at 542 and 522.
    int x = client.right - S(10);
    const int y = client.bottom - S(kLinkRowHeight - 11);
    for (auto [label, picture] : {std::pair{lblHelp2, imgHelp2}, {lblSupport, imgSupport}, {lblAbout, imgAbout}}) {
        x -= S(60);
        MoveControl(label, x, y);
        x -= S(20);
        MoveControl(picture, x, y);
        x -= S(14);
    }
}

void MainWindow::LayoutPages() {
    if (!Pages[0]) return;
    layoutDpi = dpi_;
    // The first page stands for all of them, since LayoutFrame gives every page the same size.
    const auto [W, H] = ClientSize(Pages[0]);
    // For buttons that follow only the right edge. The present top is turned back into layout
    // pixels because Move scales it again: at 144 dots per inch a top of 45 becomes 30, and Move
    // makes it 45.
    const auto keepTop = [](HWND c) { return MulDiv(ControlRect(c).top, int(kDefaultDpi), int(layoutDpi)); };
    Move(btnViewProgramList, W - 98, keepTop(btnViewProgramList));
    Move(btnFixNow, W - 214, H - 72);
    Move(btnUninstallProgram, W - 132, H - 86);
    Move(btnDeleteProgram, W - 132, H - 50);
    Move(btnRestoreBackup, W - 134, H - 40);
    Move(btnDeleteBackup, W - 268, H - 40);
    Move(btnShowLog, W - 402, H - 40);
    Move(btnBackupNow, W - 267, keepTop(btnBackupNow));
    Move(btnRestoreNow, W - 136, keepTop(btnRestoreNow));
    // The lists take the room the window gives them; the legend and the details stay below the
    // program list.
    Move(detailsPanel_, 10, H - kDetailsHeight - 8);
    Move(imgLegend, 10, H - kDetailsHeight - kLegendHeight - 12);
    Move(lblLegend, 30, H - kDetailsHeight - kLegendHeight - 12);
    // The same sum as in CreateScanPage. The lists below never get less than 40 in height, so a
    // very low window cannot bring a negative size; at H = 300 the sum is 19 and 40 is used.
    const int listHeight = H - kDetailsHeight - kLegendHeight - 18 - kListTop;
    SetWindowPos(UninstallList, nullptr, 0, 0, S(W > 20 ? W - 20 : 0), S(listHeight > 40 ? listHeight : 40),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(Backups, nullptr, 0, 0, S(W > 20 ? W - 20 : 0), S(H - 95 > 40 ? H - 95 : 40),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(ReportItems, nullptr, 0, 0, S(W > 40 ? W - 40 : 0), S(H - 150 > 40 ? H - 150 : 40),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quelmar
