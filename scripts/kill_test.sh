#!/usr/bin/env bash
# Pulls the plug on the game: starts the optimised build headless, SIGKILLs it at a random moment of its
# run and checks that the saved preferences survived.
#   Odd kills hit a first run: a fresh data folder, a plain start (--headless --frames 2000). After the
#     kill the store must pass PRAGMA integrity_check, and the next plain start, left to finish, must end
#     with every key a clean first run writes, holding the value a clean first run gives it.
#   Even kills hit a race (--scene Track_0N --mode Arcade --autopilot --until race-finished) on a data
#     folder of the worker's own that holds a completed first run and three marker keys rewritten before
#     every race. The key/value table is read before the start; after the kill the store must pass the
#     integrity check and still hold every key read before, each with its old value, except the keys a
#     race or a result page may legitimately rewrite (they must only still be there).
# The delay is uniform within the run's typical duration, measured once at the start (one first run
# and one race per track). Prints each failure, then a summary: kills, failures, wall time.
#   scripts/kill_test.sh [KILLS] [JOBS]   (defaults: 100 kills, half the cores)
#   VEXO=path/to/vexo    another build of the game (default build/apps/vexo)
#   KILL_SEED=N          seed of the random delays and tracks (default: the time)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
bin=${VEXO:-./build/apps/vexo}
[ -x "$bin" ] || { echo "build the game first: cmake --build build --target vexo (or set VEXO)" >&2; exit 1; }
kills=${1:-100}
cores=$(nproc)
jobs=${2:-$(((cores + 1) / 2))}
tracks=$(sed -n 's/.*"name": *"\(Track_[0-9A-Za-z_]*\)".*/\1/p' content/project.json)
# shellcheck disable=SC2086  # tracks is a list of words
exec python3 - "$(realpath "$bin")" "$kills" "$jobs" "${KILL_SEED:-$(date +%s)}" $tracks <<'PY'
import os, random, re, shutil, signal, sqlite3, subprocess, sys, tempfile, threading, time

vexo, kills, jobs, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
tracks = sys.argv[5:]
work = tempfile.mkdtemp(prefix="kill_test.")
STORE = "prefs.sqlite"
FIRST_RUN = ["--headless", "--frames", "2000", "--log-level", "error"]
# Keys a race, or a result page reached before the kill, may rewrite; they must only not vanish.
MAY_CHANGE = re.compile(r"^(WeAreOnTrack|CurrentScore|Which_GameMode|TotalCoins|LastTableLoaded|HowManyPlayers"
                        r"|DifficultyChoise|LastTimeTrialPlayer|chamionnshipState|GlobalVolume|Track_\w+_(Lead|Lock)"
                        r"|PlayerUnlockStatus\d+|UnlockLevelStatus\d+|Player_\d+_\w+)$")
MARKERS = {"KillTest_Int": "int", "KillTest_Float": "float", "KillTest_Text": "string"}


def race_args(track):
    return ["--headless", "--scene", track, "--mode", "Arcade", "--autopilot", "--until", "race-finished",
            "--log-level", "error"]


def run(args, data):
    return subprocess.run([vexo, *args, "--data-dir", data], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def read_store(data):
    """The key/value table, or None when no store was written yet. Opening it recovers a hot WAL
    exactly as the game's next start would."""
    path = os.path.join(data, STORE)
    if not os.path.exists(path):
        return None
    db = sqlite3.connect(path)
    try:
        return {k: (t, v) for k, t, v in db.execute("SELECT key, type, value FROM prefs")}
    finally:
        db.close()


def integrity(data):
    path = os.path.join(data, STORE)
    if not os.path.exists(path):
        return "ok"
    try:
        db = sqlite3.connect(path)
        try:
            rows = db.execute("PRAGMA integrity_check").fetchall()
        finally:
            db.close()
        return "ok" if rows == [("ok",)] else "; ".join(str(r[0]) for r in rows)
    except sqlite3.Error as e:
        return f"cannot open: {e}"


def write_markers(data, rng):
    db = sqlite3.connect(os.path.join(data, STORE))
    with db:
        values = {"KillTest_Int": rng.randrange(1 << 30), "KillTest_Float": rng.random() * 1000,
                  "KillTest_Text": "mark-%08x" % rng.randrange(1 << 32)}
        for k, v in values.items():
            db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", (k, MARKERS[k], v))
    db.close()


def timed(args, data):
    start = time.monotonic()
    rc = run(args, data)
    return time.monotonic() - start, rc


def kill_during(args, data, delay):
    """Starts the game, SIGKILLs it after `delay` s; True when the kill landed before it ended."""
    p = subprocess.Popen([vexo, *args, "--data-dir", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        p.wait(timeout=delay)
        return False
    except subprocess.TimeoutExpired:
        p.send_signal(signal.SIGKILL)
        p.wait()
        return True


# The reference: what a clean first run stores, and how long each kind of run takes.
ref_dir = os.path.join(work, "reference")
first_time, rc = timed(FIRST_RUN, ref_dir)
reference = read_store(ref_dir)
if rc != 0 or not reference:
    sys.exit(f"kill test: a clean first run failed (exit code {rc}, store {'empty' if reference == {} else 'missing'})")
race_time = {}
for t in tracks:
    d = os.path.join(work, "measure-" + t)
    shutil.copytree(ref_dir, d)
    race_time[t], rc = timed(race_args(t), d)
    if rc != 0:
        sys.exit(f"kill test: a race on {t} failed without a kill (exit code {rc})")
print(f"kill test: first run {first_time:.2f} s, races " +
      ", ".join(f"{t} {s:.2f} s" for t, s in race_time.items()) + f"; {kills} kills, {jobs} at a time, seed {seed}",
      flush=True)

lock = threading.Lock()
stats = {"first": 0, "race": 0, "landed": 0, "integrity": 0, "lost": 0, "first_run_check": 0}
failures = []
next_kill = [0]


def fail(kind, text):
    with lock:
        stats[kind] += 1
        failures.append(text)
        print(text, flush=True)


def first_run_kill(i, rng):
    data = os.path.join(work, f"first-{i}")
    delay = rng.uniform(0, first_time)
    landed = kill_during(FIRST_RUN, data, delay)
    where = f"kill {i} (first run, SIGKILL after {delay:.3f} s{'' if landed else ', ended before'})"
    check = integrity(data)
    if check != "ok":
        fail("integrity", f"{where}: integrity_check: {check}")
        return landed
    rc = run(FIRST_RUN, data)
    after = read_store(data) or {}
    missing = sorted(k for k in reference if k not in after)
    wrong = sorted(k for k in reference if k in after and after[k] != reference[k])
    if rc != 0 or missing or wrong:
        fail("first_run_check", f"{where}: the next plain start (exit code {rc}) left {len(missing)} first-run keys "
             f"missing {missing[:8]}{'...' if len(missing) > 8 else ''} and {len(wrong)} with another value "
             f"{wrong[:8]}{'...' if len(wrong) > 8 else ''}")
    shutil.rmtree(data, ignore_errors=True)
    return landed


def race_kill(i, rng, data):
    track = rng.choice(tracks)
    delay = rng.uniform(0, race_time[track])
    write_markers(data, rng)
    before = read_store(data)
    landed = kill_during(race_args(track), data, delay)
    where = f"kill {i} ({track} race, SIGKILL after {delay:.3f} s{'' if landed else ', ended before'})"
    check = integrity(data)
    if check != "ok":
        fail("integrity", f"{where}: integrity_check: {check}")
        return landed, False
    after = read_store(data) or {}
    lost = sorted(k for k in before if k not in after)
    changed = sorted(k for k in before if k in after and not MAY_CHANGE.match(k) and after[k] != before[k])
    if lost or changed:
        fail("lost", f"{where}: {len(lost)} keys gone {lost[:8]}, {len(changed)} values changed "
             + ", ".join(f"{k}: {before[k][1]!r} -> {after[k][1]!r}" for k in changed[:5]))
        return landed, False
    return landed, True


def worker(w):
    rng = random.Random(seed * 1000 + w)
    data = None
    while True:
        with lock:
            i = next_kill[0]
            if i >= kills:
                break
            next_kill[0] += 1
        if i % 2 == 0:
            landed = first_run_kill(i + 1, rng)
            kind = "first"
        else:
            if data is None:  # a worker's race folder; a fresh copy of the reference after a failure
                data = os.path.join(work, f"races-{w}")
                shutil.rmtree(data, ignore_errors=True)
                shutil.copytree(ref_dir, data)
            landed, healthy = race_kill(i + 1, rng, data)
            if not healthy:
                data = None
            kind = "race"
        with lock:
            stats[kind] += 1
            stats["landed"] += landed


start = time.monotonic()
threads = [threading.Thread(target=worker, args=(w,)) for w in range(jobs)]
for t in threads:
    t.start()
for t in threads:
    t.join()
wall = time.monotonic() - start
shutil.rmtree(work, ignore_errors=True)
total = stats["first"] + stats["race"]
print(f"kill test: {total} kills ({stats['first']} first runs, {stats['race']} races; {stats['landed']} landed "
      f"before the run ended), {stats['integrity']} failed the integrity check, {stats['lost']} lost or changed "
      f"stored values, {stats['first_run_check']} failed the first-run check; wall time {wall:.0f} s, seed {seed}")
sys.exit(1 if failures else 0)
PY
