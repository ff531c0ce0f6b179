// KeyboardShortcuts.h — the main window's keys, as a table from a key press to a command: F5
// rebuilds the list, Ctrl+F goes to the filter box, Esc clears it, Enter on a program starts its
// uninstall, Del its removal from the list, Alt+P, Alt+B and Alt+S pick a page, F1 opens the help.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once

namespace quelmar {

// The Windows virtual-key codes the table knows.
namespace vk {
inline constexpr unsigned Enter = 0x0D, Escape = 0x1B, Down = 0x28, Delete = 0x2E, F1 = 0x70, F5 = 0x74;
}

enum class WindowCommand {
    None,            // the key goes on to the control that has the focus
    RebuildList,
    FocusFilter,
    ClearFilter,
    FocusList,       // from the filter box into the list
    Uninstall,       // the Uninstall button
    DeleteEntry,     // the Delete button
    ShowPrograms,
    ShowBackups,
    ShowSettings,
    ShowHelp,
};

// Where the focus is when the key is pressed.
enum class KeyFocus { ProgramList, FilterBox, Elsewhere };

struct KeyPress {
    unsigned Key = 0;   // virtual-key code; letters as their upper-case character
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
};

// `filterEmpty`: the filter box holds no text (Esc has nothing to clear then, and Esc stays the
// key of whatever else wants it).
WindowCommand CommandForKey(const KeyPress& press, KeyFocus focus, bool filterEmpty);

}  // namespace quelmar
