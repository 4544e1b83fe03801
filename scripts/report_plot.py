#!/usr/bin/env python3
"""Draws times.png for `vexo report`: for each track a box plot of the race times
of the cars that finished, one box per difficulty, with every race time as a dot.

Usage: report_plot.py RACES_CSV TIMES_PNG

Exit codes: 0 drawn, 2 bad arguments or an unreadable CSV, 3 matplotlib is not
installed (Debian: python3-matplotlib; scripts/deps.sh installs it as root).
"""

import csv
import math
import random
import sys

DIFFICULTY_NAMES = {0: "Easy", 1: "Medium", 2: "Expert"}
NO_MATPLOTLIB = 3


def fail(message, code=2):
    print("report_plot: " + message, file=sys.stderr)
    sys.exit(code)


def read_races(path):
    """{track: {difficulty: group}} in file order; a group holds the finished cars' times
    (computer drivers and the autopilot apart), the number of cars, of cars not finished
    and the seeds raced."""
    tracks = {}
    try:
        with open(path, newline="") as f:
            reader = csv.DictReader(f)
            missing = {"track", "difficulty", "car", "race_time", "finished"} - set(reader.fieldnames or [])
            if missing:
                fail(f"{path}: missing columns {', '.join(sorted(missing))}")
            for line, row in enumerate(reader, start=2):
                try:
                    difficulty = int(row["difficulty"])
                except ValueError:
                    fail(f"{path}: line {line}: column 'difficulty': expected a number, got {row['difficulty']!r}")
                group = tracks.setdefault(row["track"], {}).setdefault(
                    difficulty, {"times": [], "autopilot": [], "cars": 0, "not_finished": 0, "seeds": set()})
                group["seeds"].add(row.get("seed", ""))
                if not row["car"]:
                    continue  # a race without results: counted in summary.md, not a car
                group["cars"] += 1
                if row["finished"] == "true" and row["race_time"]:
                    try:
                        time = float(row["race_time"])
                        group["times"].append(time)
                        if row.get("driver") == "autopilot":
                            group["autopilot"].append(time)
                    except ValueError:
                        fail(f"{path}: line {line}: column 'race_time': expected seconds, got {row['race_time']!r}")
                else:
                    group["not_finished"] += 1
    except OSError as e:
        fail(f"{path}: cannot read ({e.strerror})")
    if not tracks:
        fail(f"{path}: no races")
    return tracks


def main(argv):
    if len(argv) != 3:
        fail("usage: report_plot.py RACES_CSV TIMES_PNG")
    csv_path, png_path = argv[1], argv[2]
    tracks = read_races(csv_path)
    try:
        import matplotlib
        matplotlib.use("Agg")  # no display: the picture goes to a file
        import matplotlib.pyplot as plt
    except ImportError:
        fail("matplotlib is not installed (Debian package python3-matplotlib)", NO_MATPLOTLIB)

    columns = min(3, len(tracks))
    rows = math.ceil(len(tracks) / columns)
    height = 4.2 * rows + 1.0
    fig, axes = plt.subplots(rows, columns, figsize=(max(6.4, 4.6 * columns), height), squeeze=False)
    jitter = random.Random(1)  # the same CSV draws the same picture
    for ax, (track, difficulties) in zip(axes.flat, tracks.items()):
        order = sorted(difficulties)
        times = [difficulties[d]["times"] for d in order]
        labels = []
        for d in order:
            g = difficulties[d]
            label = f"{DIFFICULTY_NAMES.get(d, str(d))}\n{len(g['times'])} of {g['cars']} finished"
            labels.append(label)
        positions = list(range(1, len(order) + 1))
        drawn = [(p, t) for p, t in zip(positions, times) if t]
        if drawn:
            ax.boxplot([t for _, t in drawn], positions=[p for p, _ in drawn], widths=0.5,
                       showfliers=False, medianprops={"color": "black", "linewidth": 1.5},
                       boxprops={"facecolor": "#cfe0f3"}, patch_artist=True)
            for p, d in zip(positions, order):
                g = difficulties[d]
                computer = list(g["times"])
                for t in g["autopilot"]:
                    computer.remove(t)
                for times_here, colour in ((computer, "#1f4e8c"), (g["autopilot"], "#e07b00")):
                    xs = [p + jitter.uniform(-0.15, 0.15) for _ in times_here]
                    ax.scatter(xs, times_here, s=9, alpha=0.5, color=colour, zorder=3, linewidths=0)
        else:
            ax.text(0.5, 0.5, "no car finished", transform=ax.transAxes, ha="center", va="center")
        ax.set_xticks(positions)
        ax.set_xticklabels(labels, fontsize=8.5)
        for tick, d in zip(ax.get_xticklabels(), order):
            if difficulties[d]["not_finished"]:
                tick.set_color("#b00020")  # some car did not finish: look at summary.md
        ax.set_xlim(0.4, len(order) + 0.6)
        races = max(len(difficulties[d]["seeds"]) for d in order)
        ax.set_title(f"{track}  ({races} races per difficulty)", fontsize=11)
        ax.set_xlabel("difficulty of the computer drivers")
        ax.set_ylabel("race time (s)")
        ax.grid(axis="y", alpha=0.3)
    for ax in list(axes.flat)[len(tracks):]:
        ax.set_visible(False)
    fig.suptitle("Race times of the cars that finished, per difficulty", fontsize=12)
    fig.text(0.5, 0.01,
             "Box: the middle half of the times (Q1 to Q3); line: the median;\n"
             "whiskers: the farthest times within 1.5 box heights of the box.\n"
             "Each dot is one car in one race: blue a computer driver, orange player 1's car on the autopilot.",
             ha="center", va="bottom", fontsize=7.5, color="#444444")
    fig.tight_layout(rect=(0, 0.75 / height, 1, 1))  # room for the three lines of the note
    try:
        fig.savefig(png_path, dpi=110)
    except OSError as e:
        fail(f"{png_path}: cannot write ({e.strerror})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
