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
    write_online_seeds(out / "fuzz_online_message")
    return 0


def write_online_seeds(folder: pathlib.Path) -> None:
    """Steps for fuzz_online_message: a whole race from a client's hello to its leaving, and a
    client's view of the host's messages. Each step is an operation byte (its high half the
    kind, the rest picks peer 1 + op % 5) and its arguments; a message is 0x7?, length, bytes."""
    def op(kind: int, peer: int) -> int:
        return next(o for o in range(kind << 4, (kind + 1) << 4) if 1 + o % 5 == peer)

    def msg(peer: int, body: bytes) -> bytes:
        return bytes([op(7, peer), len(body)]) + body

    def s(text: str) -> bytes:
        raw = text.encode()
        return bytes([len(raw)]) + raw

    u32 = lambda v: v.to_bytes(4, "little")
    u64 = lambda v: v.to_bytes(8, "little")
    hello = bytes([1]) + (1).to_bytes(2, "little") + s("0.1") + u64(0) + s("Ana") + bytes([1, 0])
    update = bytes([5, 2, 1])
    loaded, leave = bytes([7]), bytes([13])
    inputs = bytes([9]) + u32(2) + u32(2) + bytes([3, 1, 1, 9])
    state_hash = bytes([11]) + u32(49) + u64(0x1234)
    race = (bytes([op(0, 1)]) + msg(1, hello) + msg(1, update) + bytes([op(2, 1), 1]) + msg(1, loaded) +
            bytes([op(3, 1)]) + msg(1, inputs) + b"".join(bytes([op(4, 1), 1]) for _ in range(60)) +
            bytes([op(3, 1)]) + msg(1, state_hash) + bytes([op(5, 1), 128 - 11]) + u64(0x1234) + msg(1, leave))
    put(folder, race)
    welcome = bytes([2, 1])
    lobby = bytes([4, 1]) + s("Host") + bytes([0, 1, 0, 1]) + s("Ana") + bytes([1, 1, 0, 0, 0]) + s("Track_01") + bytes([3])
    start = (bytes([6]) + s("Track_01") + bytes([3]) + u64(7) + bytes([2, 2]) + s("Host") + bytes([0, 0]) +
             s("Ana") + bytes([1, 0, 1]))
    go = bytes([8])
    frames = bytes([10]) + u32(2) + bytes([3]) + bytes([1, 2, 0, 0, 0]) * 3
    stop = bytes([12]) + s("The host left the race.")
    client = (msg(1, welcome) + msg(1, lobby) + msg(1, start) + bytes([op(6, 1), 1]) + msg(1, go) +
              bytes([op(6, 1), 1]) + msg(1, frames) + msg(1, bytes([15]) + u32(5)) + msg(1, stop))
    put(folder, client)
    for body in (hello, update, inputs, state_hash, welcome, lobby, start, frames, stop):
        put(folder, msg(2, body))


if __name__ == "__main__":
    sys.exit(main())
