# modegen_generate_headers(TARGET <name> MODELS <file>... [IMPORT_DIRS <dir>...]
#                          [OUTPUT_DIR <dir>] [WERROR] [UMBRELLA <file name>]
#                          [MOCKS] [DOCS markdown|html] [SYSTEM] [OPTIONS <arg>...])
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
# (-Wno-trigger-arguments, say).
#
# Which headers a model gives is known only once mcgen has read it, so the
# build does not list them: mcgen's one declared output is a stamp file, its
# dependency file names every model it read (imports included), and --prune
# removes the headers of components and refinements that are gone.
include_guard(GLOBAL)

# The function's dependency files are written for Ninja as it reads them (the
# anchor's target named relative to the top binary folder), and the build's
# run with Ninja rewrites the early run's one; CMake must not transform them.
cmake_policy(PUSH)
cmake_policy(SET CMP0116 OLD)

function(modegen_generate_headers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WERROR;SYSTEM;MOCKS" "TARGET;OUTPUT_DIR;UMBRELLA;DOCS"
                        "MODELS;IMPORT_DIRS;OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "modegen_generate_headers: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET)
    message(FATAL_ERROR "modegen_generate_headers: TARGET <name> is required")
  endif()
  if(NOT arg_MODELS)
    message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): MODELS <file>... is required")
  endif()
  if(NOT TARGET modegen::mcgen)
    message(FATAL_ERROR "modegen_generate_headers: no target modegen::mcgen; "
                        "use find_package(modegen) or add the modegen project first")
  endif()

  set(work_dir "${CMAKE_CURRENT_BINARY_DIR}/modegen/${arg_TARGET}")
  if(arg_DOCS AND NOT arg_DOCS MATCHES "^(markdown|html)$")
    message(FATAL_ERROR "modegen_generate_headers(${arg_TARGET}): DOCS takes markdown or html, "
                        "not '${arg_DOCS}'")
  endif()
  if(arg_OUTPUT_DIR)
    get_filename_component(output_dir "${arg_OUTPUT_DIR}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  elseif(arg_DOCS)
    set(output_dir "${work_dir}/doc")
  else()
    set(output_dir "${work_dir}/include")
  endif()
  set(stamp "${work_dir}/headers.stamp")
  set(mcgen_depfile "${work_dir}/headers.d")
  set(depfile "${work_dir}/stamp.d")

  set(models "")
  foreach(model IN LISTS arg_MODELS)
    get_filename_component(model "${model}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND models "${model}")
  endforeach()
  set(import_options "")
  foreach(dir IN LISTS arg_IMPORT_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND import_options -I "${dir}")
  endforeach()
  set(werror_option "")
  if(arg_WERROR)
    set(werror_option --werror)
  endif()

  # The headers that mcgen writes beside those of every model.
  set(header_options "")
  if(arg_UMBRELLA)
    list(APPEND header_options --umbrella "${arg_UMBRELLA}")
  endif()
  if(arg_MOCKS)
    list(APPEND header_options --mocks)
  endif()
  if(arg_DOCS)
    list(APPEND header_options "--doc=${arg_DOCS}")
  endif()

  set(mcgen_arguments --stamp "${stamp}" --prune -o "${output_dir}" ${import_options}
      ${werror_option} ${header_options} ${arg_OPTIONS} -- ${models})
  set(run_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ModegenRun.cmake")
  set(generate_comment "Generating the headers of ${arg_TARGET}")
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  get_target_property(mcgen_is_imported modegen::mcgen IMPORTED)
  if(CMAKE_GENERATOR STREQUAL "Ninja Multi-Config" AND NOT mcgen_is_imported)
    # One stamp a configuration: each runs the mcgen of its own.
    set(stamp "${work_dir}/$<CONFIG>/headers.stamp")
    set(mcgen_arguments --stamp "${stamp}" --prune -o "${output_dir}" ${import_options}
        ${werror_option} ${header_options} ${arg_OPTIONS} -- ${models})
  endif()
  if((CMAKE_GENERATOR MATCHES "^Visual Studio" AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.21) OR
     (CMAKE_GENERATOR STREQUAL "Xcode" AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.20))
    # These read a dependency file whose one target is the stamp.
    set(stamp "${work_dir}/$<CONFIG>/headers.stamp")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND modegen::mcgen --depfile "${depfile}" --depfile-target "${stamp}"
              --stamp "${stamp}" --prune -o "${output_dir}" ${import_options}
              ${werror_option} ${header_options} ${arg_OPTIONS} -- ${models}
      DEPENDS ${models} modegen::mcgen
      DEPFILE "${depfile}"
      COMMENT "${generate_comment}"
      VERBATIM)
  elseif(NOT CMAKE_GENERATOR MATCHES "Makefiles" AND NOT CMAKE_GENERATOR MATCHES "^Ninja")
    # Other generators read no dependency file: mcgen runs again when any
    # model file under the models' folders and the import folders changed.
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
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND modegen::mcgen ${mcgen_arguments}
      DEPENDS ${models} ${all_models} modegen::mcgen
      COMMENT "${generate_comment}"
      VERBATIM)
  elseif(CMAKE_GENERATOR MATCHES "Makefiles")
    # CMake's Makefiles add the files of each new dependency file to those
    # they hold, so one that is no longer read, and gone, would run mcgen on
    # every build; the files in this folder are made afresh when missing.
    set(make_depends_dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${arg_TARGET}_mcgen.dir")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND modegen::mcgen --depfile "${mcgen_depfile}" ${mcgen_arguments}
      COMMAND "${CMAKE_COMMAND}" -D STEP=depfile -D "DEPFILE=${mcgen_depfile}"
              -D "TARGET=${stamp}" -D "OUTPUT=${depfile}"
              -D "MAKE_DEPENDS_DIR=${make_depends_dir}" -P "${run_script}"
      DEPENDS ${models} modegen::mcgen
      DEPFILE "${depfile}"
      COMMENT "${generate_comment}"
      VERBATIM)
  else()
    # Ninja decides what is out of date before it runs anything, so an object
    # whose header mcgen rewrote in the build would only recompile in the
    # next one. But Ninja first brings build.ninja up to date, with all it
    # depends on, and then looks at every file afresh. So build.ninja depends
    # on an anchor, a file that an early command declares as its output but
    # only makes when missing; that command runs mcgen whenever a model it
    # read changed. It never fails, lest a fault block the rerun of CMake that
    # mends it, and it depends on a mcgen built here only by its path, lest
    # the check of build.ninja build mcgen from an outdated build.ninja. A
    # failed early run removes the stamp, and the build fails for it.
    set(anchor "${work_dir}/ninja-anchor")
    if(NOT EXISTS "${anchor}")
      file(WRITE "${anchor}" "")
    endif()
    file(RELATIVE_PATH anchor_in_ninja "${CMAKE_BINARY_DIR}" "${anchor}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${anchor}")
    if(mcgen_is_imported)
      # mcgen is there before the build: it is the early run itself, and no
      # step of the build runs it again. It shows its errors, and after one
      # it removes the stamp, which no rule makes, so that Ninja stops the
      # build ("missing and no known rule to make it"), and writes a
      # dependency file that has the next build run it again. (A build
      # folder whose files are gone has no dependency file either, which
      # runs it too.)
      add_custom_command(
        OUTPUT "${anchor}"
        COMMAND modegen::mcgen --ahead-of-build "${anchor}" --depfile "${depfile}"
                --depfile-target "${anchor_in_ninja}" ${mcgen_arguments}
        DEPENDS ${models} "$<TARGET_FILE:modegen::mcgen>"
        DEPFILE "${depfile}"
        COMMENT "${generate_comment}, before the build"
        VERBATIM)
      # The early run's own target, on which nothing depends: Ninja runs it
      # for build.ninja, and looks at it no more in the build.
      add_custom_target(${arg_TARGET}_mcgen_ahead DEPENDS "${anchor}")
      add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")
    else()
      # The mcgen of this build may not be built yet: a script runs it once
      # it is (its path in a file, since named in the command it would make
      # the command depend on the target), and tells its run from none. The
      # script stays quiet on errors; the build's own run of mcgen, which
      # runs only without a stamp or after a new mcgen, reports them, and
      # tells the early run which files mcgen read.
      set(mcgen_path_file "${work_dir}/mcgen-path")
      set(early_stamp "${stamp}")
      set(early_arguments ${mcgen_arguments})
      set(config_stamps "")
      if(multi_config)
        # Any configuration's mcgen will do for the early run, which is one
        # for all configurations; after a failure it removes the stamp of
        # each.
        file(GENERATE OUTPUT "${work_dir}/mcgen-path-$<CONFIG>"
             CONTENT "$<TARGET_FILE:modegen::mcgen>")
        set(mcgen_path_file "${work_dir}/mcgen-path-*")
        set(early_stamp "${work_dir}/*/headers.stamp")
        string(REPLACE ";" "|" configurations "${CMAKE_CONFIGURATION_TYPES}")
        set(config_stamps -D "CONFIG_STAMPS=${work_dir}/<CONFIG>/headers.stamp"
            -D "CONFIGS=${configurations}")
        set(early_arguments --stamp "${work_dir}/early.stamp" --prune -o "${output_dir}"
            ${import_options} ${werror_option} ${header_options} ${arg_OPTIONS} -- ${models})
      else()
        file(GENERATE OUTPUT "${mcgen_path_file}" CONTENT "$<TARGET_FILE:modegen::mcgen>")
      endif()
      add_custom_command(
        OUTPUT "${anchor}"
        COMMAND "${CMAKE_COMMAND}" -D STEP=ahead -D "MCGEN_PATH_FILE=${mcgen_path_file}"
                -D "DEPFILE=${mcgen_depfile}" -D "STAMP=${early_stamp}" -D "ANCHOR=${anchor}"
                -D "TARGET=${anchor_in_ninja}" -D "OUTPUT=${depfile}" -D "MODELS=${models}"
                ${config_stamps} -P "${run_script}"
                -- --depfile "${mcgen_depfile}" ${early_arguments}
        DEPENDS ${models}
        DEPFILE "${depfile}"
        COMMENT "${generate_comment}, before the build"
        VERBATIM)
      # A target of its own, which depends on nothing: the commands of a
      # target wait for all that the target depends on, mcgen here included.
      add_custom_target(${arg_TARGET}_mcgen_ahead DEPENDS "${anchor}")
      add_custom_command(
        OUTPUT "${stamp}"
        COMMAND modegen::mcgen --depfile "${depfile}" --depfile-target "${anchor_in_ninja}"
                ${mcgen_arguments}
        DEPENDS modegen::mcgen "${anchor}"
        COMMENT "${generate_comment}"
        VERBATIM)
      add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")
      add_dependencies(${arg_TARGET}_mcgen ${arg_TARGET}_mcgen_ahead)
    endif()
  endif()
  if(NOT TARGET ${arg_TARGET}_mcgen)
    add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")
  endif()

  add_library(${arg_TARGET} INTERFACE)
  set(system_option "")
  if(arg_SYSTEM)
    set(system_option SYSTEM)
  endif()
  target_include_directories(${arg_TARGET} ${system_option} INTERFACE "${output_dir}")
  target_link_libraries(${arg_TARGET} INTERFACE modegen::runtime)
  add_dependencies(${arg_TARGET} ${arg_TARGET}_mcgen)
  # Pages are for reading: nothing links them, so the build makes them.
  if(arg_DOCS)
    add_custom_target(${arg_TARGET}_pages ALL)
    add_dependencies(${arg_TARGET}_pages ${arg_TARGET}_mcgen)
  endif()
endfunction()

cmake_policy(POP)
