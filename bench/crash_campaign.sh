#!/usr/bin/env bash
# bench/crash_campaign.sh [BIN_DIR]   (default build/bin; run by hand, not by the tests)
#
# A reliability campaign over the books' write paths, run the way an outside tester would run
# it, with the build's homebooks and the tests' helper test_open_books (which opens a program's
# books through the table layer as the program's start-up does, with the tables' locks, and
# prints what it reports):
#
#   import kills    homebooks import of 20,000 or 200,000 lines into demo books of accounts or
#                   cashbook, killed with SIGKILL at a random moment of its run; then the books
#                   are opened (by the program's start-up, or by homebooks check first), checked,
#                   and read by a report of the program
#   init kills      homebooks init --entries 200000 killed with SIGKILL at a random moment, a file
#                   the tool did not make lying beside; then init is run again
#   full disk       imports on a small tmpfs (made when the script runs as root and may mount)
#   size limit      imports under a file-size limit (ulimit -f)
#   damaged files   the kinds that were once silently cut or called consistent: a record counted
#                   out, a field's length changed with the record length to match, a numeric
#                   field stored as a float (F), an index's keys per block that do not follow
#                   from its key length, numeric fields holding "nan", "inf" and the like
#
# Figures printed at the end (the goal of each is 0): books a program cannot open afterwards,
# records lost (a record that was there before missing or changed, or an import neither whole
# nor absent), books check does not find consistent after the recovery, files init did not make
# that were touched, damaged files cut without a word, damaged files cut at all, and damaged files
# check called consistent.
#
# IMPORT_KILLS (default 120, half for each program), INIT_KILLS (default 60), SEED (the random
# moments; default the time) and KEEP=1 (keep the work folder) change the run.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$here/build/bin}" && pwd)"
hb="$bin/homebooks"
open_books="$bin/test_open_books"
for program in "$hb" "$open_books"; do
  [ -x "$program" ] || { echo "crash_campaign: $program is missing (build first)" >&2; exit 1; }
done
import_kills="${IMPORT_KILLS:-120}"
init_kills="${INIT_KILLS:-60}"
RANDOM="${SEED:-$(date +%s)}"
work="$(mktemp -d "${TMPDIR:-/tmp}/crash_campaign.XXXXXX")"
cleanup() {
  mountpoint -q "$work/full" 2>/dev/null && umount "$work/full"
  [ "${KEEP:-}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

declare -A import_time=()
unopenable=0 lost=0 inconsistent=0 touched=0 silent_cuts=0 cuts=0 consistent_damage=0
import_runs=0 taken_back=0 imports_whole=0 init_runs=0 init_completed=0 init_whole=0
disk_runs=0 limit_runs=0 damage_runs=0
problems="$work/problems.txt"
: >"$problems"

note() { echo "$*" >>"$problems"; }

entries_of() { [ "$1" = accounts ] && echo HOMEACC2 || echo HOMECB; }

# A statement of N lines, every one new to the demo books.
make_statement() {
  python3 - "$1" "$2" <<'EOF'
import sys
lines, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as f:
    for i in range(lines):
        f.write("%02d/%02d/2023,Campaign %d,-%d.%02d\n" % (i % 28 + 1, i % 12 + 1, i, i % 500, i % 100))
EOF
}
make_statement 20000 "$work/small.csv"
make_statement 200000 "$work/large.csv"
printf 'date=1 format=DD/MM/YYYY description=2 amount=3\nsuspense 99\n' >"$work/bank.rules"

# A random number of microseconds below $1.
random_below() { echo $(( (RANDOM * 32768 + RANDOM) % $1 )); }
sleep_us() { sleep "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))"; }

# Runs a command in the background and kills it with SIGKILL after a random time below $1
# microseconds.
kill_at_random() {
  local limit="$1"
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep_us "$(random_below "$limit")"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The books of the current folder a program's start-up and its trial balance can read: 0, or 1
# with what went wrong noted.
program_opens() {
  local program="$1" what="$2" out
  out="$("$hb" report "$program" trial-balance 2>&1 >/dev/null)"
  local code=$?
  if [ $code -ne 0 ] || [ -n "$out" ]; then
    note "$what: the $program books do not open: exit $code: $out"
    return 1
  fi
  return 0
}

books_consistent() {
  local what="$1" out
  out="$("$hb" check 2>/dev/null)" && return 0
  note "$what: check: $out"
  return 1
}

# The entries as CSV, in record order.
entries_csv() { "$hb" export "$(entries_of "$1")" 2>/dev/null; }

# Whether the entries now are those before (the first lines of now) plus none or all of the
# import's lines.
entries_kept() {
  local before="$1" now="$2" added="$3"
  local b n
  b=$(wc -l <"$before")
  n=$(wc -l <"$now")
  head -n "$b" "$now" | cmp -s - "$before" || return 1
  [ "$n" -eq "$b" ] || [ "$n" -eq $((b + added)) ]
}

echo "crash_campaign: work folder $work, seed ${SEED:-time}"

# --- import kills -----------------------------------------------------------------------------
for ((run = 0; run < import_kills; ++run)); do
  program=$([ $((run % 2)) -eq 0 ] && echo accounts || echo cashbook)
  statement=$([ $((run % 4)) -lt 2 ] && echo "$work/large.csv" || echo "$work/small.csv")
  lines=$(wc -l <"$statement")
  dir="$work/import"
  rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
  "$hb" init "$program" --demo >/dev/null || exit 1
  entries_csv "$program" >"$work/before.csv"
  # The longest a whole import takes here, measured once per program and size.
  key="${program}_$(basename "$statement" .csv)"
  if [ -z "${import_time[$key]:-}" ]; then
    start=$(date +%s%N)
    "$hb" import "$program" --book 1 "$statement" --rules "$work/bank.rules" >/dev/null 2>&1
    import_time[$key]=$(( ($(date +%s%N) - start) / 1000 ))
    rm -f ./*.DBF ./*.NDX && "$hb" init "$program" --demo >/dev/null
  fi
  kill_at_random $((import_time[$key] * 12 / 10 + 1)) \
    "$hb" import "$program" --book 1 "$statement" --rules "$work/bank.rules"
  import_runs=$((import_runs + 1))
  what="import kill $run ($program, $lines lines)"
  # Half the time the program opens the books first, half the time homebooks does.
  if [ $((run % 3)) -eq 0 ]; then
    said="$("$hb" check 2>&1 >/dev/null)"
  else
    said="$("$open_books" "$program")"
  fi
  case "$said" in *"an import cut short was taken back"*) taken_back=$((taken_back + 1)) ;; esac
  program_opens "$program" "$what" || unopenable=$((unopenable + 1))
  books_consistent "$what" || inconsistent=$((inconsistent + 1))
  entries_csv "$program" >"$work/now.csv"
  if entries_kept "$work/before.csv" "$work/now.csv" "$lines"; then
    [ "$(wc -l <"$work/now.csv")" -gt "$(wc -l <"$work/before.csv")" ] && imports_whole=$((imports_whole + 1))
  else
    lost=$((lost + 1))
    note "$what: entries neither as before nor with the whole import"
  fi
done

# --- init kills -------------------------------------------------------------------------------
start=$(date +%s%N)
mkdir -p "$work/time" && (cd "$work/time" && "$hb" init accounts --entries 200000 >/dev/null)
init_time=$(( ($(date +%s%N) - start) / 1000 ))
for ((run = 0; run < init_kills; ++run)); do
  program=$([ $((run % 2)) -eq 0 ] && echo accounts || echo cashbook)
  dir="$work/init"
  rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
  echo "the user's own notes" >NOTES.TXT
  kill_at_random $((init_time * 12 / 10 + 1)) "$hb" init "$program" --entries 200000
  init_runs=$((init_runs + 1))
  what="init kill $run ($program)"
  out="$("$hb" init "$program" --entries 200000 2>&1)"
  if [ $? -ne 0 ]; then
    # The killed init had run through (every file in place, its journal gone): the set is
    # complete, and the next init refuses it.
    if [[ "$out" == *"already exists"* ]] && "$hb" check >/dev/null 2>&1; then
      init_whole=$((init_whole + 1))
    else
      unopenable=$((unopenable + 1))
      note "$what: the next init failed: $out"
      continue
    fi
  fi
  case "$out" in *"cut short was completed"*) init_completed=$((init_completed + 1)) ;; esac
  [ "$(cat NOTES.TXT)" = "the user's own notes" ] || { touched=$((touched + 1)); note "$what: NOTES.TXT touched"; }
  program_opens "$program" "$what" || unopenable=$((unopenable + 1))
  books_consistent "$what" || inconsistent=$((inconsistent + 1))
done

# --- a full disk and a file-size limit --------------------------------------------------------
# One refused import (under a file-size limit of $3 KiB when given): nothing added, the books
# open and consistent.
refused_import() {
  local program="$1" what="$2" limit="${3:-unlimited}" out code
  entries_csv "$program" >"$work/before.csv"
  out="$( (ulimit -f "$limit"; "$hb" import "$program" --book 1 "$work/large.csv" \
    --rules "$work/bank.rules") 2>&1 >/dev/null)"
  code=$?
  if [ $code -eq 0 ]; then
    note "$what: the import ran through (the disk had room)"
    return
  fi
  case "$out" in *"nothing imported"*) ;; *) note "$what: no \"nothing imported\": $out" ;; esac
  program_opens "$program" "$what" || unopenable=$((unopenable + 1))
  books_consistent "$what" || inconsistent=$((inconsistent + 1))
  entries_csv "$program" >"$work/now.csv"
  cmp -s "$work/before.csv" "$work/now.csv" || { lost=$((lost + 1)); note "$what: the entries changed"; }
}

mkdir -p "$work/full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=4m tmpfs "$work/full" 2>/dev/null; then
  for program in accounts cashbook; do
    for fill_kb in 0 512 1024 1536 2048 2560 3072; do
      cd "$work/full" && rm -rf ./* && "$hb" init "$program" --demo >/dev/null || exit 1
      # Leave the books only so much room.
      [ "$fill_kb" -gt 0 ] && dd if=/dev/zero of=filler bs=1024 count="$fill_kb" 2>/dev/null
      disk_runs=$((disk_runs + 1))
      refused_import "$program" "full disk ($program, ${fill_kb} KiB taken)"
    done
  done
  cd "$work" && umount "$work/full"
else
  echo "crash_campaign: no tmpfs could be mounted (not root?): the full-disk runs are skipped"
fi
for program in accounts cashbook; do
  for limit_kb in 40 200 600 1000 2000 4000 8000; do
    dir="$work/limit"
    rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
    "$hb" init "$program" --demo >/dev/null || exit 1
    limit_runs=$((limit_runs + 1))
    refused_import "$program" "file-size limit ($program, $limit_kb KiB)" "$limit_kb"
  done
done

# --- damaged files ----------------------------------------------------------------------------
# Each damage: a Python statement on `b` (the bytearray of the file) and its file.
damages() {
  cat <<'EOF'
accounts HOME33.DBF count_lowered
accounts HOMEACC2.DBF count_lowered
cashbook HOME3.DBF count_lowered
cashbook HOMECB.DBF count_lowered
accounts HOMEACC2.DBF length:2:1
accounts HOMEACC2.DBF length:4:14
accounts HOME30.DBF length:2:1
accounts HOME33.DBF length:1:14
cashbook HOMECB.DBF length:4:14
cashbook HOMECB.DBF length:7:1
cashbook HOME1.DBF length:2:1
cashbook HOME3.DBF length:1:14
accounts HOMEACC2.DBF float:2
accounts HOMEACC2.DBF float:5
accounts HOMEACC2.DBF float:6
accounts HOME30.DBF float:9
accounts HOME33.DBF float:6
cashbook HOMECB.DBF float:5
cashbook HOME1.DBF float:1
cashbook HOME3.DBF float:2
accounts HOM31.NDX keys:2
accounts HOM31.NDX keys:3
cashbook HOM1.NDX keys:2
cashbook HOM1.NDX keys:3
accounts HOM36.NDX keysbit:0
accounts HOM36.NDX keysbit:1
accounts HOM36.NDX keysbit:3
accounts HOM36.NDX keysbit:5
accounts HOM36.NDX keysbit:8
accounts HOMEACC2.DBF text:6:     nan
accounts HOMEACC2.DBF text:5:    -inf
accounts HOMEACC2.DBF text:6:   1e+05
accounts HOMEACC2.DBF text:5:  1 2.00
accounts HOMEACC2.DBF text:2:nan
cashbook HOMECB.DBF text:6:     nan
cashbook HOMECB.DBF text:5:   1.5E2
cashbook HOMECB.DBF text:7:1e
EOF
}

damage_file() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys
path, kind = sys.argv[1], sys.argv[2]
b = bytearray(open(path, "rb").read())
parts = kind.split(":")
if parts[0] == "count_lowered":
    struct.pack_into("<I", b, 4, struct.unpack_from("<I", b, 4)[0] - 1)
elif parts[0] == "length":
    field, length = int(parts[1]), int(parts[2])
    d = 32 * field
    shorter = b[d + 16] - length
    b[d + 16] = length
    struct.pack_into("<H", b, 10, struct.unpack_from("<H", b, 10)[0] - shorter)
elif parts[0] == "float":
    b[32 * int(parts[1]) + 11] = ord("F")
elif parts[0] == "keys":
    struct.pack_into("<H", b, 14, int(parts[1]))
elif parts[0] == "keysbit":
    struct.pack_into("<H", b, 14, struct.unpack_from("<H", b, 14)[0] ^ (1 << int(parts[1])))
elif parts[0] == "text":
    field, text = int(parts[1]), parts[2]
    header = struct.unpack_from("<H", b, 8)[0]
    offset = 1 + sum(b[32 * f + 16] for f in range(1, field))
    at = header + 2 * struct.unpack_from("<H", b, 10)[0] + offset  # the third record
    b[at:at + len(text)] = text.encode()
open(path, "wb").write(b)
EOF
}

while read -r program file kind; do
  dir="$work/damage"
  rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
  "$hb" init "$program" --demo >/dev/null || exit 1
  damage_file "$file" "$kind"
  damage_runs=$((damage_runs + 1))
  what="damage $file $kind"
  if "$hb" check >/dev/null 2>&1; then
    consistent_damage=$((consistent_damage + 1))
    note "$what: check says consistent"
  fi
  for f in *.DBF; do stat -c '%n %s' "$f"; done >"$work/sizes_before"
  said="$("$open_books" "$program")"
  for f in *.DBF; do stat -c '%n %s' "$f"; done >"$work/sizes_after"
  while read -r name size; do
    after=$(awk -v n="$name" '$1 == n {print $2}' "$work/sizes_after")
    if [ "$after" -lt "$size" ]; then
      cuts=$((cuts + 1))
      note "$what: $name cut from $size to $after bytes: $said"
      case "$said" in *"$name"*) ;; *) silent_cuts=$((silent_cuts + 1)) ;; esac
    fi
  done <"$work/sizes_before"
  case "$kind" in
    text:*)
      # The program's reports read such a text as 0: no asterisks in the totals, exit 0.
      out="$("$hb" report "$program" trial-balance 2>&1)"
      if [ $? -ne 0 ] || [[ "$out" == *"****"* ]]; then
        note "$what: the trial balance: $out"
        unopenable=$((unopenable + 1))
      fi
      ;;
  esac
done < <(damages)

cat <<EOF
crash_campaign: $import_runs import kills ($taken_back batches taken back with the line, $imports_whole
  imports whole before the kill), $init_runs init kills ($init_completed sets completed from
  their journal, $init_whole whole before the kill), $disk_runs imports on a full disk,
  $limit_runs under a file-size limit, $damage_runs damaged files
books a program cannot open afterwards: $unopenable
records lost: $lost
books not consistent after the recovery: $inconsistent
files init did not make that were touched: $touched
damaged files cut without a word: $silent_cuts (cut at all: $cuts)
damaged files check called consistent: $consistent_damage
EOF
if [ -s "$problems" ]; then
  echo "problems:"
  cat "$problems"
  exit 1
fi
exit 0
