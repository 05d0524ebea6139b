#!/usr/bin/env bash
# The day's Holter examination through the facade (create, load by key,
# update after a findings change; raw-file and database mode) on buffered
# file streams and, side by side, on unbuffered ones:
#
#   bench/holter/run_dateizugriff.sh [--ohne-strace]
#
# Both programs run plainly first: read and write calls of the process
# (/proc/self/io) and CPU seconds per step, and the label of what was
# stored and read, which must be the same for both. Then each runs under
# strace, which tells the calls on our own files from those of the
# in-process database engine (its database file, its lock and message
# files) by the file each call names, and counts lseek and fstat as
# "seeks"; strace slows the run, its CPU times are not used. Under strace
# it also counts, per step, how often a settings file (.reg, .ini) was
# replaced (renamed into place) and the syncs of those files and their
# folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ORVANO_BUILD_DIR:-$top/build}"
"$top/scripts/build" bench_holter_aufnahme bench_holter_dateizugriff \
  bench_holter_dateizugriff_ungepuffert
aufnahme="${ORVANO_LZEKG_TAG:-$build/bench/holter/tagesaufnahme.dat}"
export ORVANO_LZEKG_TAG="$aufnahme"
[ -s "$aufnahme.beats" ] || "$build/bench/holter/bench_holter_aufnahme" "$aufnahme"
aus="$(mktemp -d)"
trap 'rm -rf "$aus"' EXIT

for v in gepuffert ungepuffert; do
  programm="$build/bench/holter/bench_holter_dateizugriff"
  [ "$v" = ungepuffert ] && programm+="_ungepuffert"
  "$programm" --benchmark_format=json --benchmark_out="$aus/$v.json" >/dev/null
  if [ "${1:-}" != "--ohne-strace" ]; then
    strace -f -y -qq -s 0 --seccomp-bpf -o "$aus/$v.strace" \
      -e trace=read,write,pread64,pwrite64,readv,writev,preadv,pwritev,lseek,newfstatat,access,rename,renameat,renameat2,fsync,fdatasync \
      "$programm" >/dev/null
  fi
done

# Calls per step: a step runs from its access mark to the next mark. The
# first pass finds the settings folders: those of the settings files any
# call names; a sync of such a folder or of a file in it is a settings sync.
zaehlen() {
  awk '
    function einstellung(p) { return tolower(p) ~ /\.(reg|ini)$/ }
    function ordner(p) { sub(/\/[^\/]*$/, "", p); return p }
    NR == FNR {
      zeile = $0
      while (match(zeile, /[<"][^<>"]*[>"]/)) {
        p = substr(zeile, RSTART + 1, RLENGTH - 2); zeile = substr(zeile, RSTART + RLENGTH)
        if (einstellung(p)) ordnerliste[ordner(p)] = 1
      }
      next
    }
    /access\("\/bench-schritt\// {
      match($0, /bench-schritt\/[^"]*/); schritt = substr($0, RSTART + 14, RLENGTH - 14); next
    }
    schritt == "" || schritt == "ende" { next }
    match($0, /^[0-9]+ +[a-z0-9]+\(/) {
      aufruf = substr($0, RSTART, RLENGTH - 1); sub(/^[0-9]+ +/, "", aufruf)
      if (aufruf ~ /^rename/) {
        n = split($0, teile, "\"")
        if (einstellung(teile[n - 1])) n_[schritt " settings_replaces"]++
        next
      }
      pfad = ""
      if (match($0, /\(-?[0-9]+<[^>]*>/)) pfad = substr($0, RSTART, RLENGTH)
      if (aufruf ~ /sync/) {
        datei = pfad; sub(/^\(-?[0-9]+</, "", datei); sub(/>$/, "", datei)
        if (datei in ordnerliste || ordner(datei) in ordnerliste) n_[schritt " settings_syncs"]++
        next
      }
      wer = pfad ~ /\.fdb>|firebird|\/proc\/self\/io/ ? "engine" : "eigen"
      if (pfad ~ /\/proc\/self\/io/) next
      art = aufruf ~ /read/ ? "reads" : aufruf ~ /write/ ? "writes" : "seeks"
      n_[schritt " " wer "_" art]++
    }
    END { for (k in n_) print k, n_[k] }' "$1" "$1"
}
for v in gepuffert ungepuffert; do
  [ -f "$aus/$v.strace" ] && zaehlen "$aus/$v.strace" > "$aus/$v.calls"
done

python3 - "$aus" <<'PY'
import json, sys, os
aus = sys.argv[1]
def lade(v):
    d = json.load(open(os.path.join(aus, v + ".json")))
    return {b["name"].split("/")[1]: b for b in d["benchmarks"]}
def calls(v):
    p = os.path.join(aus, v + ".calls")
    c = {}
    if os.path.exists(p):
        for line in open(p):
            schritt, art, n = line.split()
            c[(schritt, art)] = int(n)
    return c
g, u = lade("gepuffert"), lade("ungepuffert")
cg, cu = calls("gepuffert"), calls("ungepuffert")
print("%-9s %-7s %-18s %14s %14s" % ("mode", "step", "", "buffered", "unbuffered"))
for modus in ("raw_file", "database"):
    for schritt in ("import", "store", "load", "update"):
        zeilen = [("reads (process)", schritt + "_reads"), ("writes (process)", schritt + "_writes"),
                  ("CPU s", schritt + "_cpu_s")]
        for titel, k in zeilen:
            fmt = "%14.3f" if k.endswith("cpu_s") else "%14.0f"
            print(("%-9s %-7s %-18s " + fmt + " " + fmt) % (modus, schritt, titel, g[modus][k], u[modus][k]))
        for wer, titel in (("eigen", "ours"), ("engine", "engine")):
            for art in ("reads", "writes", "seeks"):
                key = (modus + "/" + schritt, wer + "_" + art)
                if key in cg or key in cu:
                    print("%-9s %-7s %-18s %14d %14d" % (modus, schritt, titel + " " + art,
                                                         cg.get(key, 0), cu.get(key, 0)))
        if cg or cu:
            for art, titel in (("settings_replaces", "settings replaced"),
                               ("settings_syncs", "settings syncs")):
                key = (modus + "/" + schritt, art)
                print("%-9s %-7s %-18s %14d %14d" % (modus, schritt, titel,
                                                     cg.get(key, 0), cu.get(key, 0)))
gleich = True
for modus in ("raw_file", "database"):
    print(modus, "buffered:  ", g[modus].get("label", g[modus].get("error_message", "")))
    print(modus, "unbuffered:", u[modus].get("label", u[modus].get("error_message", "")))
    gleich = gleich and "label" in g[modus] and g[modus]["label"] == u[modus]["label"]
gleich = gleich and g["raw_file"]["label"] == g["database"]["label"]
print("stored and read the same, buffered and unbuffered, raw file and database:",
      "yes" if gleich else "NO")
sys.exit(0 if gleich else 1)
PY
