#!/usr/bin/env python3
"""quelmar-cli list --json read as a script reads it: seeded Uninstall entries (one with a name in
three scripts, one whose uninstaller is gone, one without a name) are imported into the sealed test
prefix, the console program runs under Wine with its output on a pipe, and Python's own JSON reader
must find each entry with the right fields. Bad usage must exit 2 with a line on standard error.

    cli-list-json.py <path of quelmar-cli.exe in the build>
"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "tools", "wine-run.sh")
UNINSTALL = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
TAG = "QmHostJson%d" % os.getpid()

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def wine_environment():
    """The prefix and Wine of the test session (tools/wine-env.sh), and a UTF-8 locale, so that
    Wine hands non-ASCII arguments over intact."""
    script = 'source "%s/tools/wine-env.sh" >/dev/null; echo "$WINEPREFIX"; echo "$WINE"' % ROOT
    prefix, wine = subprocess.run(["bash", "-c", script], check=True, capture_output=True, text=True).stdout.split("\n")[:2]
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return prefix, wine, env


def reg_file(entries):
    lines = ["Windows Registry Editor Version 5.00", ""]
    for subkey, values in entries:
        lines.append("[%s\\%s]" % (UNINSTALL, subkey))
        for name, value in values.items():
            lines.append('"%s"="%s"' % (name, value.replace("\\", "\\\\").replace('"', '\\"')))
        lines.append("")
    return "\r\n".join(lines).encode("utf-16")   # with its byte-order mark, as regedit writes


def main():
    cli = sys.argv[1]
    prefix, wine, env = wine_environment()
    name = "H\u00f4st \u03a9 \u65e5\u672c Tool"
    entries = [
        (TAG + "-full", {"DisplayName": name, "Publisher": "Acme \"Q\"", "DisplayVersion": "2.1",
                         "InstallDate": "20240115",
                         "UninstallString": "\"C:\\windows\\system32\\notepad.exe\" /uninstall"}),
        (TAG + "-broken", {"DisplayName": "Host Broken Tool", "UninstallString": "C:\\quelmar-gone\\uninst.exe"}),
        (TAG + "-nameless", {"UninstallString": "x"}),
    ]
    work = os.path.join(prefix, "drive_c", "quelmar-tests")
    os.makedirs(work, exist_ok=True)
    seed = os.path.join(work, TAG + ".reg")
    with open(seed, "wb") as f:
        f.write(reg_file(entries))
    try:
        subprocess.run([wine, "reg", "import", "C:\\quelmar-tests\\%s.reg" % TAG], env=env, check=True,
                       stdin=subprocess.DEVNULL, capture_output=True)

        run = subprocess.run([WINE_RUN, cli, "list", "--json"], env=env, stdin=subprocess.DEVNULL, capture_output=True)
        check(run.returncode == 0, "list --json exits 0 (got %d)" % run.returncode)
        check(run.stderr.decode("utf-8", "replace").strip() == "", "list --json writes nothing to standard error")
        document = json.loads(run.stdout.decode("utf-8"))   # strict: invalid UTF-8 or JSON fails here
        listed = {p["subkey"]: p for p in document["programs"]}
        fields = ["name", "publisher", "version", "installDate", "source", "subkey", "uninstallCommand",
                  "correctlyInstalled", "installer"]
        for p in document["programs"]:
            check(list(p.keys()) == fields, "fields of %r are %s" % (p.get("subkey"), list(p.keys())))

        full = listed.get(TAG + "-full")
        check(full == {"name": name, "publisher": "Acme \"Q\"", "version": "2.1", "installDate": "20240115",
                       "source": "machine", "subkey": TAG + "-full",
                       "uninstallCommand": "\"C:\\windows\\system32\\notepad.exe\" /uninstall",
                       "correctlyInstalled": True, "installer": "other"}, "the full entry as seeded: %r" % (full,))
        broken = listed.get(TAG + "-broken")
        check(broken is not None and broken["correctlyInstalled"] is False and broken["publisher"] is None
              and broken["version"] is None and broken["installDate"] is None,
              "the broken entry is listed as not correctly installed, with nulls: %r" % (broken,))
        check(TAG + "-nameless" not in listed, "an entry without a name is not listed")

        bad = subprocess.run([WINE_RUN, cli, "list", "--bogus-\u03a9"], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True)
        check(bad.returncode == 2, "bad usage exits 2 (got %d)" % bad.returncode)
        check(bad.stdout == b"", "bad usage prints nothing on standard output")
        check("unknown option \"--bogus-\u03a9\" for list" in bad.stderr.decode("utf-8", "replace"),
              "the bad option, non-ASCII, is named on standard error: %r" % bad.stderr)
    finally:
        for subkey, _ in entries:
            subprocess.run([wine, "reg", "delete", "%s\\%s" % (UNINSTALL, subkey), "/f"], env=env,
                           stdin=subprocess.DEVNULL, capture_output=True)
        os.remove(seed)

    print("cli-list-json: %s" % ("%d checks failed" % len(failures) if failures else "every check passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
