#!/usr/bin/env python3
"""Runs the benchmarks and writes their figures into the documentation.

    bench/write_figures.py [--smoke] BUILD [PREFIX]

BUILD is a build of this tree with -DMODEGEN_BENCH=ON and its benchmarks
built; PREFIX an install of it, for the build benchmark against
protobuf_generate (without one, its figures are left as they are). Each
figure in docs/performance.md, docs/build-integration.md and the README
between the comments `<!-- figures: NAME -->` and `<!-- end of figures:
NAME -->` is the benchmarks' output, or read from it, with a line that says
on what machine and when; nothing else of the documents changes.

--smoke runs each benchmark briefly (seconds, not minutes) and writes the
documents into a folder of its own, which it then removes: it checks that the
benchmarks run and that their output still gives every figure, and says
nothing of speed. It is CI's check of the benchmarks.
"""
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCUMENTS = ["docs/performance.md", "docs/build-integration.md", "README.md"]
BUILD_SENTENCE = ("With 2,000 models in a CMake and Ninja build, one `modegen_generate_headers` "
                  "call each,")


def run(command):
    """The standard output of `command`, which must succeed."""
    print("+ " + " ".join(command), file=sys.stderr, flush=True)
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def table_rows(text):
    """The rows of the Markdown tables in `text`, each a list of its cells."""
    rows = []
    for line in text.splitlines():
        if line.startswith("|") and not re.match(r"^\|[-|: ]+\|$", line):
            rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
    return rows


def tables(text):
    """The Markdown tables of `text` as they are, each a block of lines."""
    blocks, block = [], []
    for line in text.splitlines() + [""]:
        if line.startswith("|"):
            block.append(line)
        elif block:
            blocks.append("\n".join(block))
            block = []
    return blocks


def machine(build):
    """What the figures were measured on."""
    cpu = "an unknown processor"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    memory = ""
    try:
        pages = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
        memory = ", %.0f GiB of memory" % (pages / 2**30)
    except (ValueError, OSError):
        pass
    compiler = ""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith("CMAKE_CXX_COMPILER:"):
                    path = line.split("=", 1)[1].strip()
                    version = run([path, "--version"]).splitlines()[0]
                    compiler = ", built with " + version
    except (OSError, subprocess.CalledProcessError):
        pass
    return "%s, %d processors%s, %s %s%s" % (cpu, os.cpu_count() or 0, memory, platform.system(),
                                            platform.release(), compiler)


def load():
    return "%.1f" % os.getloadavg()[0]


def figures_line(build, started_load):
    return ("Measured %s on %s; the load average (1 minute) was %s at the start of the run "
            "and %s at its end. Written by `bench/write_figures.py` from the benchmarks' output."
            % (time.strftime("%Y-%m-%d"), machine(build), started_load, load()))


def mcgen_figures(build, smoke):
    options = ["--largest", "10000", "--rounds", "1"] if smoke else []
    text = run([os.path.join(build, "bench", "mcgen_bench")] + options)
    found = tables(text)
    if not found:
        raise SystemExit("mcgen_bench printed no table")
    rows = {}
    for cells in table_rows(found[0])[1:]:
        if len(cells) >= 9:
            rows[(cells[0], cells[2])] = cells
    return found, rows


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def goals_table(rows):
    """Each goal of mcgen against its floor, with what was measured."""
    goals = [
        ("example", "first", 5, 1.3, "mcgen / floor"),
        ("example", "unchanged", 5, 1.3, "mcgen / floor"),
        ("10 components", "first", 5, 1.3, "mcgen / floor"),
        ("10 components", "unchanged", 5, 1.3, "mcgen / floor"),
        ("100 components", "first", 5, 1.2, "mcgen / floor"),
        ("100 components", "unchanged", 5, 1.5, "mcgen / floor"),
        ("one component, 100000", "first", 5, 3.0, "mcgen / floor"),
        ("one component, 100000", "unchanged", 5, 3.0, "mcgen / floor"),
        ("many components, 1000000", "unchanged", 6, 0.5, "us / element"),
        ("many components, 1000000", "check only", 6, 0.3, "us / element"),
        ("many components, 1000000", "first", 7, 300, "peak B / element"),
    ]
    lines = ["| model | run | figure | goal: at most | measured | met |",
             "|---|---|---|---:|---:|---|"]
    for model, run_kind, column, goal, what in goals:
        cells = rows.get((model, run_kind))
        value = number(cells[column]) if cells else None
        if value is None:
            continue
        lines.append("| %s | %s | %s | %s | %s | %s |" % (model, run_kind, what, goal,
                                                         cells[column],
                                                         "yes" if value <= goal else "no"))
    return "\n".join(lines)


def format_figures(build, smoke):
    arguments = ["1", "1"] if smoke else ["50", "7"]
    text = run([os.path.join(build, "bench", "format_bench")] + arguments)
    lines = ["| text | median MB/s | best MB/s |", "|---|---:|---:|"]
    for name, label in (("as written", "as written"), ("formatted", "formatted")):
        match = re.search(re.escape(name) + r":\s+[\d.]+ MB, wall \d+ \(\d+\), processor (\d+) \((\d+)\)",
                          text)
        if not match:
            raise SystemExit("format_bench printed no figures for '%s'" % name)
        lines.append("| %s | %s | %s |" % (label, match.group(1), match.group(2)))
    return "\n".join(lines)


def lsp_figures(build, smoke):
    program = os.path.join(build, "bench", "lsp_bench")
    if not os.path.exists(program):
        return None, {}, None, None
    options = ["--edits", "2", "--memory-edits", "2", "--symbols-mb", "0.2", "--changed-mb", "0.05",
               "--workspace", "2000"] if smoke else []
    text = run([program] + options)
    rows = {}
    lines = ["| server | diagnostics | hover | definition | completion | memory 1 | memory N |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    for cells in table_rows(text)[1:]:
        if len(cells) != 7:
            continue
        rows[cells[0]] = cells
        mib = ["%.1f MiB" % (int(kib) / 1024) for kib in cells[5:7]]
        lines.append("| %s | %s |" % (" | ".join(cells[:5]), " | ".join(mib)))
    if "mcgen-lsp" not in rows:
        raise SystemExit("lsp_bench printed no figures of mcgen-lsp")
    # The large documents: request, ms, peak MiB and bytes a byte of the model.
    large = ["| request | ms | peak MiB | B / model B |", "|---|---:|---:|---:|"]
    for cells in table_rows(text):
        if len(cells) == 4 and cells[0] != "request":
            large.append("| %s |" % " | ".join(cells))
    if len(large) != 6:
        raise SystemExit("lsp_bench printed no figures of its four large documents' requests")
    # The workspace of many files: measure, ms, floor, floor ms, ratio, goal.
    workspace = [line for line in text.splitlines() if line.startswith("A workspace of ")]
    measures = ["| measure | ms | floor | floor ms | ratio | goal |", "|---|---:|---|---:|---:|---|"]
    for cells in table_rows(text):
        if len(cells) == 6 and cells[0] != "measure":
            measures.append("| %s |" % " | ".join(cells))
    if not workspace or len(measures) != 10:
        raise SystemExit("lsp_bench printed no figures of its workspace of many files")
    return "\n".join(lines), rows, "\n".join(large), workspace[0] + "\n\n" + "\n".join(measures)


def build_figures(prefix, models, smoke):
    rounds = "1" if smoke else "5"
    text = run([os.path.join(SOURCE, "bench", "build_vs_protoc.sh"), prefix, str(models), rounds])
    found = tables(text)
    if not found:
        raise SystemExit("build_vs_protoc.sh printed no table")
    summary = [line for line in text.splitlines() if "build.ninja:" in line]
    rows = {cells[0]: cells for cells in table_rows(found[0])[1:]}
    block = "%s\n\n%s" % (found[0], "\n".join("- " + line for line in summary))
    return block, rows


def replace_block(text, name, content, path):
    pattern = re.compile(r"(<!-- figures: %s -->\n).*?(<!-- end of figures: %s -->)"
                         % (re.escape(name), re.escape(name)), re.S)
    if not pattern.search(text):
        raise SystemExit("%s: no figures '%s'" % (path, name))
    return pattern.sub(lambda m: m.group(1) + content + "\n" + m.group(2), text)


def main():
    arguments = [a for a in sys.argv[1:] if a != "--smoke"]
    smoke = "--smoke" in sys.argv[1:]
    if not 1 <= len(arguments) <= 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(arguments[0])
    prefix = os.path.abspath(arguments[1]) if len(arguments) > 1 else None
    started = load()

    blocks = {}
    mcgen_tables, mcgen_rows = mcgen_figures(build, smoke)
    blocks["mcgen_bench"] = "\n\n".join(mcgen_tables)
    blocks["goals"] = goals_table(mcgen_rows)
    blocks["format_bench"] = format_figures(build, smoke)
    lsp_table, lsp_rows, lsp_large, lsp_workspace = lsp_figures(build, smoke)
    if lsp_table:
        blocks["lsp_bench"] = lsp_table
        blocks["lsp_large"] = lsp_large
        blocks["lsp_workspace"] = lsp_workspace
    build_rows = {}
    if prefix:
        for models in ([5] if smoke else [200, 2000]):
            block, build_rows[models] = build_figures(prefix, models, smoke)
            blocks["build_vs_protoc %d" % (200 if smoke else models)] = block
            if smoke:
                blocks["build_vs_protoc 2000"] = block
                build_rows[2000] = build_rows[models]
    blocks["machine"] = figures_line(build, started)

    readme = []
    if "mcgen-lsp" in lsp_rows:
        server = lsp_rows["mcgen-lsp"]
        line = ("On a model of 10,000 lines over 20 files, `mcgen-lsp` sends diagnostics %s ms "
                "after a one-character change, hover in %s ms, definition in %s ms, completion "
                "in %s ms" % tuple(server[1:5]))
        others = [cells for name, cells in lsp_rows.items() if name != "mcgen-lsp"]
        if others:
            line += " (%s, on a TableGen file of the same size: diagnostics %s ms, hover %s ms)" % (
                others[0][0], others[0][1], others[0][2])
        readme.append(line + ".")
    if 2000 in build_rows and "modegen / protoc" in build_rows[2000]:
        ratio = build_rows[2000]["modegen / protoc"]
        readme.append("%s the configure takes %s of the time of 2,000 `.proto` files "
                      "under `protobuf_generate`, a build with nothing changed %s and a change "
                      "of one model %s ([the figures](docs/build-integration.md#cmake))."
                      % (BUILD_SENTENCE, ratio[1], ratio[3], ratio[4]))
    elif not prefix:
        # Not measured this time: the sentence stays as the last run wrote it.
        with open(os.path.join(SOURCE, "README.md")) as source:
            readme += [line for line in source.read().splitlines()
                       if line.startswith(BUILD_SENTENCE)][:1]
    one = mcgen_rows.get(("one component, 100000", "first"))
    if one:
        readme.append("One component of 10^5 status variables takes %s ms, %s times its floor."
                      % (one[3], one[5]))
    blocks["readme"] = "\n".join(readme) + "\n" + blocks["machine"]

    target = tempfile.mkdtemp(prefix="modegen-figures-") if smoke else SOURCE
    try:
        for document in DOCUMENTS:
            with open(os.path.join(SOURCE, document)) as source:
                text = source.read()
            # The build figures' document says when they were measured: not
            # now, when they were not.
            keeps_build_figures = not prefix and "<!-- figures: build_vs_protoc" in text
            for name, content in blocks.items():
                if name == "machine" and keeps_build_figures:
                    continue
                if "<!-- figures: %s -->" % name in text:
                    text = replace_block(text, name, content, document)
            path = os.path.join(target, document)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as out:
                out.write(text)
        for name in blocks:
            if not any("<!-- figures: %s -->" % name in open(os.path.join(target, d)).read()
                       for d in DOCUMENTS):
                raise SystemExit("no document holds the figures '%s'" % name)
    finally:
        if smoke:
            shutil.rmtree(target)
    print("figures written%s" % (" (smoke run: into a folder of its own, removed)" if smoke else ""))


if __name__ == "__main__":
    main()
