#!/usr/bin/env bash
# A real whole-registry backup of the test prefix, written by the program under Wine, read on the
# host by Info-ZIP's "unzip -t" and Python's zipfile: it holds exactly the seven root-key files,
# and both find every member intact.
#   registry-archive-check.sh path/to/test_backups.exe
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/wine-env.sh"
name=registry-archive-check-$$
host=$WINEPREFIX/drive_c/quelmar-tests/$name
trap 'rm -rf "$host"' EXIT
QUELMAR_REGISTRY_ARCHIVE_FOLDER="C:\\quelmar-tests\\$name" \
  "$root/tools/wine-run.sh" "$1" --gtest_filter=RegistryArchiveForTheHost.* --gtest_color=no
archives=("$host"/*.zip)
[ ${#archives[@]} = 1 ] && [ -f "${archives[0]}" ] || { echo "no archive in $host" >&2; exit 1; }
unzip -tq "${archives[0]}"
python3 - "${archives[0]}" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    assert bad is None, "zipfile: bad member %s" % bad
    names = sorted(z.namelist())
    expected = sorted(["hkcr.reg", "hkcu.reg", "hklm.reg", "hku.reg", "hkcc.reg", "hkpd.reg", "hkdd.reg"])
    assert names == expected, names
    for name in names:
        assert z.read(name).startswith(b"REGEDIT4\r\n"), name
    print("zipfile: %d members, %d bytes unpacked" % (len(names), sum(i.file_size for i in z.infolist())))
PY
