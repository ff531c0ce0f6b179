#!/usr/bin/env bash
# Installs the Debian packages the build, the run and the tests need; installs only what is missing.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix   # cross compiler, POSIX thread model (std::thread)
  binutils-mingw-w64-x86-64    # windres, objdump
  libz-mingw-w64-dev           # zlib for the ZIP archives
  zlib1g-dev                   # the host's zlib, for the native build of the ZIP code
  zip unzip python3            # other ZIP tools, for the interoperability test and benchmark
  wine wine64                  # runs and tests the .exe
  xvfb xauth x11-utils         # a private X display for windows and screenshots; xwininfo
  imagemagick                  # screenshots (import)
  cmake ninja-build            # build
  googletest                   # its source under /usr/src/googletest, built with the cross compiler
  nsis                         # makensis: the installer (amd64-unicode stubs included)
  wixl                         # a Windows Installer package for the tests of the uninstall
  fp-utils                     # chmcmd: compiles the help file Quelmar.chm
  libchm-bin                   # enum_chmLib, extract_chmLib: the help file's test
  clang                        # native fuzz targets (libFuzzer, ASan, UBSan)
  openssl osslsigncode         # test certificates and the signed installers of the update tests
  g++
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# libFuzzer's runtime comes with clang's own runtime package on Debian.
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  v=$(clang --version 2>/dev/null | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -1)
  missing+=("libclang-rt-${v:-14}-dev")
fi

# npm fetches the Inno Setup compiler; a Node.js that brings its own npm is kept.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# 32-bit Wine runs the 32-bit setups and uninstallers of the tests. It is an i386 package (dpkg
# must know the architecture first) of about 900 MB with its libraries, and some kernels run no
# 32-bit program at all: where it cannot be installed, or the disk is short, the rest is built and
# tested and the cases of 32-bit setups are skipped.
if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  free_kb=$(df --output=avail -k / | tail -1)
  added=0
  if [ "$free_kb" -lt 3000000 ]; then
    echo "setup.sh: less than 3 GB free; 32-bit Wine is not installed and 32-bit setups are not tested" >&2
  elif ! { dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386 && added=1; }; } ||
       ! apt-get update -qq || ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine32:i386; then
    echo "setup.sh: 32-bit Wine could not be installed; 32-bit setups are not tested" >&2
    # An architecture whose package lists cannot be had would fail every later update.
    if [ "$added" = 1 ]; then dpkg --remove-architecture i386 2>/dev/null || true; fi
  fi
fi
