#!/usr/bin/python3
"""Prints, as JSON, what mutagen reads from every .mp3 file of a folder, for the
test that kills a tag update mid-run:

{name: {"v2album": TALB text or null, "v1album": ID3v1 album or null,
        "audio_sha1": sha1 of the bytes between the ID3v2 tag and the ID3v1 tag,
        "error": text when mutagen cannot read the tags}}
"""

import hashlib
import json
import os
import sys

from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    out = {"v2album": None, "v1album": None}
    start = 0
    try:
        tag = ID3(path, translate=False)
        albums = tag.getall("TALB")
        out["v2album"] = str(albums[0].text[0]) if albums else ""
        start = tag.size
    except ID3NoHeaderError:
        pass
    except Exception as e:  # a tag mutagen cannot read
        out["error"] = "%s: %s" % (type(e).__name__, e)
    end = len(data)
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        frames = ParseID3v1(data[-128:])
        out["v1album"] = str(frames["TALB"].text[0]) if "TALB" in frames else ""
        end -= 128
    out["audio_sha1"] = hashlib.sha1(data[start:end]).hexdigest()
    return out


folder = sys.argv[1]
print(json.dumps({n: dump(os.path.join(folder, n)) for n in sorted(os.listdir(folder)) if n.endswith(".mp3")}))
