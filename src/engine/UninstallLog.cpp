/*
 * Turns backup times and failure texts into report fields, and writes the finished report beside
 * its backup. The report text is built with bare line feeds and converted just before writing.
 */
#include "engine/UninstallLog.h"

#include <cstdio>

#include "backup/BackupIndexText.h"
#include "win/TextFile.h"

namespace quelmar {

namespace {

// Expects bare line feeds; an existing CR LF would become CR CR LF.
std::string WindowsLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

std::string ReportDate(double dateTime) {
    DateTimeParts t;
    if (!DateTimeToParts(dateTime, t)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    return text;
}

ReportItem NotBackedUpItem(const std::string& failure) {
    // The space matters: in "C:\a.txt: in use" the drive's colon is passed over.
    const size_t colon = failure.find(": ");
    if (colon == std::string::npos) return {ItemResult::NotBackedUp, "Leftover", failure, "", ""};
    return {ItemResult::NotBackedUp, "Leftover", failure.substr(0, colon), failure.substr(colon + 2), ""};
}

void WriteUninstallLog(const std::string& backupFolder, const UninstallReport& report) {
    if (backupFolder.empty()) return;
    WriteTextFile(backupFolder + "\\" + kUninstallLogFileName, WindowsLineEnds(ReportLogText(report)));
}

}  // namespace quelmar
