# modegen_generate_headers(TARGET <name> MODELS <file>... [IMPORT_DIRS <dir>...]
#                          [OUTPUT_DIR <dir>] [WERROR])
#
# Makes <name> an INTERFACE library whose include folder holds the headers that
# mcgen generates from MODELS. The headers are generated at build time, before
# anything that links <name> is compiled. Relative paths are taken from the
# current source folder; OUTPUT_DIR defaults to a folder of <name>'s own under
# the current binary folder.
#
# Which headers a model gives is known only once mcgen has read it, so the
# build does not list them: mcgen's one declared output is a stamp file, its
# dependency file names every model it read (imports included), and --prune
# removes the headers of components and refinements that are gone.
include_guard(GLOBAL)

function(modegen_generate_headers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WERROR" "TARGET;OUTPUT_DIR" "MODELS;IMPORT_DIRS")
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
  if(arg_OUTPUT_DIR)
    get_filename_component(output_dir "${arg_OUTPUT_DIR}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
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

  # Ninja decides what is out of date before it runs anything, so an object
  # whose header mcgen rewrites during the build would only be recompiled by
  # the next build. Ninja does bring build.ninja up to date first, with
  # everything that it depends on, and looks at every file afresh afterwards.
  # So build.ninja depends on a file that this command declares as output but
  # only makes when it is missing (after a clean): the headers are up to date
  # before Ninja looks at objects, and CMake does not rerun. Make runs each
  # target in a make of its own, one after the other, and needs no such help.
  set(ninja_anchor "")
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(ninja_anchor "${work_dir}/ninja-anchor")
    if(NOT EXISTS "${ninja_anchor}")
      file(WRITE "${ninja_anchor}" "")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ninja_anchor}")
  endif()

  add_custom_command(
    OUTPUT "${stamp}" ${ninja_anchor}
    COMMAND modegen::mcgen --depfile "${mcgen_depfile}" --stamp "${stamp}" --prune
            -o "${output_dir}" ${import_options} ${werror_option} -- ${models}
    COMMAND "${CMAKE_COMMAND}" -D "DEPFILE=${mcgen_depfile}" -D "STAMP=${stamp}"
            -D "OUTPUT=${depfile}" -D "ANCHOR=${ninja_anchor}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ModegenAfterRun.cmake"
    DEPENDS ${models} modegen::mcgen
    DEPFILE "${depfile}"
    COMMENT "Generating the headers of ${arg_TARGET}"
    VERBATIM)
  add_custom_target(${arg_TARGET}_mcgen DEPENDS "${stamp}")

  add_library(${arg_TARGET} INTERFACE)
  target_include_directories(${arg_TARGET} INTERFACE "${output_dir}")
  target_link_libraries(${arg_TARGET} INTERFACE modegen::runtime)
  add_dependencies(${arg_TARGET} ${arg_TARGET}_mcgen)
endfunction()
