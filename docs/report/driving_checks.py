#!/usr/bin/env python3
"""Races seeded Arcade races (the autopilot drives player 1's car, unhandicapped) and prints the
driving figures that `vexo report` does not sum up: the computer cars against the autopilot per
difficulty, car-to-car contacts per race, the longest backward roll and respawns per car-lap.

    python3 docs/report/driving_checks.py --vexo build/apps/vexo [--races 30] [--tracks Track_01 ...]
        [--difficulties 0 1 2] [--jobs 4] [--content content]

Contacts per race: contacts begun with another car, summed over the computer-driven cars (the
autopilot counts as one) and halved, as each contact is seen by both cars.
"""
import argparse, json, os, statistics, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

NAMES = {0: 'Easy', 1: 'Medium', 2: 'Expert'}


def race(vexo, content, track, difficulty, seed, work):
    d = os.path.join(work, '%s-%d-%d' % (track, difficulty, seed))
    os.makedirs(os.path.join(d, 'data'), exist_ok=True)
    out = os.path.join(d, 'results.json')
    cmd = [vexo, '--headless', '--scene', track, '--mode', 'Arcade', '--players', '1', '--autopilot', '--until',
           'all-finished', '--seed', str(seed), '--difficulty', str(difficulty), '--frames', '200000',
           '--data-dir', os.path.join(d, 'data'), '--log-level', 'error', '--results-json', out]
    if content:
        cmd += ['--content', content]
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    try:
        return track, difficulty, seed, json.load(open(out))['cars']
    except (OSError, ValueError, KeyError):
        return track, difficulty, seed, None


def quartiles(values):
    values = sorted(values)
    if not values:
        return None
    def q(p):
        at = p * (len(values) - 1)
        lo = int(at)
        hi = min(lo + 1, len(values) - 1)
        return values[lo] + (values[hi] - values[lo]) * (at - lo)
    return q(0.25), q(0.5), q(0.75)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--vexo', required=True)
    ap.add_argument('--content', default='')
    ap.add_argument('--races', type=int, default=30)
    ap.add_argument('--tracks', nargs='*', default=['Track_0%d' % i for i in range(1, 7)])
    ap.add_argument('--difficulties', nargs='*', type=int, default=[0, 1, 2])
    ap.add_argument('--jobs', type=int, default=4)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix='vexo-driving-')
    jobs = [(t, d, s) for t in a.tracks for d in a.difficulties for s in range(1, a.races + 1)]
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda j: race(a.vexo, a.content, j[0], j[1], j[2], work), jobs))

    print('| track | difficulty | computer median (Q1-Q3) | autopilot median | computer/autopilot | '
          'autopilot wins | contacts/race | longest roll back | respawns/car-lap | not finished |')
    print('|---|---|---|---:|---:|---:|---:|---:|---:|---:|')
    for t in a.tracks:
        for d in a.difficulties:
            rows = [r for r in results if r[0] == t and r[1] == d]
            comp, auto, wins, contacts, roll, resp, laps, unfinished, failed = [], [], 0, 0, 0.0, 0, 0, 0, 0
            for _, _, _, cars in rows:
                if cars is None:
                    failed += 1
                    continue
                for c in cars:
                    if not c['finished']:
                        unfinished += 1
                    elif c['driver'] == 'autopilot':
                        auto.append(c['race_time'])
                    else:
                        comp.append(c['race_time'])
                    if c['driver'] == 'autopilot' and c['place'] == 1:
                        wins += 1
                    contacts += c.get('contacts', 0)
                    roll = max(roll, c.get('longest_roll_back', 0.0))
                    resp += c['respawns']
                    laps += c['laps']
            cq = quartiles(comp)
            am = statistics.median(auto) if auto else 0
            n = len(rows) - failed
            print('| %s | %s | %s | %.1f | %s | %d of %d | %.1f | %.1f s | %.3f | %d%s |' % (
                t, NAMES[d], '%.1f (%.1f-%.1f)' % (cq[1], cq[0], cq[2]) if cq else '-', am,
                '%.3f' % (cq[1] / am) if cq and am else '-', wins, n, contacts / 2 / max(n, 1), roll,
                resp / laps if laps else 0, unfinished, ', %d failed' % failed if failed else ''))
    sys.stdout.flush()


if __name__ == '__main__':
    main()
