// Portable: no Windows headers; built natively for tests and fuzzing.
#include "app/KeyboardShortcuts.h"

namespace quelmar {

// Maps a key press to a command by its modifiers first. Alt without Ctrl selects a page, with or
// without Shift; Ctrl+F needs Ctrl alone; the remaining keys count only without modifiers. Ctrl
// and Alt together, which is how Windows reports AltGr, pass both tests and end in None.
WindowCommand CommandForKey(const KeyPress& p, KeyFocus focus, bool filterEmpty) {
    const bool plain = !p.Ctrl && !p.Alt && !p.Shift;
    if (p.Alt && !p.Ctrl) {
        switch (p.Key) {
            case 'P': return WindowCommand::ShowPrograms;
            case 'B': return WindowCommand::ShowBackups;
            case 'S': return WindowCommand::ShowSettings;
            default: return WindowCommand::None;
        }
    }
    if (p.Ctrl && !p.Alt && !p.Shift && p.Key == 'F') return WindowCommand::FocusFilter;
    if (!plain) return WindowCommand::None;
    switch (p.Key) {
        case vk::F5: return WindowCommand::RebuildList;
        case vk::F1: return WindowCommand::ShowHelp;
        case vk::Escape:
            // Escape clears only when there is text to clear and the focus is in the list or the
            // filter box; otherwise it gives no command.
            return focus != KeyFocus::Elsewhere && !filterEmpty ? WindowCommand::ClearFilter : WindowCommand::None;
        case vk::Enter:
            if (focus == KeyFocus::ProgramList) return WindowCommand::Uninstall;
            return focus == KeyFocus::FilterBox ? WindowCommand::FocusList : WindowCommand::None;
        case vk::Down: return focus == KeyFocus::FilterBox ? WindowCommand::FocusList : WindowCommand::None;
        // In the filter box Del deletes text.
        case vk::Delete: return focus == KeyFocus::ProgramList ? WindowCommand::DeleteEntry : WindowCommand::None;
        default: return WindowCommand::None;
    }
}

}  // namespace quelmar
