#!/usr/bin/env bash
# Runs the table benchmark and the SQLite benchmark at 100,000 and 1,000,000 entries and prints
# each measure against its goal. Usage: bench/run.sh [BIN_DIR] [SIZES...]
#   BIN_DIR defaults to build/bin (build first: cmake --build build); SIZES to "100000 1000000".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/bin}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
for p in tables_bench sqlite_bench homebooks; do
  [ -x "$bin/$p" ] || { echo "run.sh: $bin/$p missing; build first" >&2; exit 1; }
done
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for n in "${sizes[@]}"; do
  echo "== $n entries"
  "$bin/tables_bench" "$n" | tee -a "$results"
  "$bin/sqlite_bench" "$n" | tee -a "$results"
done
echo
echo "== goals"
awk -v sizes="${sizes[*]}" '
  /^engine=/ {
    for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    key = v["engine"] "," v["phase"] "," v["n"]
    secs[key] = v["seconds"]; perop[key] = v["per_op_us"]; mem[key] = v["peak_rss_anon_kib"]
  }
  function verdict(ok) { return ok ? "ok" : "MISSED" }
  function ratio(phase, n, goal,   t, s, r) {
    t = secs["tables," phase "," n]; s = secs["sqlite," phase "," n]
    if (t == "" || s == "" || s + 0 == 0) return
    r = t / s
    printf "%-8s n=%-8s tables %8.3f s  sqlite %8.3f s  ratio %.3f  goal <= %.1f  %s\n",
           phase, n, t, s, r, goal, verdict(r <= goal)
  }
  function memory(phase, n, limit_mib,   k) {
    k = mem["tables," phase "," n]
    if (k == "") return
    printf "memory   %-8s n=%-8s peak private %6.1f MiB  goal < %d MiB  %s\n",
           phase, n, k / 1024, limit_mib, verdict(k / 1024 < limit_mib)
  }
  END {
    m = split(sizes, ns, " ")
    for (i = 1; i <= m; i++) {
      n = ns[i]
      ratio("append", n, 0.4); ratio("reindex", n, 0.7); ratio("walk", n, 0.2); ratio("seek", n, 0.5)
      memory("append", n, 16); memory("reindex", n, 32); memory("walk", n, 16); memory("seek", n, 16)
    }
    if (m >= 2) {
      a = perop["tables,append," ns[1]]; b = perop["tables,append," ns[m]]
      if (a + 0 > 0)
        printf "append cost per entry: %.3f us at %s, %.3f us at %s, ratio %.2f  goal <= 1.5  %s\n",
               a, ns[1], b, ns[m], b / a, verdict(b / a <= 1.5)
    }
  }' "$results"
