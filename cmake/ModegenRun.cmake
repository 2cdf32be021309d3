# The two steps of modegen_generate_headers around mcgen; see there.
#
# cmake -D STEP=depfile -D DEPFILE=<in> -D TARGET=<file> -D OUTPUT=<out>
#       [-D MAKE_DEPENDS_DIR=<dir>] -P ModegenRun.cmake
#   After a successful run: writes OUTPUT, mcgen's dependency file DEPFILE with
#   TARGET as its only target. Ninja accepts in a dependency file only targets
#   that the build declares, and the build declares no header. With Make,
#   drops what CMake gathered in MAKE_DEPENDS_DIR from earlier dependency
#   files, which the next build then gathers afresh from OUTPUT.
#
# cmake -D STEP=ahead -D MCGEN_PATH_FILE=<file> -D DEPFILE=<in> -D STAMP=<file>
#       -D ANCHOR=<file> -D TARGET=<name> -D OUTPUT=<out> -D MODELS=<files>
#       -P ModegenRun.cmake -- <argument>...
#   Ninja's early run: runs mcgen (the path in MCGEN_PATH_FILE) with the
#   arguments once it is built, and never fails. On success it shows mcgen's
#   warnings and writes OUTPUT from DEPFILE with TARGET as its target; on
#   failure it says nothing and removes STAMP, so that the build's own run
#   reports the error. Creates ANCHOR when it is missing (after a clean).
#   With several configurations, STAMP is a pattern, and -D CONFIG_STAMPS=<file>
#   -D CONFIGS=<a|b|...> name each configuration's stamp (<CONFIG> in the
#   file's path standing for the configuration), touched after a success.
cmake_minimum_required(VERSION 3.20)

# Make's escapes for a path that is a target.
function(modegen_escaped_target path out)
  string(REPLACE "$" "$$" path "${path}")
  string(REGEX REPLACE "([ #:])" "\\\\\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Writes `output`: the rule of dependency file `depfile` with `target` as its
# only target, the prerequisites as they are.
function(modegen_retarget_depfile depfile target output)
  file(READ "${depfile}" text)
  # The targets end at the first colon that is not escaped and is followed by
  # a blank, a line end or the end of the text.
  set(rest "${text}")
  while(TRUE)
    string(FIND "${rest}" ":" colon)
    if(colon EQUAL -1)
      message(FATAL_ERROR "${depfile}: no ':' after the targets")
    endif()
    math(EXPR after "${colon} + 1")
    string(SUBSTRING "${rest}" ${after} -1 tail)
    set(before "")
    if(colon GREATER 0)
      math(EXPR last "${colon} - 1")
      string(SUBSTRING "${rest}" ${last} 1 before)
    endif()
    if(NOT before STREQUAL "\\" AND (tail STREQUAL "" OR tail MATCHES "^[ \t\r\n\\\\]"))
      break()
    endif()
    set(rest "${tail}")
  endwhile()
  modegen_escaped_target("${target}" escaped)
  file(WRITE "${output}.tmp" "${escaped}:${tail}")
  file(RENAME "${output}.tmp" "${output}")
endfunction()

if(STEP STREQUAL "depfile")
  modegen_retarget_depfile("${DEPFILE}" "${TARGET}" "${OUTPUT}")
  if(MAKE_DEPENDS_DIR AND EXISTS "${MAKE_DEPENDS_DIR}/compiler_depend.make")
    file(REMOVE "${MAKE_DEPENDS_DIR}/compiler_depend.internal")
    file(WRITE "${MAKE_DEPENDS_DIR}/compiler_depend.make"
         "# Gathered again from ${OUTPUT} by the next build.\n")
  endif()
elseif(STEP STREQUAL "ahead")
  set(command "")
  set(in_command FALSE)
  math(EXPR last_argument "${CMAKE_ARGC} - 1")
  foreach(i RANGE ${last_argument})
    if(in_command)
      list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
      set(in_command TRUE)
    endif()
  endforeach()
  # A pattern, with multi-configuration generators: the first mcgen built.
  file(GLOB path_files "${MCGEN_PATH_FILE}")
  set(mcgen "")
  foreach(path_file IN LISTS path_files)
    file(READ "${path_file}" candidate)
    if(NOT mcgen AND EXISTS "${candidate}")
      set(mcgen "${candidate}")
    endif()
  endforeach()
  set(result "not built yet")
  if(mcgen AND EXISTS "${mcgen}")
    file(REMOVE "${DEPFILE}")
    execute_process(COMMAND "${mcgen}" ${command} RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
      # A pattern, with multi-configuration generators.
      file(GLOB stamps "${STAMP}")
      file(REMOVE ${stamps})
    endif()
  endif()
  if(result EQUAL 0 AND CONFIG_STAMPS)
    # With several configurations, the headers are now current for each.
    string(REPLACE "|" ";" configs "${CONFIGS}")
    foreach(config IN LISTS configs)
      string(REPLACE "<CONFIG>" "${config}" config_stamp "${CONFIG_STAMPS}")
      # A configuration never built has no folder yet, and its own run to come.
      get_filename_component(config_dir "${config_stamp}" DIRECTORY)
      if(IS_DIRECTORY "${config_dir}")
        file(TOUCH "${config_stamp}")
      endif()
    endforeach()
  endif()
  if(result EQUAL 0 AND EXISTS "${DEPFILE}")
    string(STRIP "${err}" err)
    if(err)
      message("${err}")
    endif()
    modegen_retarget_depfile("${DEPFILE}" "${TARGET}" "${OUTPUT}")
  elseif(NOT EXISTS "${OUTPUT}")
    # The models named, so that the next change to one of them runs it again;
    # after a failure an earlier list, imports included, stays.
    set(prerequisites "")
    foreach(model IN LISTS MODELS)
      modegen_escaped_target("${model}" model)
      string(APPEND prerequisites " ${model}")
    endforeach()
    modegen_escaped_target("${TARGET}" escaped)
    file(WRITE "${OUTPUT}" "${escaped}:${prerequisites}\n")
  endif()
  if(NOT EXISTS "${ANCHOR}")
    file(WRITE "${ANCHOR}" "")
  endif()
else()
  message(FATAL_ERROR "ModegenRun.cmake: STEP must be depfile or ahead")
endif()
