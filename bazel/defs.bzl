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

def _mode_component_library_impl(ctx):
    _check_warning_options(ctx)
    dep_infos = [dep[ModeComponentInfo] for dep in ctx.attr.deps]
    models = depset(ctx.files.srcs, transitive = [info.models for info in dep_infos])
    import_dirs = depset(
        [_package_dir(src) for src in ctx.files.srcs],
        transitive = [info.import_dirs for info in dep_infos],
        order = "preorder",
    )

    # Only headers end up in the folder: each action starts from an empty
    # one, and what mcgen keeps there beside the headers (its record of what
    # it wrote, all named ".mcgen-*") is removed. The fixed PATH is for rm
    # alone and keeps the action's key the same on every machine.
    headers = ctx.actions.declare_directory(ctx.label.name + ".mode_headers")
    mcgen_args = ctx.actions.args()
    mcgen_args.add("--out-dir", headers.path)
    mcgen_args.add_all(import_dirs, before_each = "--import-dir")
    mcgen_args.add("--color=never")
    if ctx.attr.werror:
        mcgen_args.add("--werror")
    mcgen_args.add_all(ctx.attr.warnings)
    mcgen_args.add("--")
    mcgen_args.add_all(ctx.files.srcs)
    ctx.actions.run_shell(
        command = 'folder="$1"; shift; "$@" && rm -f -- "$folder"/.mcgen-*',
        arguments = [headers.path, ctx.executable._mcgen.path, mcgen_args],
        env = {"PATH": "/bin:/usr/bin"},
        inputs = models,
        tools = [ctx.executable._mcgen],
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

mode_component_library = rule(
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
        "werror": attr.bool(
            default = False,
            doc = "Treat mcgen's warnings as errors (--werror).",
        ),
        "warnings": attr.string_list(
            doc = "mcgen's warning options: -Wno-NAME, -WNAME, -Werror=NAME, -Wno-error=NAME.",
        ),
        "_mcgen": attr.label(
            default = Label("//:mcgen"),
            executable = True,
            cfg = "exec",
        ),
        "_runtime": attr.label(
            default = Label("//:runtime"),
            providers = [CcInfo],
        ),
    },
    provides = [CcInfo, ModeComponentInfo],
)
