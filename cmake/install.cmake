# What `cmake --install` puts under the prefix; the Debian package
# (debian/) is built from the same rules.
include(GNUInstallDirs)

# The manual page and the change log go out compressed, as Debian's policy
# wants them; -n keeps the name and time out, so the bytes depend on the
# text alone.
find_program(JABBERIX_GZIP gzip REQUIRED)
set(JABBERIX_COMPRESSED "${PROJECT_BINARY_DIR}/compressed")
add_custom_command(
  OUTPUT "${JABBERIX_COMPRESSED}/jabberix.1.gz" "${JABBERIX_COMPRESSED}/changelog.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${JABBERIX_COMPRESSED}"
  COMMAND "${JABBERIX_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/man/jabberix.1" > "${JABBERIX_COMPRESSED}/jabberix.1.gz"
  COMMAND "${JABBERIX_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/debian/changelog" > "${JABBERIX_COMPRESSED}/changelog.gz"
  DEPENDS man/jabberix.1 debian/changelog
  COMMENT "Compressing the manual page and the change log"
  VERBATIM)
add_custom_target(jabberix_compressed_docs ALL
                  DEPENDS "${JABBERIX_COMPRESSED}/jabberix.1.gz" "${JABBERIX_COMPRESSED}/changelog.gz")

if(JABBERIX_STATIC_RUNTIME AND NOT JABBERIX_SANITIZE AND NOT JABBERIX_FUZZ AND CMAKE_STRIP MATCHES "llvm-strip")
  # llvm-strip refuses a statically linked program whose relocations name no
  # symbol table; GNU strip takes it.
  find_program(JABBERIX_GNU_STRIP NAMES strip x86_64-linux-gnu-strip)
  if(JABBERIX_GNU_STRIP)
    set(CMAKE_STRIP "${JABBERIX_GNU_STRIP}")
  endif()
endif()
install(TARGETS jabberix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${JABBERIX_COMPRESSED}/jabberix.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for the completion of a command: a file named
# after it.
install(FILES "${JABBERIX_COMPLETION}" DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME jabberix)
install(FILES examples/sample.txt examples/sample.opt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${JABBERIX_COMPRESSED}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(BUILD_TESTING)
  # Installs into a fresh prefix and checks where every file landed, and
  # that the program has the runtime the build asked for.
  add_test(NAME install
           COMMAND bash "${PROJECT_SOURCE_DIR}/tests/install-check" "${CMAKE_COMMAND}"
                   "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}" "${PROJECT_VERSION}"
                   "$<IF:$<BOOL:${JABBERIX_STATIC_RUNTIME}>,static,shared>")
  set_tests_properties(install PROPERTIES TIMEOUT 180)
endif()
