#!/usr/bin/env bash
# Bellcast on a sample board, for a first look: builds the program, writes a
# sample board into a scratch folder, posts a few news items there with ADD and
# starts READ for the sysop (user 1) at the local console.
#
#   bash scripts/demo.sh            # the board is build/demo/board, made afresh each time
#   bash scripts/demo.sh FOLDER     # or a new board in FOLDER (never over an existing one)
#
# Installs cmake, make and g++ through apt-get when they are missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

missing=()
for p in cmake make g++; do
  command -v "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build="$root/build/demo"
echo "== Building Bellcast in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELLCAST_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
bellcast="$build/bellcast"

if [ $# -ge 1 ]; then
  board="$1"
else
  # The demo's own board, inside its build folder: a run starts it anew.
  board="$build/board"
  rm -rf "$board"
fi
mkdir -p "$board"
echo "== Sample board in $board"
# The sample board never replaces a file that is there: a folder given to the
# demo that already holds a board stops it here, with the files named.
if ! "$build/bellcast-mkboard" "$board" >/dev/null; then
  echo "== $board holds board files already: give the demo a new or empty folder" >&2
  exit 1
fi
cd "$board"

# News items as a sysop would write them: pipe colour codes (|00 to |23) and
# placeholders that are filled in for each reader.
printf '%s\r\n' \
  "|15Welcome back, |11[HANDLE]|15!" \
  "" \
  "|07This is call number |14[CALLS]|07 for you, and you have |14[TIMELEFT]|07 minutes left." \
  "|07Your real name on file is |10[NAME]|07; the board calls you |10[FIRST]|07." \
  "" \
  "|09The file areas were tidied up this week; new uploads are welcome." \
  >welcome.txt
printf '%s\r\n' \
  "|12The board will be down on Sunday from 02:00 to 04:00 for a disk upgrade." \
  "|07Mail posted before then is kept." \
  >outage.txt
printf '%s\r\n' \
  "|11Door games night|07 is every Friday: the high scores are posted on Saturday." \
  >games.txt

# The welcome item is shown at every logon (/E:y); the other two are new since
# the sample sysop's last call.
echo "== Posting three news items with ADD (log in $board/add.log)"
: >add.log
"$bellcast" ADD welcome.txt '/T:"Welcome to the Sample Board"' '/F:"The Sysop"' /E:y /A:y >>add.log 2>&1 || true
"$bellcast" ADD outage.txt /T:\"Sunday maintenance\" /K:14 /S:s10 >>add.log 2>&1 || true
"$bellcast" ADD games.txt '/T:"Door games night"' /D:3 >>add.log 2>&1 || true

if [ -s BELLCAST.IDX ] || [ -s Bellcast.IDX ]; then
  echo "== Afterwards, to go on in this board (see README.md):"
  echo "     export PATH=\"$build:\$PATH\"; cd \"$board\""
  echo "== Starting READ for the sysop at the local console (keys: Enter continues)"
  sleep 1
  exec "$bellcast" READ /N /#:1
fi
# A build whose ADD posts nothing yet: the command line help instead.
echo "== ADD posted nothing with this build (see $board/add.log); the syntax screen follows"
sleep 1
exec "$bellcast"
