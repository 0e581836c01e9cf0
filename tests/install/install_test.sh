#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a sysop would with
# `cmake --install build --prefix PREFIX`, and checks what arrives there: the
# two programs (run from the prefix, in an empty folder and on a sample board),
# the manual pages (clean under mandoc -Tlint and man -l) and the examples.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/bellcast-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

for f in bin/bellcast bin/bellcast-mkboard share/man/man1/bellcast.1 share/man/man1/bellcast-mkboard.1 \
         share/doc/bellcast/README.md share/doc/bellcast/doors.txt share/doc/bellcast/inetd.conf \
         share/doc/bellcast/bellcast.socket share/doc/bellcast/bellcast@.service \
         share/doc/bellcast/crontab share/doc/bellcast/guest/DOOR32.SYS \
         share/doc/bellcast/bellcast-publish.path share/doc/bellcast/bellcast-publish.service; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/bellcast" ] && [ -x "$prefix/bin/bellcast-mkboard" ] || fail "the programs are not executable"

# --version and --help in an empty folder, without any board files.
empty=$work/empty
mkdir "$empty"
cd "$empty"
version=$(env -i PATH=/usr/bin:/bin ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} "$prefix/bin/bellcast" --version 2>&1) || fail "--version failed"
[ "$(printf '%s\n' "$version" | head -1)" = "bellcast (Bellcast for Linux) 1.21" ] || fail "--version said: $version"
help=$(env -i PATH=/usr/bin:/bin ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} "$prefix/bin/bellcast" --help 2>&1) || fail "--help failed"
printf '%s\n' "$help" | grep -q '^\* Syntax : BELLCAST \[mode\] \[option(s)\]$' || fail "--help said: $help"
printf '%s\n' "$help" | grep -q '^  PUBLISH <folder> ' || fail "--help does not describe PUBLISH: $help"
printf '%s\n' "$help" | LC_ALL=C grep -q '[^ -~]' && fail "--help without a locale is not ASCII"
[ -z "$(ls -A "$empty")" ] || fail "--version or --help wrote files: $(ls -A "$empty")"

# The installed programs make and read a sample board.
board=$work/board
"$prefix/bin/bellcast-mkboard" "$board" >/dev/null || fail "bellcast-mkboard failed"
# A second run over the same folder overwrites nothing unless forced.
users_before=$(md5sum <"$board/USERS.DAT")
if "$prefix/bin/bellcast-mkboard" "$board" >/dev/null 2>"$work/mkboard.err"; then
  fail "bellcast-mkboard wrote over an existing board"
fi
grep -q "$board/USERS.DAT exists" "$work/mkboard.err" || fail "the refusal names no file: $(cat "$work/mkboard.err")"
[ "$(md5sum <"$board/USERS.DAT")" = "$users_before" ] || fail "USERS.DAT changed"
"$prefix/bin/bellcast-mkboard" --force "$board" >/dev/null || fail "bellcast-mkboard --force failed"
cd "$board"
printf 'Installed and running.\r\n' >item.txt
BELLCAST_DELAY_SCALE=0 "$prefix/bin/bellcast" ADD item.txt '/T:"Installed"' </dev/null >add.out 2>add.err || fail "ADD failed: $(cat add.err)"
BELLCAST_DELAY_SCALE=0 "$prefix/bin/bellcast" OUTPUT news.txt /#:1 </dev/null >output.out 2>output.err || fail "OUTPUT failed: $(cat output.err)"
grep -q 'Installed and running.' NEWS.TXT || fail "the exported news lack the posted item"
grep -q 'bellcast\[[0-9]*\]: node 1: OUTPUT ended: closing message (exit code 0)$' output.err || fail "no end line on stderr: $(cat output.err)"

# The help and display files: installed in share/bellcast, written into the
# sample board, and found in the installed folder by a board that has none.
for f in BC-READ.HLP BC-PLIST.HLP BC-EDIT.HLP BC-ACS.HLP BC-INT.HLP RGPIPE.ANS RGPIPE.ASC; do
  [ -f "$prefix/share/bellcast/$f" ] || fail "share/bellcast/$f is not installed"
  cmp -s "$prefix/share/bellcast/$f" "$board/$f" || fail "the sample board's $f is not the installed one"
  rm "$board/$f"
done
# A caller on a pipe: the banner's pause, then "?" at the item's prompt bar,
# a key for the pause after the help, Enter for the next (no) item.
door_sys() {
  printf '%s\r\n' COM1: 38400 8 1 19200 Y Y Y Y "Samuel Sample" City 555 555 x 255 12 01/01/95 3600 60 GR 24 Y '' '' '' 1
  for _ in $(seq 27 52); do printf '\r\n'; done
}
door_sys >DOOR.SYS
printf 'Read me.\r\n' >help.txt
BELLCAST_DELAY_SCALE=0 "$prefix/bin/bellcast" ADD help.txt '/T:"Help"' /S:s10 /D:0 </dev/null >add.out 2>add.err || fail "ADD failed: $(cat add.err)"
read_with_help() {
  (sleep 1; printf ' '; sleep 1; printf '?'; sleep 1; printf ' '; sleep 1; printf '\r'; sleep 1) |
    BELLCAST_DELAY_SCALE=0 timeout 30 "$1" READ /I >read.out 2>read.err || fail "READ failed: $(cat read.err)"
}
read_with_help "$prefix/bin/bellcast"
grep -q 'Reading the news' read.out || fail "? at the reader showed no help from share/bellcast: $(cat -v read.out | tail -5)"
grep -q 'Display file bad or missing.' read.out && fail "the reader's help was reported missing"
# A program with nothing installed beside it says the file is missing.
mkdir -p "$work/lone/bin"
cp "$prefix/bin/bellcast" "$work/lone/bin/bellcast"
read_with_help "$work/lone/bin/bellcast"
grep -q 'Display file bad or missing.' read.out || fail "no missing-file notice without the installed files"

# The manual pages: mandoc's lint and man-db's renderer without a warning.
for page in "$prefix"/share/man/man1/bellcast.1 "$prefix"/share/man/man1/bellcast-mkboard.1; do
  lint=$(mandoc -Tlint "$page" 2>&1) || fail "mandoc -Tlint: $lint"
  [ -z "$lint" ] || fail "mandoc -Tlint: $lint"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
  [ -z "$warnings" ] || fail "man -l warns on $page: $warnings"
done
MANPATH=$prefix/share/man man -w bellcast >/dev/null || fail "man does not find bellcast(1) under the prefix"

# The uninstall (what `cmake --build BUILD --target uninstall` runs) removes
# every installed file and Bellcast's own folders, and nothing else: a file of
# the prefix that was not installed stays, and so does its folder. Twice is fine.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
printf 'not ours\n' >"$prefix/bin/not-ours"
cmake -DMANIFEST="$build/install_manifest.txt" -P "$source_dir/cmake/uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstall failed"; }
left=$(cd "$prefix" && find . -type f | sort)
[ "$left" = "./bin/not-ours" ] || fail "the uninstall left: $left"
for d in share/doc/bellcast share/bellcast; do
  [ ! -e "$prefix/$d" ] || fail "the uninstall left the folder $d"
done
[ -d "$prefix/share/man/man1" ] || fail "the uninstall removed a folder that is not Bellcast's"
cmake -DMANIFEST="$build/install_manifest.txt" -P "$source_dir/cmake/uninstall.cmake" >"$work/uninstall2.log" 2>&1 ||
  { cat "$work/uninstall2.log"; fail "a second uninstall failed"; }
grep -q "Already gone: $prefix/bin/bellcast$" "$work/uninstall2.log" || fail "the second uninstall said: $(cat "$work/uninstall2.log")"
echo "install test: ok"
