// The update checks of a start against a local HTTP server: which versions are offered, error
// pages and incomplete version files, a server that never answers, the settings check box, and
// the installer's download with its signature check, through the real main window and dialogs.
#include "LocalHttpServer.h"  // Winsock before windows.h

#include <wincrypt.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/MainWindow.h"
#include "app/UpdateCheck.h"
#include "app/UpdateWindow.h"
#include "support/DialogSeries.h"
#include "support/KeptFile.h"
#include "support/MainWindowProbe.h"
#include "support/TestSupport.h"
#include "win/Controls.h"
#include "win/IniFile.h"
#include "win/MessagePump.h"
#include "win/TextFile.h"
#include "win/WideText.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// The name in the certificate of update_installer_signed.exe (see tests/fixtures/update).
constexpr const char* kTestSigner = "Quelmar Update Test Signer";
// The question asked when /update/version.dat names a version newer than the local version.dat.
// The tests answer it with Yes to start the download or with No to decline.
constexpr const char* kOfferText =
    "There is an updated version of Quelmar available! Would you like to download and install the latest update "
    "automatically?";
// The notice of the second check, which compares /update.dat with the local Quelmar.dat. It shares
// its caption with the offer above, so the tests tell the two apart by this text.
constexpr const char* kNoticeText = "A new version of Quelmar is available! Would you like to download it now?";

std::string WindowsFolder() {
    char buf[MAX_PATH] = {};
    GetWindowsDirectoryA(buf, MAX_PATH);
    return std::string(buf) + "\\";
}

std::string ReadFixture(const std::string& name) {
    std::string bytes;
    EXPECT_EQ(ReadTextFile(ProgramFolder() + name, bytes, 64 * 1024 * 1024), DWORD(ERROR_SUCCESS)) << name;
    return bytes;
}

// The signed installer with one byte of its code changed after signing.
std::string Tampered(std::string bytes) {
    // Only the first byte of the marker changes, so the length and layout of the file stay the
    // same and the signature is still present, but no longer matches the content. The check for
    // npos guards the write below, because a failed EXPECT does not leave the function.
    const size_t mark = bytes.find("QUELMAR-UPDATE-FIXTURE-BODY");
    EXPECT_NE(mark, std::string::npos);
    if (mark != std::string::npos) bytes[mark] = 'X';
    return bytes;
}

// Processes messages until the condition holds or the time is up; true when it holds.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs) {
    // Nobody sets this event, so a wait on it ends by its time-out. Each round therefore handles
    // messages for up to 50 ms before the condition is looked at again, without a busy loop.
    HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const ULONGLONG giveUp = GetTickCount64() + timeoutMs;
    while (!condition() && GetTickCount64() < giveUp) WaitWithMessages(never, 50);
    CloseHandle(never);
    // The condition is asked once more after the loop, so one that came true during the last wait
    // still counts. It may run many times and must not change what it tests.
    return condition();
}

// The root of the test certificates, trusted by the prefix while one test runs. Every fixture
// signature carries it, so it is taken from there.
class TrustedTestRoot {
public:
    // Reads the certificates embedded in the signature of the file and adds the self-issued one to
    // the machine's root store. If the file carries no readable signature or the store can't be
    // opened, both members stay null and Trusted() is false. The constructor itself reports
    // nothing, so a test that depends on the root has to ask.
    explicit TrustedTestRoot(const std::string& signedFile) {
        const std::wstring path = ToWide(signedFile);
        HCERTSTORE embedded = nullptr;
        HCRYPTMSG message = nullptr;
        if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                              CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &embedded, &message, nullptr))
            return;
        roots_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
        PCCERT_CONTEXT c = nullptr;
        // CertEnumCertificatesInStore frees the context passed in and returns the next one, so c
        // must not be freed inside the loop. A certificate whose subject equals its issuer is
        // taken as the root. Once added_ is set the loop ends with c still held, which is why it
        // is freed afterwards; when the enumeration runs out, c is already null.
        while (roots_ && !added_ && (c = CertEnumCertificatesInStore(embedded, c)))
            if (CertCompareCertificateName(X509_ASN_ENCODING, &c->pCertInfo->Subject, &c->pCertInfo->Issuer))
                CertAddCertificateContextToStore(roots_, c, CERT_STORE_ADD_USE_EXISTING, &added_);
        if (c) CertFreeCertificateContext(c);
        CryptMsgClose(message);
        CertCloseStore(embedded, 0);
    }
    ~TrustedTestRoot() {
        // CertDeleteCertificateFromStore also frees the context, so added_ needs no free of its
        // own. It has to come before the store is closed.
        if (added_) CertDeleteCertificateFromStore(added_);
        if (roots_) CertCloseStore(roots_, 0);
    }
    bool Trusted() const { return added_ != nullptr; }

private:
    HCERTSTORE roots_ = nullptr;
    PCCERT_CONTEXT added_ = nullptr;
};

// What a helper thread saw of the update window while it was open.
struct UpdateWindowSeen {
    // The other fields mean something only when this is true; otherwise they keep their zero or
    // empty defaults.
    bool appeared = false;
    std::string caption;
    RECT client{};
    bool ownerDisabled = false;
    // Range and position are kept as the highest values seen, since the bar may be found before
    // its range is set and the window is gone by the time the test looks.
    int rangeHigh = 0;
    int highestPosition = 0;
};

// Polls for the update window from a second thread, because the test's own thread is busy inside
// the start and the download while that window is open. Create it before the main window, and read
// the result through Stop().
class UpdateWindowWatch {
public:
    UpdateWindowWatch() : thread_([this] { Run(); }) {}
    ~UpdateWindowWatch() { Stop(); }
    UpdateWindowSeen Stop() {
        // Joining before seen_ is copied is what makes the copy free of races, as seen_ has no
        // lock. The joinable() test lets the destructor call Stop() again after a test has already
        // done so.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    void Run() {
        while (!stop_) {
            HWND w = FindWindowA("QuelmarUpdateWindow", nullptr);
            if (w && IsWindowVisible(w)) {
                // Caption, size and the state of the owner are taken once, at the first sight of
                // the window. The progress values below are read again on each round.
                if (!seen_.appeared) {
                    seen_.appeared = true;
                    seen_.caption = GetWindowTextString(w);
                    GetClientRect(w, &seen_.client);
                    seen_.ownerDisabled = !IsWindowEnabled(GetWindow(w, GW_OWNER));
                }
                if (HWND bar = FindWindowExA(w, nullptr, PROGRESS_CLASSA, nullptr)) {
                    DWORD_PTR high = 0, position = 0;
                    // The bar belongs to the test's thread, which does not handle messages while
                    // Stop() joins this one. A plain SendMessage could then wait forever on both
                    // sides; the limit of 1000 ms ends it. FALSE asks for the upper end of the
                    // range.
                    SendMessageTimeoutA(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 1000, &high);
                    SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000, &position);
                    seen_.rangeHigh = std::max(seen_.rangeHigh, int(high));
                    seen_.highestPosition = std::max(seen_.highestPosition, int(position));
                }
            }
            Sleep(10);
        }
    }

    std::atomic<bool> stop_{false};
    UpdateWindowSeen seen_;
    // Declared last so that stop_ and seen_ are initialized before the thread starts to use them.
    std::thread thread_;
};

// Everything a start reads and writes is kept as it was: the settings files and the local version
// files. The user's temporary folder, where the installer goes, is a folder of the test.
class UpdateTest : public testing::Test {
protected:
    UpdateTest()
        : appIni_(AppIniPath()),
          formState_(WindowsFolder() + kFormStateFile),
          versionDat_(ExecutableFolder() + "version.dat"),
          quelmarDat_(ExecutableFolder() + "Quelmar.dat"),
          temp_("update"),
          tmpVariable_("TMP", temp_.Path()),
          tempVariable_("TEMP", temp_.Path()) {}

    // A fatal failure here keeps the test body from running, so no check is made against a server
    // without a port.
    void SetUp() override { ASSERT_TRUE(server_.Listening()); }

    // Points the checks at the local server.
    void Configure(const std::string& signer = kTestSigner) {
        // Has to run before the main window is created if its check is to reach the local server.
        // Only these two values are written, so other settings, such as a cleared check box, stay
        // as they are.
        IniFile ini(AppIniPath());
        ini.WriteString("Update", "UpdateServerBase", server_.BaseAddress());
        ini.WriteString("Update", "InstallerSigner", signer);
    }

    // BaseAddress() ends in a slash, so the path is given without one here but with one in Set():
    // Address("Setup.exe") is the download that the reply for "/Setup.exe" answers.
    std::string Address(const std::string& path) const { return server_.BaseAddress() + path; }

    // Creates and shows the main window and waits until its update check has asked all it had
    // to ask, answering its dialogs in turn.
    std::vector<SeenDialog> StartAndCheck(MainWindow& form, std::vector<DialogDriver::Answer> answers) {
        // The dialog series has to be running before the window exists, because the check may open
        // a dialog at any time during the wait below, and that wait is what runs the dialog.
        // EXPECT is used throughout, since ASSERT can't be used in a function that returns a
        // value.
        DialogSeries dialogs(std::move(answers));
        EXPECT_TRUE(form.Create("Quelmar.exe"));
        form.Show(SW_SHOWNOACTIVATE);
        if (!form.UpdateChecker) {
            ADD_FAILURE() << "no update check was started";
        } else {
            EXPECT_TRUE(WaitWithMessages(form.UpdateChecker->FinishedEvent(), 60000)) << "the check ends";
        }
        return dialogs.Stop();
    }

    LocalHttpServer server_;
    KeptFile appIni_, formState_, versionDat_, quelmarDat_;
    // Members are built in this order and destroyed in reverse: the folder exists before TMP and
    // TEMP get its path, and both variables are dropped before the folder.
    TempFolder temp_;
    ScopedEnvironment tmpVariable_, tempVariable_;
};

TEST_F(UpdateTest, OffersOnlyANewerVersionAndDecliningChangesNothing) {
    Configure();
    const std::optional<std::string> missing;
    // "2.10" against "2.9" fails for a comparison as text, where '1' sorts before '9', and for one
    // as decimal numbers, where 2.10 is less than 2.9. Only part by part is 10 greater than 9.
    const struct { const char* remote; std::optional<std::string> local; bool offered; } cases[] = {
        {"3.1", "3.0\r\n", true},
        {"3.0", "3.0\r\n", false},
        {"2.9", "3.0\r\n", false},
        {"99", "100\r\n", false},   // a version, not a text: 99 is older than 100
        {"2.10", "2.9\r\n", true},
        {"200", missing, true},     // no version.dat stands for 100
    };
    for (const auto& c : cases) {
        if (c.local) ASSERT_TRUE(WriteFileText(versionDat_.Path(), *c.local));
        else DeleteFileA(versionDat_.Path().c_str());
        server_.Set("/update/version.dat",
                    {200, std::string(c.remote) + "\r\n" + Address("update_installer_signed.exe") + "\r\n"});
        MainWindow form;
        const std::vector<SeenDialog> seen = StartAndCheck(form, {ClickButton(IDNO)});
        ASSERT_EQ(seen.size(), c.offered ? 1u : 0u) << c.remote;
        if (c.offered) {
            EXPECT_EQ(seen[0].caption, "Update Available");
            EXPECT_TRUE(seen[0].HasText(kOfferText));
            EXPECT_TRUE(seen[0].answered);
        }
        // For the case without a file both sides are empty optionals, so this also shows that
        // declining does not create one.
        EXPECT_EQ(versionDat_.Contents(), c.local) << c.remote << ": version.dat is left as it was";
        EXPECT_NE(form.Handle(), nullptr) << "the program goes on";
    }
    // The requests of all the cases have gathered here, so one pass shows that neither a declined
    // nor an unoffered version fetched the installer.
    for (const std::string& path : server_.Requests()) EXPECT_NE(path, "/update_installer_signed.exe");
}

TEST_F(UpdateTest, ErrorPagesAndIncompleteVersionFilesOfferNothing) {
    Configure();
    ASSERT_TRUE(WriteFileText(versionDat_.Path(), "3.0\r\n"));
    ASSERT_TRUE(WriteFileText(quelmarDat_.Path(), "3.0\r\n"));
    const std::string installer = Address("update_installer_signed.exe");
    using Reply = LocalHttpServer::Reply;
    // Each bad answer is wrong in one respect where it can be: the error pages carry version 4.0,
    // newer than the local 3.0, and a valid address, so it must be the status that stops them. A
    // local path on the second line must not pass as a download.
    const struct { const char* name; Reply versionDat; Reply updateDat; } cases[] = {
        {"not found, with a page", {404, "4.0\r\n" + installer}, {404, "4.0\r\n"}},
        {"server error, with a page", {500, "4.0\r\n" + installer}, {500, "4.0\r\n"}},
        {"empty answers", {200, ""}, {200, ""}},
        {"no second line", {200, "4.0\r\n"}, {404, ""}},
        {"no web address on the second line", {200, "4.0\r\nC:\\Windows\\notepad.exe\r\n"}, {404, ""}},
        {"a page in the version's place", {200, "<html>\r\n" + installer}, {200, "<html>\r\n"}},
    };
    for (const auto& c : cases) {
        server_.Set("/update/version.dat", c.versionDat);
        server_.Set("/update.dat", c.updateDat);
        // The server's list grows over the cases, so the count before the start marks where the
        // requests of this case begin.
        const size_t asked = server_.Requests().size();
        MainWindow form;
        EXPECT_TRUE(StartAndCheck(form, {}).empty()) << c.name;
        const std::vector<std::string> requests = server_.Requests();
        // Exact equality shows three things at once: a useless version.dat still leads on to
        // /update.dat, the order is fixed, and no installer is requested.
        EXPECT_EQ(std::vector<std::string>(requests.begin() + asked, requests.end()),
                  (std::vector<std::string>{"/update/version.dat", "/update.dat"}))
            << c.name;
        EXPECT_EQ(versionDat_.Contents(), "3.0\r\n") << c.name;
    }
    for (const char* leftover : {"version.tmp", "tmp.dat"}) EXPECT_FALSE(FileExists(ExecutableFolder() + leftover));
}

TEST_F(UpdateTest, NewVersionNoticeOnlyAgainstQuelmarDat) {
    Configure();
    // /update/version.dat gets no reply here and so answers 404, which leaves the notice as the
    // one dialog that can appear.
    server_.Set("/update.dat", {200, "3.1\r\n"});
    const std::optional<std::string> missing;
    // A missing Quelmar.dat means no notice, unlike a missing version.dat, which counts as version
    // 100 and still allows an offer.
    const struct { std::optional<std::string> local; bool shown; } cases[] = {
        {"3.0\r\n", true},
        {"3.1\r\n", false},
        {missing, false},
    };
    for (const auto& c : cases) {
        if (c.local) ASSERT_TRUE(WriteFileText(quelmarDat_.Path(), *c.local));
        else DeleteFileA(quelmarDat_.Path().c_str());
        MainWindow form;
        const std::vector<SeenDialog> seen = StartAndCheck(form, {ClickButton(IDNO)});
        ASSERT_EQ(seen.size(), c.shown ? 1u : 0u) << c.local.value_or("no Quelmar.dat");
        if (c.shown) {
            EXPECT_EQ(seen[0].caption, "Update Available");
            EXPECT_TRUE(seen[0].HasText(kNoticeText));
        }
    }
}

TEST_F(UpdateTest, ASilentServerNeitherHoldsUpTheStartNorAsks) {
    Configure();
    LocalHttpServer::Reply silent;
    silent.Silent = true;
    server_.Set("/update/version.dat", silent);
    server_.Set("/update.dat", silent);
    // StartAndCheck is not used, as it would return only after the check has ended, and this test
    // has to act while the request is pending. With no answers prepared, the list must come back
    // empty.
    DialogSeries dialogs({});
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    ASSERT_NE(form.UpdateChecker, nullptr);
    // The first request waits for its answer while the window goes on working.
    ASSERT_TRUE(PumpUntil([&] { return !server_.Requests().empty(); }, 10000));
    EXPECT_FALSE(form.UpdateChecker->Finished());
    // The message has the form a real button click has, with the control's handle in the LPARAM.
    // Posting it means that it is handled only if the message loop is still running.
    PostMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(MainWindowProbe(form)->btnSettings));
    EXPECT_TRUE(PumpUntil([&] { return form.ActivePage() == kSettingsPage; }, 2000));
    EXPECT_FALSE(form.UpdateChecker->Finished()) << "still waiting for the server";
    // Each request gives up after its time-out; then the check ends without a word.
    EXPECT_TRUE(WaitWithMessages(form.UpdateChecker->FinishedEvent(), 60000));
    // The second request is made although the first timed out, so both time-outs together have to
    // fit into the 60 seconds above.
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/update/version.dat", "/update.dat"}));
    EXPECT_TRUE(dialogs.Stop().empty());
}

TEST_F(UpdateTest, TheSettingsCheckBoxTurnsTheChecksOff) {
    {
        // A fresh copy asks nobody: the reserved default address is not even looked up.
        MainWindow form;
        ASSERT_TRUE(form.Create("Quelmar.exe"));
        form.Show(SW_SHOWNOACTIVATE);
        ASSERT_NE(form.UpdateChecker, nullptr);
        // Asked directly after the start, with no messages handled in between: the check has to be
        // over at once, without waiting for a failed connection.
        EXPECT_TRUE(form.UpdateChecker->Finished());
        SetChecked(MainWindowProbe(form)->chkAutoUpdate, false);
        form.Close();
    }
    // Configured only now, so that the first window ran with the default address. The replies
    // below would lead to an offer and a notice if they were fetched, so silence can only come
    // from the cleared box.
    Configure();
    ASSERT_TRUE(WriteFileText(versionDat_.Path(), "3.0\r\n"));
    server_.Set("/update/version.dat", {200, "3.1\r\n" + Address("update_installer_signed.exe")});
    server_.Set("/update.dat", {200, "3.1\r\n"});
    DialogSeries dialogs({});
    MainWindow form;
    ASSERT_TRUE(form.Create("Quelmar.exe"));
    form.Show(SW_SHOWNOACTIVATE);
    EXPECT_FALSE(IsChecked(MainWindowProbe(form)->chkAutoUpdate));
    EXPECT_EQ(form.UpdateChecker, nullptr);
    // The condition never holds, so this simply handles messages for a second, giving an unwanted
    // request or dialog time to show up.
    PumpUntil([] { return false; }, 1000);
    EXPECT_TRUE(server_.Requests().empty()) << "no request reaches the server";
    EXPECT_TRUE(dialogs.Stop().empty());
}

TEST_F(UpdateTest, AcceptedUpdateIsDownloadedVerifiedAndStartedVisibly) {
    TrustedTestRoot root(ProgramFolder() + "update_installer_signed.exe");
    Configure();
    ASSERT_TRUE(WriteFileText(versionDat_.Path(), "3.0\r\n"));
    const std::string installer = ReadFixture("update_installer_signed.exe");
    server_.Set("/update/version.dat", {200, "3.1\r\n" + Address("Setup.exe") + "\r\n"});
    // In pieces, so the window stays long enough to be seen with its progress.
    server_.Set("/Setup.exe", {200, installer, false, 8, 150});
    UpdateWindowWatch watch;
    MainWindow form;
    const std::vector<SeenDialog> seen = StartAndCheck(form, {ClickButton(IDYES)});
    const UpdateWindowSeen window = watch.Stop();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].HasText(kOfferText));
    EXPECT_TRUE(window.appeared);
    EXPECT_EQ(window.caption, "Please wait, downloading update...");
    EXPECT_EQ(window.client.right, 450);
    EXPECT_EQ(window.client.bottom, 49);
    EXPECT_TRUE(window.ownerDisabled) << "the main window waits for the download";
    // The range of the bar is the size of the download in bytes. The position is only required to
    // have moved, as the window may close before the watcher sees the last step.
    EXPECT_EQ(window.rangeHigh, int(installer.size()));
    EXPECT_GT(window.highestPosition, 0);

    // The fixture installer leaves this file beside itself, with the show command it was started
    // with. It lies in temp_ because TMP and TEMP point there.
    const std::string ran = temp_ / "Installer.exe.ran";
    ASSERT_TRUE(PumpUntil([&] { return FileExists(ran); }, 20000)) << "the installer was started";
    std::string shown;
    ReadTextFile(ran, shown, 1024);
    EXPECT_EQ(shown, "show=" + std::to_string(SW_SHOWNORMAL) + "\r\n") << "started visibly";
    EXPECT_EQ(versionDat_.Contents(), "3.1\r\n");
    EXPECT_TRUE(PumpUntil([&] { return form.Handle() == nullptr; }, 10000)) << "the program ends for the installer";
}

TEST_F(UpdateTest, ARejectedInstallerIsDeletedNotStartedAndReported) {
    // The root is trusted here too, so that the changed byte is the reason for the rejection and
    // not an unknown issuer.
    TrustedTestRoot root(ProgramFolder() + "update_installer_signed.exe");
    Configure();
    ASSERT_TRUE(WriteFileText(versionDat_.Path(), "3.0\r\n"));
    server_.Set("/update/version.dat", {200, "3.1\r\n" + Address("Setup.exe") + "\r\n"});
    server_.Set("/Setup.exe", {200, Tampered(ReadFixture("update_installer_signed.exe"))});
    MainWindow form;
    // The second answer closes the failure message; without it the check would sit in that dialog.
    const std::vector<SeenDialog> seen = StartAndCheck(form, {ClickButton(IDYES), ClickButton(IDOK)});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].caption, "Update Failed");
    EXPECT_TRUE(seen[1].HasText("The update was not installed."));
    EXPECT_FALSE(FileExists(temp_ / "Installer.exe"));
    EXPECT_FALSE(FileExists(temp_ / "Installer.exe.ran"));
    EXPECT_EQ(versionDat_.Contents(), "3.0\r\n");
    EXPECT_NE(form.Handle(), nullptr) << "the program goes on";
}

TEST_F(UpdateTest, OnlyAnInstallerSignedByTheExpectedSignerIsKept) {
    TrustedTestRoot root(ProgramFolder() + "update_installer_signed.exe");
    // Without the trusted root even the first case would be rejected, and the rejections below
    // would prove nothing.
    EXPECT_TRUE(root.Trusted());
    const std::string good = ReadFixture("update_installer_signed.exe");
    using Reply = LocalHttpServer::Reply;
    Reply silent;
    silent.Silent = true;
    // The 404 case sends the good installer as its page, so only the status can fail it. An empty
    // expected signer rejects the file instead of accepting any signer, and the name is compared
    // with its case.
    const struct { const char* name; Reply reply; const char* signer; InstallerDownload result; } cases[] = {
        {"the expected signer", {200, good}, kTestSigner, InstallerDownload::Verified},
        {"another signer under the same root", {200, ReadFixture("update_installer_other.exe")}, kTestSigner,
         InstallerDownload::SignatureRejected},
        {"the signer's name in other letters", {200, good}, "quelmar update test signer",
         InstallerDownload::SignatureRejected},
        {"no signer expected", {200, good}, "", InstallerDownload::SignatureRejected},
        {"changed after signing", {200, Tampered(good)}, kTestSigner, InstallerDownload::SignatureRejected},
        {"unsigned", {200, ReadFixture("update_installer.exe")}, kTestSigner, InstallerDownload::SignatureRejected},
        {"not found", {404, good}, kTestSigner, InstallerDownload::DownloadFailed},
        {"empty", {200, ""}, kTestSigner, InstallerDownload::DownloadFailed},
        {"no answer", silent, kTestSigner, InstallerDownload::DownloadFailed},
    };
    const std::string file = temp_ / "Installer.exe";
    for (const auto& c : cases) {
        // An older file is put in place first, so the check for absence shows that a failed
        // download removes it as well, even when no new byte arrived.
        ASSERT_TRUE(WriteFileText(file, "an older download"));
        server_.Set("/Setup.exe", c.reply);
        EXPECT_EQ(DownloadInstaller(nullptr, Address("Setup.exe"), file, c.signer), c.result) << c.name;
        std::string kept;
        if (c.result == InstallerDownload::Verified) {
            EXPECT_EQ(ReadTextFile(file, kept, 64 * 1024 * 1024), DWORD(ERROR_SUCCESS));
            EXPECT_EQ(kept, good);
        } else {
            EXPECT_FALSE(FileExists(file)) << c.name << ": nothing unchecked stays behind";
        }
        EXPECT_FALSE(FileExists(file + ".ran")) << c.name << ": nothing is started here";
    }
}

TEST_F(UpdateTest, NothingNewIsReportedOnlyWhenAsked) {
    DialogSeries dialogs({ClickButton(IDOK)});
    const UpdateSettings settings{server_.BaseAddress(), kDefaultProductHomePage, kTestSigner};
    // No reply is set, so the version file answers 404. The two calls differ in the last argument
    // alone, and the single dialog counted below must come from the one that passes true.
    EXPECT_FALSE(CheckForUpdate(nullptr, std::nullopt, settings, ExecutableFolder(), true));
    EXPECT_FALSE(CheckForUpdate(nullptr, std::nullopt, settings, ExecutableFolder(), false));
    const std::vector<SeenDialog> seen = dialogs.Stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "No Update Available");
    EXPECT_TRUE(seen[0].HasText("There is no updated version available."));
}

}  // namespace
