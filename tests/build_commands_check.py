#!/usr/bin/env python3
"""Checks a file of the build's commands (mcgen_commands.json) as a reader
takes it: it holds a command for each of MODEL and for nothing else, and each
command, run with MCGEN in its folder, reads its model, imports and all (so
that its import folders are the right ones) without an error, its warning
options applied. The runs list their headers and write none; each merges its
command into a copy of the file, which with --same-bytes must end as the file
is: the build wrote its commands as mcgen writes them.

    build_commands_check.py [--same-bytes] FILE MCGEN MODEL...
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    print(f"FAILED: {sys.argv[0]}: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    arguments = sys.argv[1:]
    same_bytes = arguments[:1] == ["--same-bytes"]
    if same_bytes:
        arguments = arguments[1:]
    if len(arguments) < 3:
        fail("usage: build_commands_check.py [--same-bytes] FILE MCGEN MODEL...")
    path, mcgen, models = arguments[0], arguments[1], arguments[2:]
    folder = os.path.dirname(os.path.abspath(path))
    with open(path, "rb") as file:
        text = file.read()
    commands = json.loads(text)
    if not isinstance(commands, list):
        fail(f"{path} holds no array of commands")
    found = {}
    for command in commands:
        directory = os.path.join(folder, command["directory"])
        model = os.path.normpath(os.path.join(directory, command["file"]))
        found.setdefault(model, (directory, command["arguments"]))
    wanted = sorted(os.path.normpath(os.path.abspath(model)) for model in models)
    if sorted(found) != wanted:
        fail(f"{path} has commands for {sorted(found)}, expected {wanted}")
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "mcgen_commands.json")
        shutil.copyfile(path, copy)
        for model, (directory, command) in sorted(found.items()):
            run = subprocess.run([mcgen] + command[1:] + ["--list-outputs", "--commands-out=" + copy],
                                 cwd=directory, capture_output=True, text=True)
            if run.returncode != 0:
                fail(f"the command of {model}, run in {directory}: {command}:\n{run.stderr}")
        if same_bytes:
            with open(copy, "rb") as file:
                merged = file.read()
            if merged != text:
                fail(f"{path} is not as mcgen writes its commands:\n--- {path}\n"
                     f"{text.decode(errors='replace')}\n--- as mcgen writes them\n"
                     f"{merged.decode(errors='replace')}")


main()
