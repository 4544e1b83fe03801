#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora from the game's content folder.

Usage: make_corpora.py CONTENT_DIR OUT_DIR
Makes OUT_DIR/<target>/ for every target; existing files are kept, so a corpus grown by
earlier runs stays and only the seeds are rewritten.
"""
import hashlib
import json
import pathlib
import sys


def put(folder: pathlib.Path, data: bytes) -> None:
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + hashlib.sha1(data).hexdigest())).write_bytes(data)


def lead_names(node):
    """Every "LeadName" list of {Names, Score} records found in a JSON tree."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "LeadName" and isinstance(value, list):
                yield value
            else:
                yield from lead_names(value)
    elif isinstance(node, list):
        for item in node:
            yield from lead_names(item)


def main() -> int:
    content = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])

    # Data files: whole scenes, templates and assets, plus each top-level scene object as a
    # scene of its own so that small inputs reach every component's fields.
    data = out / "fuzz_data_file"
    for pattern in ("scenes/*.json", "templates/**/*.json", "assets/*.json"):
        for path in sorted(content.glob(pattern)):
            text = path.read_bytes()
            put(data, text)
            if pattern.startswith("scenes/"):
                for obj in json.loads(text).get("objects", []):
                    piece = json.dumps({"scene": "Fuzz", "objects": [obj]}).encode()
                    if len(piece) <= 16384:
                        put(data, piece)

    for path in sorted(content.glob("scripts/*.json")):
        put(out / "fuzz_scripted_input", path.read_bytes())

    # Best-times tables in the stored form: name,ms,,ms, per record.
    table = out / "fuzz_leaderboard_table"
    put(table, b"")
    put(table, b"ACE,176000,,176000,")
    for scene in sorted(content.glob("scenes/*.json")):
        for tracks in lead_names(json.loads(scene.read_bytes())):
            for track in tracks:
                names, scores = track.get("Names", []), track.get("Score", [])
                text = "".join(f"{n},{s},,{s}," for n, s in zip(names, scores))
                put(table, text.encode())

    state = out / "fuzz_championship_state"
    for text in ("", "True,", "True,False,False,", "False,True,True,False", "True,,False,x,"):
        put(state, text.encode())

    store = out / "fuzz_store"
    put(store, bytes(range(64)))
    put(store, b"\x02\x01\x00" + b"Driver name" + b"\x00\x01\x00\x01" + bytes(8))
    for path in sorted(content.glob("scripts/*.json"))[:2]:
        put(store, path.read_bytes()[:512])
    return 0


if __name__ == "__main__":
    sys.exit(main())
