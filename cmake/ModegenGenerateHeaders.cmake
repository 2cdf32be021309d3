# modegen_generate_headers(TARGET <name> MODELS <file>... [IMPORT_DIRS <dir>...]
#                          [OUTPUT_DIR <dir>] [WERROR] [UMBRELLA <file name>]
#                          [MOCKS] [DOCS markdown|html] [SYSTEM] [OPTIONS <arg>...]
#                          [GENERATORS <name>[=<options>]...] [LINT [LINT_SET <set>]])
#
# Makes <name> an INTERFACE library whose include folder holds the headers that
# mcgen generates from MODELS. The headers are generated at build time, before
# anything that links <name> is compiled. Relative MODELS and IMPORT_DIRS are
# taken from the current source folder, a relative OUTPUT_DIR from the current
# binary folder; OUTPUT_DIR defaults to a folder of <name>'s own there.
# UMBRELLA has mcgen also write the umbrella header of that name there; MOCKS
# the gmock class of each component with top services (--mocks), which a
# test that links gmock (GTest::gmock) includes after <gmock/gmock.h>. DOCS
# has mcgen write, in place of headers, the reference page of each model
# (--doc), into OUTPUT_DIR or a folder "doc" of <name>'s own, and builds them
# with the build's default target.
# SYSTEM makes the include folder a system one, so that the consumer's own
# warnings stop at generated code; OPTIONS are handed to mcgen as they are
# (-Wno-trigger-arguments, say). GENERATORS runs generators of one's own
# (mcgen --generator), whose files join the headers: the program
# mcgen-gen-<name>, found when the project is configured (find_program, so
# CMAKE_PROGRAM_PATH or the cache variable MODEGEN_GENERATOR_<name> may
# name it), a dependency of mcgen's run.
# LINT runs `mcgen --lint` on the models too (with the rules of LINT_SET:
# minimal, standard, the default, or comments), again whenever a model it
# read changes; a finding fails the build of what links <name>.
#
# Which headers a model gives is known only once mcgen has read it, so the
# build does not list them: mcgen's one declared output is a stamp file, its
# dependency file names every model it read (imports included), and --prune
# removes the headers of components and refinements that are gone.
#
# Each call also adds the command of each of its models to
# mcgen_commands.json in the top binary folder, written once at the end of
# the configure (see _modegen_write_commands): the folder mcgen runs in, its
# import folders and warning options, for the tools that read a model as its
# build does (a language server).
#
# A monorepo calls this once for each of thousands of models, so a call does
# little: the work that depends only on the generator and on how mcgen came
# (installed or built here) is decided once a configure, and each call adds
# what Ninja needs and no more (with an installed mcgen, one command; the
# calls of a source folder share two custom targets).
include_guard(GLOBAL)

# The function's dependency files are written for Ninja as it reads them (the
# anchor's target named relative to the top binary folder), and the build's
# run with Ninja rewrites the early run's one; CMake must not transform them.
cmake_policy(PUSH)
cmake_policy(SET CMP0116 OLD)


# Each generator's program, given to mcgen by its path, so that the build
# runs the one found here and reruns mcgen when it changes. Its options
# reach mcgen as one argument, never through a shell.
macro(_modegen_generators)
  get_property(runs_generators GLOBAL PROPERTY MODEGEN_MCGEN_RUNS_GENERATORS)
  if(NOT runs_generators)
    message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): GENERATORS needs an mcgen "
                        "that runs generators, built with nlohmann_json")
  endif()
  foreach(generator IN LISTS arg_GENERATORS)
    string(REGEX REPLACE "=.*" "" generator_name "${generator}")
    if(NOT generator_name MATCHES "^[A-Za-z][A-Za-z0-9_-]*$")
      message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): '${generator_name}' is not "
                          "a generator's name: letters, digits, '_' and '-', starting with a letter")
    endif()
    find_program(MODEGEN_GENERATOR_${generator_name} NAMES mcgen-gen-${generator_name}
                 DOC "The program of the generator ${generator_name} of modegen_generate_headers")
    if(NOT MODEGEN_GENERATOR_${generator_name})
      message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): no program "
                          "mcgen-gen-${generator_name} for the generator '${generator_name}' "
                          "(set CMAKE_PROGRAM_PATH or MODEGEN_GENERATOR_${generator_name})")
    endif()
    list(APPEND generator_programs "${MODEGEN_GENERATOR_${generator_name}}")
    list(APPEND options "--generator-path=${MODEGEN_GENERATOR_${generator_name}}"
         "--generator=${generator}")
  endforeach()
endmacro()


# The variables named, each a list of strings, as the strings of a JSON
# text: '\' and '"' escaped, and control characters as \u00XX.
function(_modegen_json_strings)
  set(hex 0 1 2 3 4 5 6 7 8 9 a b c d e f)
  foreach(variable IN LISTS ARGN)
    string(REPLACE "\\" "\\\\" ${variable} "${${variable}}")
    string(REPLACE "\"" "\\\"" ${variable} "${${variable}}")
  endforeach()
  foreach(code RANGE 1 31)
    string(ASCII ${code} control)
    math(EXPR high "${code} / 16")
    math(EXPR low "${code} % 16")
    list(GET hex ${high} high)
    list(GET hex ${low} low)
    foreach(variable IN LISTS ARGN)
      string(REPLACE "${control}" "\\u00${high}${low}" ${variable} "${${variable}}")
    endforeach()
  endforeach()
  foreach(variable IN LISTS ARGN)
    set(${variable} "${${variable}}" PARENT_SCOPE)
  endforeach()
endfunction()

# mcgen_commands.json, once every call has added its commands: at the end of
# the top source folder's CMakeLists.txt, deferred when this file is read.
# Sorted by their text and each once, as buildCommandsText() writes them, so
# that the file holds the same bytes whatever the order of the calls;
# replaced whole, and only when its text changes. Without a call, none is
# written, and one left by earlier calls is emptied.
function(_modegen_write_commands)
  get_property(commands GLOBAL PROPERTY _MODEGEN_COMMANDS)
  set(file "${CMAKE_BINARY_DIR}/mcgen_commands.json")
  if(NOT commands AND NOT EXISTS "${file}")
    return()
  endif()
  list(REMOVE_DUPLICATES commands)
  list(SORT commands)
  list(JOIN commands ",\n" text)
  if(commands)
    set(text "[\n${text}\n]\n")
  else()
    set(text "[]\n")
  endif()
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}.tmp" "${text}")
  file(RENAME "${file}.tmp" "${file}")
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _modegen_write_commands)

# How this configure runs mcgen, decided at the first call (and read from
# the global property _MODEGEN_BUILD_KIND after it): one of
# ninja-installed, ninja-built (a mcgen of this project, built by it),
# makefiles, depfile (Visual Studio and Xcode, which read a dependency file
# whose one target is the stamp) and glob (the others, which read none).
function(_modegen_build_kind out)
  get_target_property(mcgen_is_imported modegen::mcgen IMPORTED)
  if(CMAKE_GENERATOR MATCHES "^Ninja")
    if(mcgen_is_imported)
      set(kind ninja-installed)
    else()
      set(kind ninja-built)
    endif()
  elseif(CMAKE_GENERATOR MATCHES "Makefiles")
    set(kind makefiles)
  elseif((CMAKE_GENERATOR MATCHES "^Visual Studio" AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.21) OR
         (CMAKE_GENERATOR STREQUAL "Xcode" AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.20))
    set(kind depfile)
  else()
    set(kind glob)
  endif()
  set_property(GLOBAL PROPERTY _MODEGEN_BUILD_KIND ${kind})
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

function(modegen_generate_headers)
  # A new argument goes in one of these lists and, when it is handed to
  # mcgen, in `options` below.
  cmake_parse_arguments(PARSE_ARGV 0 arg
    "WERROR;SYSTEM;LINT;MOCKS"                # without a value
    "TARGET;OUTPUT_DIR;UMBRELLA;LINT_SET;DOCS"  # with one
    "MODELS;IMPORT_DIRS;OPTIONS;GENERATORS")  # with several
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_TARGET OR NOT arg_MODELS OR NOT TARGET modegen::mcgen)
    if(arg_UNPARSED_ARGUMENTS)
      message(FATAL_ERROR "modegen_generate_headers: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    elseif(NOT arg_TARGET)
      message(FATAL_ERROR "modegen_generate_headers: TARGET <name> is required")
    elseif(NOT arg_MODELS)
      message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): MODELS <file>... is required")
    endif()
    message(FATAL_ERROR "modegen_generate_headers: no target modegen::mcgen; "
                        "use find_package(modegen) or add the modegen project first")
  endif()

  if(arg_DOCS AND NOT arg_DOCS MATCHES "^(markdown|html)$")
    message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): DOCS takes markdown or html, "
                        "not '${arg_DOCS}'")
  endif()
  set(work_dir "${CMAKE_CURRENT_BINARY_DIR}/modegen/${arg_TARGET}")
  # Of <name>'s own: pages go beside the headers' folder.
  set(own_output "include")
  if(arg_DOCS)
    set(own_output "doc")
  endif()
  if(arg_OUTPUT_DIR)
    get_filename_component(output_dir "${arg_OUTPUT_DIR}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  else()
    set(output_dir "${work_dir}/${own_output}")
  endif()
  set(models "")
  foreach(model IN LISTS arg_MODELS)
    get_filename_component(model "${model}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND models "${model}")
  endforeach()
  # mcgen's options from the arguments: `options`, those that say what to
  # generate (the build's own files, stamp, dependency file and output
  # folder, are added below); `generator_programs`, the programs of the
  # generators, which mcgen's run depends on; and `model_options`, the
  # options of IMPORT_DIRS and WERROR, which say how a model is read, for the
  # build's commands. Written here, not as macros or functions of their own:
  # at 2,000 calls their calls were a tenth of the configure.
  set(options "")
  set(generator_programs "")
  if(arg_GENERATORS)
    _modegen_generators()
  endif()
  # Those that say how the model is checked, which lint takes too.
  set(check_options "")
  foreach(dir IN LISTS arg_IMPORT_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND check_options -I "${dir}")
  endforeach()
  if(arg_WERROR)
    list(APPEND check_options --werror)
  endif()
  set(model_options "${check_options}")
  if(arg_UMBRELLA)
    list(APPEND check_options --umbrella "${arg_UMBRELLA}")
  endif()
  list(APPEND check_options ${arg_OPTIONS})
  list(APPEND options ${check_options})
  if(arg_MOCKS)
    list(APPEND options --mocks)
  endif()
  if(arg_DOCS)
    list(APPEND options "--doc=${arg_DOCS}")
  endif()
  # The build's commands of the call's models, added as JSON text to the
  # global property _MODEGEN_COMMANDS (see _modegen_write_commands): for each
  # model, the folder that mcgen runs in (the current binary folder, whatever
  # the generator), and mcgen's options of the call that say how a model is
  # read (`model_options`, and OPTIONS' import and warning options), the
  # model last. The program is "mcgen", so that the file is the same on every
  # machine but for the paths of the tree.
  set(command_arguments mcgen ${model_options})
  if(arg_OPTIONS)
    set(value_follows OFF)
    foreach(option IN LISTS arg_OPTIONS)
      if(value_follows OR option MATCHES "^(-I.|--import-dir=.|-W.|--werror$)")
        list(APPEND command_arguments "${option}")
        set(value_follows OFF)
      elseif(option STREQUAL "-I" OR option STREQUAL "--import-dir")
        list(APPEND command_arguments "${option}")
        set(value_follows ON)
      endif()
    endforeach()
  endif()
  set(command_directory "${CMAKE_CURRENT_BINARY_DIR}")
  set(command_models "${models}")
  # Strings as buildCommandsText() writes them; whether any needs escaping
  # is asked at once: a byte that is no printable ASCII, '"' or '\'.
  if("${command_arguments};${command_directory};${command_models}" MATCHES "[^]-~ -!#-[]")
    _modegen_json_strings(command_arguments command_directory command_models)
  endif()
  list(JOIN command_arguments "\", \"" command_arguments)
  foreach(model IN LISTS command_models)
    set_property(GLOBAL APPEND PROPERTY _MODEGEN_COMMANDS "  {\n    \"directory\": \
\"${command_directory}\",\n    \"file\": \"${model}\",\n    \"arguments\": \
[\"${command_arguments}\", \"${model}\"]\n  }")
  endforeach()
  set(stamp "${work_dir}/headers.stamp")
  set(depfile "${work_dir}/stamp.d")
  set(outputs --prune -o "${output_dir}" ${options} -- ${models})
  set(comment "Generating the headers of ${arg_TARGET}")

  add_library(${arg_TARGET} INTERFACE)
  if(arg_SYSTEM)
    set_target_properties(${arg_TARGET} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${output_dir}"
      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${output_dir}"
      INTERFACE_LINK_LIBRARIES modegen::runtime)
  else()
    set_target_properties(${arg_TARGET} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${output_dir}"
      INTERFACE_LINK_LIBRARIES modegen::runtime)
  endif()

  get_property(kind GLOBAL PROPERTY _MODEGEN_BUILD_KIND)
  if(NOT kind)
    _modegen_build_kind(kind)
  endif()
  if(arg_LINT)
    _modegen_lint()
  endif()
  # Pages are for reading: nothing links them, so the build makes them.
  if(arg_DOCS)
    add_custom_target(${arg_TARGET}_pages ALL)
    add_dependencies(${arg_TARGET}_pages ${arg_TARGET})
  endif()
  if(kind STREQUAL "ninja-installed")
    # mcgen is there before the build: it is the early run itself, and no step
    # of the build runs it again. It shows its errors, and after one it removes
    # the stamp, which no rule makes, so that Ninja stops the build ("missing
    # and no known rule to make it"), and writes a dependency file that has the
    # next build run it again. (A build folder whose files are gone has no
    # dependency file either, which runs it too.)
    #
    # Only the early run writes its dependency file, so Ninja keeps what it
    # names in its deps log (`deps = gcc`), read once at its start, instead of
    # reading the file of every model every time. CMake writes no `deps` binding
    # for a custom command; the line after the dependency file's path gives it
    # (Ninja takes a build statement's bindings before its rule's), and the
    # consumer build checks that Ninja keeps the early run's dependencies in its
    # log. After a run that leaves the anchor as it was, Ninja 1.11 notes for
    # the anchor the time of the newest file that the command depended on when
    # it started, which on its first run leaves out the imports that the run
    # finds: an import newer than the model would run mcgen again in the next
    # build. So the command also depends on a file made by the folder's first
    # configure, newer than the models were then (a model that a later change of
    # the CMakeLists.txt adds, importing one newer than itself, still runs
    # twice).
    #
    # A custom target for each call would be most of the configure and of the
    # files that Ninja looks at in each build, so the calls of a source folder
    # share two, made once its CMakeLists.txt has been read: one whose
    # dependencies are the anchors (which has Ninja write their commands, and on
    # which nothing depends: Ninja runs them for build.ninja, and looks at them
    # no more in the build), and one whose dependencies are the stamps, on which
    # each library depends. So a model error stops the build of what uses any
    # model of the same folder, at its stamp. `<name>_mcgen` is another name of
    # `<name>`. The anchors are made there too, all at once.
    get_property(folder DIRECTORY PROPERTY _MODEGEN_FOLDER)
    if(NOT folder)
      file(RELATIVE_PATH folder "${CMAKE_BINARY_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/modegen")
      set_property(DIRECTORY PROPERTY _MODEGEN_FOLDER "${folder}")
      cmake_language(DEFER CALL _modegen_folder_targets)
      if(NOT EXISTS "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/modegen.configured")
        file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/modegen.configured" "")
      endif()
    endif()
    # The command runs in the current binary folder: paths relative to it keep
    # build.ninja, which Ninja reads at each start, short.
    set(work "modegen/${arg_TARGET}")
    if(NOT arg_OUTPUT_DIR)
      set(outputs --prune -o "${work}/${own_output}" ${options} -- ${models})
    endif()
    add_custom_command(
      OUTPUT "${work_dir}/ninja-anchor"
      COMMAND modegen::mcgen --ahead-of-build "${work}/ninja-anchor" --depfile "${work}/stamp.d"
              --depfile-target "${folder}/${arg_TARGET}/ninja-anchor"
              --stamp "${work}/headers.stamp" ${outputs}
      DEPENDS ${models} ${generator_programs} "$<TARGET_FILE:modegen::mcgen>"
              "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/modegen.configured"
      DEPFILE "${depfile}\n  deps = gcc"
      COMMENT "${comment}, before the build"
      VERBATIM)
    add_library(${arg_TARGET}_mcgen ALIAS ${arg_TARGET})
    set_property(DIRECTORY APPEND PROPERTY _MODEGEN_FOLDER_LIBRARIES ${arg_TARGET})
    return()
  elseif(kind STREQUAL "ninja-built")
    _modegen_ninja_built()
  elseif(kind STREQUAL "makefiles")
    # CMake's Makefiles add the files of each new dependency file to those
    # they hold, so one that is no longer read, and gone, would run mcgen on
    # every build; the files in this folder are made afresh when missing.
    set(mcgen_depfile "${work_dir}/headers.d")
    set(make_depends_dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${arg_TARGET}_mcgen.dir")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND modegen::mcgen --depfile "${mcgen_depfile}" --stamp "${stamp}" ${outputs}
      COMMAND "${CMAKE_COMMAND}" -D STEP=depfile -D "DEPFILE=${mcgen_depfile}"
              -D "TARGET=${stamp}" -D "OUTPUT=${depfile}"
              -D "MAKE_DEPENDS_DIR=${make_depends_dir}"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ModegenRun.cmake"
      DEPENDS ${models} ${generator_programs} modegen::mcgen
      DEPFILE "${depfile}"
      COMMENT "${comment}"
      VERBATIM)
    add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")
  elseif(kind STREQUAL "depfile")
    set(stamp "${work_dir}/$<CONFIG>/headers.stamp")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND modegen::mcgen --depfile "${depfile}" --depfile-target "${stamp}"
              --stamp "${stamp}" ${outputs}
      DEPENDS ${models} ${generator_programs} modegen::mcgen
      DEPFILE "${depfile}"
      COMMENT "${comment}"
      VERBATIM)
    add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")
  else()
    _modegen_all_models()
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND modegen::mcgen --stamp "${stamp}" ${outputs}
      DEPENDS ${models} ${generator_programs} ${all_models} modegen::mcgen
      COMMENT "${comment}"
      VERBATIM)
    add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")
  endif()
  add_dependencies(${arg_TARGET} ${arg_TARGET}_mcgen)
endfunction()

# Sets `all_models` to every model file under the models' folders and the
# import folders: what a generator that reads no dependency file has a
# command depend on, so that it runs again when any of them changed.
macro(_modegen_all_models)
  set(model_dirs "")
  foreach(model IN LISTS models)
    get_filename_component(dir "${model}" DIRECTORY)
    list(APPEND model_dirs "${dir}")
  endforeach()
  foreach(dir IN LISTS arg_IMPORT_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND model_dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES model_dirs)
  set(all_models "")
  foreach(dir IN LISTS model_dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.mc")
    list(APPEND all_models ${found})
  endforeach()
endmacro()

# LINT: `mcgen --lint` in a command of its own, whose stamp it touches and
# whose dependency file it writes only when it finds nothing, so that it runs
# again after a finding, and whenever a model it read changed; <name> depends
# on it. The dependency file is written as each generator reads one, as for
# the headers' command.
macro(_modegen_lint)
  set(lint_option --lint)
  if(arg_LINT_SET)
    set(lint_option "--lint=${arg_LINT_SET}")
  endif()
  set(lint_stamp "${work_dir}/lint.stamp")
  set(lint_depfile "${work_dir}/lint.d")
  set(lint_run ${lint_option} ${check_options} -- ${models})
  set(lint_comment "Linting the models of ${arg_TARGET}")
  if(kind MATCHES "^ninja" OR kind STREQUAL "depfile")
    # Ninja takes only targets of its build as it names them, relative to
    # the top binary folder.
    set(lint_target "${lint_stamp}")
    set(lint_mcgen modegen::mcgen)
    if(kind MATCHES "^ninja")
      file(RELATIVE_PATH lint_target "${CMAKE_BINARY_DIR}" "${lint_stamp}")
    endif()
    if(kind STREQUAL "ninja-installed")
      set(lint_mcgen "$<TARGET_FILE:modegen::mcgen>")
    endif()
    add_custom_command(
      OUTPUT "${lint_stamp}"
      COMMAND modegen::mcgen --depfile "${lint_depfile}" --depfile-target "${lint_target}"
              --stamp "${lint_stamp}" ${lint_run}
      DEPENDS ${models} ${lint_mcgen}
      DEPFILE "${lint_depfile}"
      COMMENT "${lint_comment}"
      VERBATIM)
  elseif(kind STREQUAL "makefiles")
    add_custom_command(
      OUTPUT "${lint_stamp}"
      COMMAND modegen::mcgen --depfile "${work_dir}/lint-mcgen.d" --stamp "${lint_stamp}"
              ${lint_run}
      COMMAND "${CMAKE_COMMAND}" -D STEP=depfile -D "DEPFILE=${work_dir}/lint-mcgen.d"
              -D "TARGET=${lint_stamp}" -D "OUTPUT=${lint_depfile}"
              -D "MAKE_DEPENDS_DIR=${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${arg_TARGET}_lint.dir"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ModegenRun.cmake"
      DEPENDS ${models} modegen::mcgen
      DEPFILE "${lint_depfile}"
      COMMENT "${lint_comment}"
      VERBATIM)
  else()
    _modegen_all_models()
    add_custom_command(
      OUTPUT "${lint_stamp}"
      COMMAND modegen::mcgen --stamp "${lint_stamp}" ${lint_run}
      DEPENDS ${models} ${all_models} modegen::mcgen
      COMMENT "${lint_comment}"
      VERBATIM)
  endif()
  add_custom_target(${arg_TARGET}_lint DEPENDS "${lint_stamp}")
  add_dependencies(${arg_TARGET} ${arg_TARGET}_lint)
endmacro()

# Ninja decides what is out of date before it runs anything, so an object
# whose header mcgen rewrote in the build would only recompile in the next
# one. But Ninja first brings build.ninja up to date, with all it depends on,
# and then looks at every file afresh. So build.ninja depends on an anchor, a
# file that an early command declares as its output but only makes when
# missing; that command runs mcgen whenever a model it read changed. It never
# fails, lest a fault block the rerun of CMake that mends it. A failed early
# run removes the stamp, and the build fails for it. These two macros are the
# two cases of the function, in its scope.

# The anchor, made at the first configure so that it is older than
# build.ninja, and named as Ninja names it (relative to the top binary folder).
macro(_modegen_anchor)
  set(anchor "${work_dir}/ninja-anchor")
  if(NOT EXISTS "${anchor}")
    file(WRITE "${anchor}" "")
  endif()
  file(RELATIVE_PATH anchor_in_ninja "${CMAKE_BINARY_DIR}" "${anchor}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${anchor}")
endmacro()


# The two custom targets of a source folder's calls, named after the folder.
function(_modegen_folder_targets)
  get_property(libraries DIRECTORY PROPERTY _MODEGEN_FOLDER_LIBRARIES)
  get_property(folder DIRECTORY PROPERTY _MODEGEN_FOLDER)
  set(work_dirs ${libraries})
  list(TRANSFORM work_dirs PREPEND "${CMAKE_CURRENT_BINARY_DIR}/modegen/")
  set(anchors ${work_dirs})
  list(TRANSFORM anchors APPEND "/ninja-anchor")
  set(stamps ${work_dirs})
  list(TRANSFORM stamps APPEND "/headers.stamp")
  # The anchors that are missing, made all at once (a folder and a file for
  # each call, most of the configure's own time when they are all new).
  file(MAKE_DIRECTORY ${work_dirs})
  set(missing "")
  foreach(anchor IN LISTS anchors)
    if(NOT EXISTS "${anchor}")
      list(APPEND missing "${anchor}")
    endif()
  endforeach()
  if(missing)
    file(TOUCH ${missing})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${anchors})
  string(MAKE_C_IDENTIFIER "${folder}_headers" name)
  while(TARGET ${name} OR TARGET ${name}_ahead)
    string(APPEND name "_")
  endwhile()
  add_custom_target(${name}_ahead DEPENDS ${anchors})
  add_custom_target(${name} DEPENDS ${stamps})
  foreach(library IN LISTS libraries)
    add_dependencies(${library} ${name})
  endforeach()
endfunction()

# The mcgen of this build may not be built yet: a script runs it once it is
# (its path in a file, since named in the command it would make the command
# depend on the target), and tells its run from none. The script stays quiet
# on errors; the build's own run of mcgen, which runs only without a stamp or
# after a new mcgen, reports them, and tells the early run which files mcgen
# read. It rewrites the early run's dependency file, which Ninja must
# therefore read from the file.
macro(_modegen_ninja_built)
  _modegen_anchor()
  set(mcgen_path_file "${work_dir}/mcgen-path")
  set(own_stamp "${stamp}")
  set(early_stamp "${stamp}")
  set(early_outputs --stamp "${stamp}" ${outputs})
  set(config_stamps "")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    # One stamp a configuration: each runs the mcgen of its own. Any
    # configuration's mcgen will do for the early run, which is one for all
    # configurations; after a failure it removes the stamp of each.
    set(own_stamp "${work_dir}/$<CONFIG>/headers.stamp")
    file(GENERATE OUTPUT "${work_dir}/mcgen-path-$<CONFIG>"
         CONTENT "$<TARGET_FILE:modegen::mcgen>")
    set(mcgen_path_file "${work_dir}/mcgen-path-*")
    set(early_stamp "${work_dir}/*/headers.stamp")
    string(REPLACE ";" "|" configurations "${CMAKE_CONFIGURATION_TYPES}")
    set(config_stamps -D "CONFIG_STAMPS=${work_dir}/<CONFIG>/headers.stamp"
        -D "CONFIGS=${configurations}")
    set(early_outputs --stamp "${work_dir}/early.stamp" ${outputs})
  else()
    file(GENERATE OUTPUT "${mcgen_path_file}" CONTENT "$<TARGET_FILE:modegen::mcgen>")
  endif()
  add_custom_command(
    OUTPUT "${anchor}"
    COMMAND "${CMAKE_COMMAND}" -D STEP=ahead -D "MCGEN_PATH_FILE=${mcgen_path_file}"
            -D "DEPFILE=${work_dir}/headers.d" -D "STAMP=${early_stamp}" -D "ANCHOR=${anchor}"
            -D "TARGET=${anchor_in_ninja}" -D "OUTPUT=${depfile}" -D "MODELS=${models}"
            ${config_stamps} -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ModegenRun.cmake"
            -- --depfile "${work_dir}/headers.d" ${early_outputs}
    DEPENDS ${models} ${generator_programs}
    DEPFILE "${depfile}"
    COMMENT "${comment}, before the build"
    VERBATIM)
  # A target of its own, which depends on nothing: the commands of a target
  # wait for all that the target depends on, mcgen here included.
  add_custom_target(${arg_TARGET}_mcgen_ahead DEPENDS "${anchor}")
  add_custom_command(
    OUTPUT "${own_stamp}"
    COMMAND modegen::mcgen --depfile "${depfile}" --depfile-target "${anchor_in_ninja}"
            --stamp "${own_stamp}" ${outputs}
    DEPENDS modegen::mcgen "${anchor}"
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${arg_TARGET}_mcgen DEPENDS "${own_stamp}")
  add_dependencies(${arg_TARGET}_mcgen ${arg_TARGET}_mcgen_ahead)
endmacro()

cmake_policy(POP)
