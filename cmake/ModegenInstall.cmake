# What `cmake --install` puts in place: mcgen with its manual page, bash
# completion and the JSON Schema of its model documents, mcgen-lsp where it is built, the support header, the CMake
# package `modegen` (modegen::mcgen, modegen::mcgen-lsp, modegen::runtime and
# modegen_generate_headers) and
# modegen.pc for builds that are not CMake.
include(CMakePackageConfigHelpers)

set(MODEGEN_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/modegen)

install(TARGETS mcgen modegen_runtime EXPORT modegenTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET mcgen-lsp)
  install(TARGETS mcgen-lsp EXPORT modegenTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES runtime/mode_support.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/modegen)
install(FILES mcgen/mcgen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The JSON Schemas of `mcgen --describe=json` (and of a generator's request)
# and of a generator's answer, for the tools that read and write them.
install(FILES docs/model.schema.json docs/generator-answer.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/modegen)
# Where bash-completion looks for a command's completion when it is first
# completed.
install(FILES mcgen/completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME mcgen)
install(EXPORT modegenTargets NAMESPACE modegen:: DESTINATION ${MODEGEN_PACKAGE_DIR})

configure_package_config_file(cmake/modegenConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/modegenConfig.cmake
  INSTALL_DESTINATION ${MODEGEN_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/modegenConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/modegenConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/modegenConfigVersion.cmake
  cmake/ModegenGenerateHeaders.cmake
  cmake/ModegenRun.cmake
  DESTINATION ${MODEGEN_PACKAGE_DIR})

# The prefix is known only when installing (`cmake --install --prefix DIR`),
# so modegen.pc is written then.
foreach(dir BINDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(modegen_pc_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(modegen_pc_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
install(CODE "
  set(modegen_pc_bindir [[${modegen_pc_BINDIR}]])
  set(modegen_pc_includedir [[${modegen_pc_INCLUDEDIR}]])
  set(modegen_pc_version [[${PROJECT_VERSION}]])
  configure_file([[${CMAKE_CURRENT_SOURCE_DIR}/cmake/modegen.pc.in]]
                 [[${CMAKE_CURRENT_BINARY_DIR}/modegen.pc]] @ONLY)
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/modegen.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
