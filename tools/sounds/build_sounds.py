#!/usr/bin/env python3
"""Remakes every sound of the game into content/sounds/ (see make_sounds).

Usage: build_sounds.py OUT_DIR [--only NAME ...] [--jobs N] [--keep-work DIR]

Each file is one job; jobs run in parallel and each is deterministic on its
own (fixed seeds), so the order in which they finish does not matter.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
from multiprocessing import Pool

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import music  # noqa: E402
import sfx  # noqa: E402
import soundlib as sl  # noqa: E402
import speech  # noqa: E402

# Peak levels in dBFS after encoding, per folder, and for sounds that would
# be too loud at the folder's peak: the skids are dense noise that plays at
# full volume on the bicycle, so at -1 dBFS they stood above the music.
PEAK_DB = {"sfx": -1.0, "taunts": -1.0, "music": -3.0}
PEAK_DB_BY_NAME = {"skid": -8.0, "skid_loop": -8.0}


def all_jobs():
    jobs = {}
    for name, fn in sfx.EFFECTS.items():
        jobs[name] = ("sfx", fn)
    for name, fn in speech.taunt_jobs().items():
        jobs[name] = ("taunts", fn)
    for name, fn in music.TRACKS.items():
        jobs[name] = ("music", fn)
    return jobs


def run_job(args):
    name, out_dir, work_root = args
    folder, fn = all_jobs()[name]
    workdir = os.path.join(work_root, name)
    os.makedirs(workdir, exist_ok=True)
    started = time.time()
    signal, sr = fn(workdir)
    target = os.path.join(out_dir, folder, name + ".ogg")
    loop = folder == "music" or name.endswith("_loop")
    got = sl.encode_ogg(signal, sr, target, workdir, PEAK_DB_BY_NAME.get(name, PEAK_DB[folder]), loop=loop)
    return "%-28s %-7s %6.2f s  peak %6.2f dBFS  (%.1f s to make)" % (
        name, folder, len(signal) / sr, got, time.time() - started)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out_dir")
    parser.add_argument("--only", nargs="*", default=None, help="make only these names (no .ogg)")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--keep-work", default=None, help="keep intermediate WAVs in this folder")
    args = parser.parse_args()

    jobs = all_jobs()
    names = list(jobs) if not args.only else args.only
    unknown = [n for n in names if n not in jobs]
    if unknown:
        parser.error("unknown sound(s): " + ", ".join(unknown) + "; known: " + ", ".join(sorted(jobs)))

    for folder in PEAK_DB:
        os.makedirs(os.path.join(args.out_dir, folder), exist_ok=True)
    if not args.only:
        # A full run owns the folders: drop files that no job makes any more.
        for folder in PEAK_DB:
            for f in os.listdir(os.path.join(args.out_dir, folder)):
                if f.endswith(".ogg") and f[:-4] not in jobs:
                    os.remove(os.path.join(args.out_dir, folder, f))

    work_root = args.keep_work or tempfile.mkdtemp(prefix="make_sounds_")
    os.makedirs(work_root, exist_ok=True)
    try:
        # Longest jobs first so the pool stays busy.
        order = sorted(names, key=lambda n: 0 if jobs[n][0] == "music" else 1)
        with Pool(max(1, args.jobs)) as pool:
            for line in pool.imap_unordered(run_job, [(n, args.out_dir, work_root) for n in order]):
                print(line, flush=True)
    finally:
        if not args.keep_work:
            shutil.rmtree(work_root, ignore_errors=True)


if __name__ == "__main__":
    main()
