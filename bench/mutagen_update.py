#!/usr/bin/python3
"""Times mutagen on the work of bench_tags: 10,000 songs like bench_tags's (a
2.3.0 tag with room to spare, 16 KB of audio, an ID3v1 tag), the album set and
saved in every file, three rounds. mutagen rewrites its ID3v1 tag from the
ID3v2 frames on every save, so this is the work of both cases of bench_tags.

    bench/mutagen_update.py [COUNT]
"""

import os
import sys
import tempfile
import time

from mutagen.id3 import ID3, TALB, TIT2, TPE1, TRCK, ID3v1SaveOptions

count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
with tempfile.TemporaryDirectory() as folder:
    model = os.path.join(folder, "model.mp3")
    with open(model, "wb") as f:
        f.write(b"\x55" * 16 * 1024)
    tag = ID3()
    tag.add(TIT2(encoding=0, text="A title of some length"))
    tag.add(TPE1(encoding=0, text="Artïst"))
    tag.add(TALB(encoding=0, text="The album"))
    tag.add(TRCK(encoding=0, text="3/12"))
    tag.save(model, v2_version=3, padding=lambda info: 900, v1=ID3v1SaveOptions.CREATE)
    with open(model, "rb") as f:
        data = f.read()
    paths = []
    for i in range(count):
        path = os.path.join(folder, "song%05d.mp3" % i)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    for round_ in range(3):
        start = time.perf_counter()
        for path in paths:
            tag = ID3(path, v2_version=3)
            tag.setall("TALB", [TALB(encoding=0, text="Album %d" % round_)])
            tag.save(path, v2_version=3, v1=ID3v1SaveOptions.UPDATE)
        print("round %d: %.0f ms" % (round_, (time.perf_counter() - start) * 1000))
