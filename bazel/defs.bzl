"""mode_component_library: the headers of mode component models, as a C++ library.

    load("@modegen//bazel:defs.bzl", "mode_component_library")

    mode_component_library(
        name = "alarm",
        srcs = ["alarm.mc"],
        deps = ["//devices"],
    )

mcgen writes the headers of the models in srcs into one folder (a tree
artifact), so the headers are not listed: a component added to a model or
removed from it changes the folder, never a BUILD file. A cc_library or
cc_binary depends on the target as on any C++ library; the support header
mode_support.h comes with it.

generators are programs named mcgen-gen-NAME (an sh_binary or py_binary of
that name, say), which mcgen runs as tools of the action (--generator-path):
their files go into the same folder, beside the headers. generator_options
gives a generator's OPTIONS by its NAME (--generator=NAME=OPTIONS).

The output group mcgen_commands holds the build's commands of the target's
models and of its deps' (NAME.mcgen_commands.json, in the shape of
mcgen_commands.json), for the tools that read a model as its build does:
`bazel build //... --output_groups=mcgen_commands`.
"""

load("@rules_cc//cc:defs.bzl", "CcInfo", "cc_common")

ModeComponentInfo = provider(
    doc = "The model files of a mode_component_library and of its deps, for imports.",
    fields = {
        "models": "depset of File: the model files of this target and of every dep, " +
                  "each an input of the actions that may import it",
        "import_dirs": "depset of string: the folders (exec paths) in which imports " +
                       "are looked for: the package folder of this target and of every dep",
        "commands": "depset of File: the build's commands of the models of this target " +
                    "and of every dep, a file for each target",
    },
)

def _package_dir(file):
    # The folder of the package that holds a model file, as mcgen sees it when
    # it runs: under the source tree or under the output tree (a generated
    # model), also when the package is in another repository.
    parts = [part for part in [file.root.path, file.owner.workspace_root, file.owner.package] if part]
    return "/".join(parts) if parts else "."

def _check_warning_options(ctx):
    # Only warning options reach mcgen from here, so that no attribute can
    # move its output or name other inputs; mcgen checks the names.
    for option in ctx.attr.warnings:
        if not option.startswith("-W") or option == "-W":
            fail("'%s' is not a warning option of mcgen " % option +
                 "(-Wno-NAME, -WNAME, -Werror=NAME, -Wno-error=NAME)", attr = "warnings")

def _import_dir_json(dir):
    return '"-I", %s,' % json.encode(dir)

def _commands_file(ctx, import_dirs):
    # The commands of the target's models as mcgen runs them: the import
    # folders and the warning options of its action, and the model. Their
    # folder is "." (the folder of the file that collects them, the
    # workspace's root, from which the exec paths of source files are
    # taken), so that the file is the same on every machine. Written from
    # the depset of folders as it is, one line each, never flattened here.
    commands = ctx.actions.declare_file(ctx.label.name + ".mcgen_commands.json")
    content = ctx.actions.args()
    content.set_param_file_format("multiline")
    content.add("[")
    warnings = (["--werror"] if ctx.attr.werror else []) + ctx.attr.warnings
    for index, src in enumerate(ctx.files.srcs):
        content.add('%s{"directory": ".", "file": %s, "arguments": ["mcgen",' %
                    ("," if index else "", json.encode(src.path)))
        content.add_all(import_dirs, map_each = _import_dir_json)
        content.add_all([json.encode(option) + "," for option in warnings])
        content.add(json.encode(src.path) + "]}")
    content.add("]")
    ctx.actions.write(commands, content)
    return commands

_GENERATOR_PREFIX = "mcgen-gen-"

def _generator_name(program):
    # NAME of mcgen-gen-NAME or mcgen-gen-NAME.EXTENSION, as mcgen takes it.
    if not program.basename.startswith(_GENERATOR_PREFIX):
        fail("'%s' is no generator: its program is not named %sNAME" %
             (program.short_path, _GENERATOR_PREFIX), attr = "generators")
    return program.basename[len(_GENERATOR_PREFIX):].split(".")[0]

def _generator_programs(ctx):
    # Each generator's program and what runs it (its runfiles too).
    programs = []
    for generator in ctx.attr.generators:
        files_to_run = generator[DefaultInfo].files_to_run
        if files_to_run.executable:
            programs.append((files_to_run.executable, files_to_run))
            continue
        files = generator[DefaultInfo].files.to_list()
        if len(files) != 1:
            fail("%s is no program" % generator.label, attr = "generators")
        programs.append((files[0], files[0]))
    names = [_generator_name(program) for program, _ in programs]
    for name in ctx.attr.generator_options:
        if name not in names:
            fail("generator_options names '%s', which is none of the generators (%s)" %
                 (name, ", ".join(names)), attr = "generator_options")
    return programs

def _mode_component_library_impl(ctx):
    _check_warning_options(ctx)
    generators = _generator_programs(ctx)
    dep_infos = [dep[ModeComponentInfo] for dep in ctx.attr.deps]
    models = depset(ctx.files.srcs, transitive = [info.models for info in dep_infos])
    import_dirs = depset(
        [_package_dir(src) for src in ctx.files.srcs],
        transitive = [info.import_dirs for info in dep_infos],
        order = "preorder",
    )

    # Only headers and the generators' files end up in the folder: each
    # action starts from an empty one, and what mcgen keeps there beside them
    # (its record of what it wrote, all named ".mcgen-*") is removed. The
    # fixed PATH is for rm (and a generator's "#!/usr/bin/env python3") and
    # keeps the action's key the same on every machine. Options reach mcgen
    # as arguments of their own, never through a shell.
    headers = ctx.actions.declare_directory(ctx.label.name + ".mode_headers")
    mcgen_args = ctx.actions.args()
    mcgen_args.add("--out-dir", headers.path)
    mcgen_args.add_all(import_dirs, before_each = "--import-dir")
    mcgen_args.add("--color=never")
    if ctx.attr.werror:
        mcgen_args.add("--werror")
    if ctx.attr.mocks:
        mcgen_args.add("--mocks")
    mcgen_args.add_all(ctx.attr.warnings)
    for program, _ in generators:
        mcgen_args.add("--generator-path=" + program.path)
    for name, options in sorted(ctx.attr.generator_options.items()):
        mcgen_args.add("--generator=%s=%s" % (name, options))
    mcgen_args.add("--")
    mcgen_args.add_all(ctx.files.srcs)
    ctx.actions.run_shell(
        command = 'folder="$1"; shift; "$@" && rm -f -- "$folder"/.mcgen-*',
        arguments = [headers.path, ctx.executable.mcgen.path, mcgen_args],
        env = {"PATH": "/bin:/usr/bin"},
        inputs = models,
        tools = [ctx.executable.mcgen] + [tool for _, tool in generators],
        outputs = [headers],
        mnemonic = "ModeComponentHeaders",
        progress_message = "Generating the headers of %s" % ctx.label,
    )

    compilation_context = cc_common.create_compilation_context(
        headers = depset([headers]),
        includes = depset([headers.path]),
    )
    cc_info = cc_common.merge_cc_infos(
        direct_cc_infos = [CcInfo(compilation_context = compilation_context)],
        cc_infos = [dep[CcInfo] for dep in ctx.attr.deps] + [ctx.attr._runtime[CcInfo]],
    )
    commands = depset(
        [_commands_file(ctx, import_dirs)],
        transitive = [info.commands for info in dep_infos],
    )
    return [
        DefaultInfo(files = depset([headers])),
        cc_info,
        ModeComponentInfo(models = models, import_dirs = import_dirs, commands = commands),
        OutputGroupInfo(mcgen_commands = commands),
    ]

_mode_component_library = rule(
    implementation = _mode_component_library_impl,
    doc = "The headers that mcgen writes for the models in srcs, as a C++ library.",
    attrs = {
        "srcs": attr.label_list(
            allow_files = [".mc"],
            allow_empty = False,
            doc = "The model files whose headers this target holds.",
        ),
        "deps": attr.label_list(
            providers = [ModeComponentInfo, CcInfo],
            doc = "Other mode_component_library targets whose models srcs may import, " +
                  "by their path in the dep's package.",
        ),
        "mocks": attr.bool(
            default = False,
            doc = "Also write the gmock class COMPONENT_mock.H of each component with top " +
                  "services (--mocks); a test that includes it depends on gmock too.",
        ),
        "werror": attr.bool(
            default = False,
            doc = "Treat mcgen's warnings as errors (--werror).",
        ),
        "warnings": attr.string_list(
            doc = "mcgen's warning options: -Wno-NAME, -WNAME, -Werror=NAME, -Wno-error=NAME.",
        ),
        "generators": attr.label_list(
            allow_files = True,
            cfg = "exec",
            doc = "Generators of one's own, programs named mcgen-gen-NAME, whose files " +
                  "join the headers.",
        ),
        "generator_options": attr.string_dict(
            doc = "A generator's OPTIONS by its NAME: --generator=NAME=OPTIONS.",
        ),
        "mcgen": attr.label(
            default = Label("//:mcgen"),
            executable = True,
            cfg = "exec",
            doc = "The mcgen that runs; mode_component_library chooses it.",
        ),
        "_runtime": attr.label(
            default = Label("//:runtime"),
            providers = [CcInfo],
        ),
    },
    provides = [CcInfo, ModeComponentInfo],
)

def mode_component_library(name, generators = [], **kwargs):
    """The headers that mcgen writes for the models in srcs, as a C++ library.

    With generators, mcgen is the one that runs them, which is built on
    nlohmann's JSON library; without, the one that needs no library.
    """
    _mode_component_library(
        name = name,
        generators = generators,
        mcgen = Label("//:mcgen_with_generators") if generators else Label("//:mcgen"),
        **kwargs
    )
