#!/usr/bin/env python3
"""The spawns of one Bazel build, from its --execution_log_json_file.

    execution_log.py FILE

Prints a line per spawn: its mnemonic, then "hit" when its outputs came from
a cache (disk or remote) or "ran" when it was executed. A build that runs
nothing has an empty log.
"""

import json
import sys


def spawns(text):
    # The log is a sequence of JSON objects, one per spawn, one after another.
    decoder = json.JSONDecoder()
    position = 0
    while True:
        while position < len(text) and text[position].isspace():
            position += 1
        if position == len(text):
            return
        spawn, position = decoder.raw_decode(text, position)
        yield spawn


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        for spawn in spawns(file.read()):
            print(spawn["mnemonic"], "hit" if spawn.get("remoteCacheHit") else "ran")


if __name__ == "__main__":
    main()
