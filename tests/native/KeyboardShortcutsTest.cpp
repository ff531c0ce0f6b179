// The main window's keys: which command each key press runs, by where the focus is.
#include <gtest/gtest.h>

#include "app/KeyboardShortcuts.h"

using namespace quelmar;

// Each row gives a key press, the focus and whether the filter is empty, then the one command
// expected. None means the press is left to the focused control. The filter state decides the Esc
// rows: from the filter box the same press gives ClearFilter when there is text and None when
// there is not.
TEST(CommandForKey, Table) {
    using C = WindowCommand;
    using F = KeyFocus;
    const KeyPress enter{vk::Enter}, del{vk::Delete}, esc{vk::Escape}, f5{vk::F5}, down{vk::Down};
    // The flags after the key are Ctrl, Alt and Shift, in that order, and those left out are
    // false. So {'P', false, true} is Alt+P, and Shift+Del needs two false values before its true.
    const KeyPress ctrlF{'F', true}, altP{'P', false, true}, altB{'B', false, true}, altS{'S', false, true};
    const KeyPress ctrlAltF{'F', true, true}, shiftDel{vk::Delete, false, false, true}, plainF{'F'};
    const struct {
        KeyPress press;
        F focus;
        bool filterEmpty;
        C expected;
        const char* what;
    } cases[] = {
        {enter, F::ProgramList, true, C::Uninstall, "Enter on a row uninstalls"},
        {enter, F::FilterBox, false, C::FocusList, "Enter in the filter goes to the list"},
        {enter, F::Elsewhere, true, C::None, "Enter elsewhere is the control's (default button, dialog)"},
        {del, F::ProgramList, true, C::DeleteEntry, "Del on a row removes the entry"},
        {del, F::FilterBox, false, C::None, "Del in the filter deletes text"},
        {shiftDel, F::ProgramList, true, C::None, "Shift+Del is not Del"},
        {esc, F::FilterBox, false, C::ClearFilter, "Esc clears a filter"},
        {esc, F::ProgramList, false, C::ClearFilter, "Esc clears it from the list too"},
        {esc, F::FilterBox, true, C::None, "Esc with nothing to clear stays with the control"},
        {esc, F::Elsewhere, false, C::None, "Esc on another page"},
        {f5, F::Elsewhere, true, C::RebuildList, "F5 anywhere"},
        {down, F::FilterBox, true, C::FocusList, "Down from the filter into the list"},
        {down, F::ProgramList, true, C::None, "Down in the list moves the selection"},
        {ctrlF, F::Elsewhere, true, C::FocusFilter, "Ctrl+F"},
        {ctrlAltF, F::Elsewhere, true, C::None, "Ctrl+Alt+F (AltGr on some keyboards) types a letter"},
        {plainF, F::ProgramList, true, C::None, "a letter goes to the control"},
        {altP, F::Elsewhere, true, C::ShowPrograms, "Alt+P"},
        {altB, F::ProgramList, true, C::ShowBackups, "Alt+B"},
        {altS, F::FilterBox, true, C::ShowSettings, "Alt+S"},
    };
    // The row's text is streamed into the failure message, because all rows share this one line
    // and the line number alone would not tell which failed.
    for (const auto& c : cases) EXPECT_EQ(CommandForKey(c.press, c.focus, c.filterEmpty), c.expected) << c.what;
}
