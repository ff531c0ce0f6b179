// RecordingView.h — an uninstall view without a window: it records what the uninstall shows and
// asks, answers the questions from a list, and decides the review with a function of the test.
#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/UninstallView.h"

namespace quelmar::test {

class RecordingView : public UninstallView {
public:
    std::vector<std::string> Statuses;
    std::vector<std::string> Details;
    std::vector<bool> Navigation;
    std::vector<UninstallPage> Pages;
    std::vector<bool> CancelVisible;
    std::vector<UserQuestion> Questions;
    // The answers to the questions, in their order; a question beyond them is answered No.
    std::vector<int> Answers;
    UninstallMode Mode = UninstallMode::Complete;
    std::optional<std::string> RegistryFolder;
    bool WantsReview = false;
    // Decides the review: true for "Remove selected". Unset: everything as listed is removed.
    std::function<bool(ReviewList&)> OnReview;
    std::vector<ReviewList> Reviewed;
    std::vector<UninstallPage> Finished;
    std::vector<UninstallReport> Reports;

    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    void ShowDetail(const std::string& text) override { Details.push_back(text); }
    void SetNavigationEnabled(bool enabled) override { Navigation.push_back(enabled); }
    bool RestorePoint = true;
    bool QuietUninstall = false;
    // How often the uninstall read the options: once, as it begins.
    mutable int OptionReads = 0;
    UninstallOptions Options() const override {
        ++OptionReads;
        return {Mode, WantsReview, RegistryFolder, RestorePoint, QuietUninstall};
    }
    int Ask(const UserQuestion& question) override {
        Questions.push_back(question);
        const size_t index = Questions.size() - 1;
        return index < Answers.size() ? Answers[index] : tmAnswerNo;
    }
    void ShowPage(UninstallPage page) override { Pages.push_back(page); }
    void SetCancelVisible(bool visible) override { CancelVisible.push_back(visible); }
    bool Review(ReviewList& findings) override {
        const bool go = OnReview ? OnReview(findings) : true;
        Reviewed.push_back(findings);
        return go;
    }
    void ShowReport(const UninstallReport& report) override { Reports.push_back(report); }
    void FinishOperation(UninstallPage page) override { Finished.push_back(page); }

    bool AnyDetailStartingWith(const std::string& prefix) const {
        return std::any_of(Details.begin(), Details.end(), [&](const std::string& d) { return d.rfind(prefix, 0) == 0; });
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const UserQuestion& q : Questions) titles.push_back(q.Title);
        return titles;
    }
    std::vector<QuestionId> QuestionIds() const {
        std::vector<QuestionId> ids;
        for (const UserQuestion& q : Questions) ids.push_back(q.Id);
        return ids;
    }
};

}  // namespace quelmar::test
