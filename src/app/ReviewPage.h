// ReviewPage.h — the page of the main window where the user sees what an uninstall found before
// anything is backed up or removed: one row per finding with its kind, its path or key, its size,
// the search term that found it and the evidence that it is the program's, each with a check box.
// "Remove selected" goes on with the checked rows; "Cancel" (or Esc) ends the uninstall with
// nothing removed; "Open location" shows the selected finding in Explorer or the Registry Editor.
#pragma once
#include <windows.h>

#include "engine/ReviewList.h"
#include "win/WindowBase.h"

namespace quelmar {

class ReviewPage : public WindowBase {
public:
    ReviewPage() = default;
    ~ReviewPage() override { DestroyHandle(); }

    // Made hidden, as a child of `parent` at the given place, laid out for `dpi`.
    HWND Create(HWND parent, int x, int y, int width, int height, UINT dpi);

    // Shows `findings`, waits (serving this thread's messages) until the user decides, and writes
    // the check marks back into the rows. True for "Remove selected"; false for "Cancel", and
    // when the application is quitting. The page is hidden again on return.
    bool Run(ReviewList& findings);

    // The buttons.
    void SelectAll() { CheckAll(true); }
    void SelectNone() { CheckAll(false); }
    void RemoveSelected() { decision_ = Decision::Remove; }
    void Cancel() { decision_ = Decision::Cancel; }
    // Shows the selected row's file, folder or key; false when none is selected or it cannot be.
    bool OpenSelectedLocation();

    // The keys of the page while it waits: Esc cancels, Tab and Shift+Tab move between the list
    // and the buttons. True when the message was the page's.
    bool HandleKey(MSG& msg);

    HWND List() const { return list_; }
    HWND OpenLocationButton() const { return open_; }
    bool Waiting() const { return decision_ == Decision::Pending && IsWindowVisible(Handle()); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    enum class Decision { Pending, Remove, Cancel };

    void Fill(const ReviewList& findings);
    void CheckAll(bool checked);
    void Layout(int width, int height);
    int Px(int value) const;

    HWND title_ = nullptr, list_ = nullptr;
    HWND selectAll_ = nullptr, selectNone_ = nullptr, open_ = nullptr, remove_ = nullptr, cancel_ = nullptr;
    Decision decision_ = Decision::Pending;
    const ReviewList* shown_ = nullptr;   // the findings of the running review
    UINT dpi_ = 96;
};

}  // namespace quelmar
