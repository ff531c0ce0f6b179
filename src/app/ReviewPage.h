// ReviewPage.h — the page of the main window where the user sees what an uninstall found before
// anything is backed up or removed: one row per finding with its kind, its path or key and the
// search term that found it, each with a check box. "Remove selected" goes on with the checked
// rows; "Cancel" ends the uninstall with nothing removed.
#pragma once
#include <windows.h>

#include "engine/ReviewList.h"
#include "win/WindowBase.h"

namespace quelmar {

class ReviewPage : public WindowBase {
public:
    ReviewPage() = default;
    ~ReviewPage() override { DestroyHandle(); }

    // Made hidden, as a child of `parent` at the given place.
    HWND Create(HWND parent, int x, int y, int width, int height);

    // Shows `findings`, waits (serving this thread's messages) until the user decides, and writes
    // the check marks back into the rows. True for "Remove selected"; false for "Cancel", and
    // when the application is quitting. The page is hidden again on return.
    bool Run(ReviewList& findings);

    // The buttons.
    void SelectAll() { CheckAll(true); }
    void SelectNone() { CheckAll(false); }
    void RemoveSelected() { decision_ = Decision::Remove; }
    void Cancel() { decision_ = Decision::Cancel; }

    HWND List() const { return list_; }
    bool Waiting() const { return decision_ == Decision::Pending && IsWindowVisible(Handle()); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    enum class Decision { Pending, Remove, Cancel };

    void Fill(const ReviewList& findings);
    void CheckAll(bool checked);
    void Layout(int width, int height);

    HWND title_ = nullptr, list_ = nullptr;
    HWND selectAll_ = nullptr, selectNone_ = nullptr, remove_ = nullptr, cancel_ = nullptr;
    Decision decision_ = Decision::Pending;
};

}  // namespace quelmar
