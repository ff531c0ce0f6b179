// SequenceSteps.h — what every sequence of uninstall steps shares (one program, several at once,
// the leftovers of programs already gone): the session and view it drives, where it keeps its
// files, the phase it is in (told to the session's OnPhase) and Cancel.
#pragma once
#include "engine/UninstallSequence.h"

namespace quelmar {

class SequenceSteps {
protected:
    SequenceSteps(UninstallSession& session, const UninstallSetup& setup)
        : session_(session), view_(session.View()), setup_(setup) {}

    void Enter(UninstallPhase phase) {
        phase_ = phase;
        if (session_.OnPhase) session_.OnPhase(phase);
    }

    bool Cancelled() const { return session_.CancelRequested; }

    // Shows the findings for review. False when the user chose Cancel there (Cancel is then set);
    // after "Remove selected" the Scanning page is back.
    bool ReviewAccepted(ReviewList& findings) {
        if (!view_.Review(findings)) {
            session_.CancelRequested = true;
            return false;
        }
        view_.ShowPage(UninstallPage::Scanning);
        return true;
    }

    // Deletes a backup that holds nothing taken away; one that cannot be deleted stays listed on
    // the Backups page, where the user can delete it.
    void DiscardQuietly(const BackupResult& backup) const;

    UninstallSession& session_;
    UninstallView& view_;
    const UninstallSetup& setup_;
    UninstallPhase phase_ = UninstallPhase::RestorePoint;
};

}  // namespace quelmar
