# Writes revisao.h with the source revision (`git describe --always --dirty`),
# run at every build; the file is rewritten only when the text changes, so an
# unchanged tree rebuilds nothing. A tree without git (an exported copy, or
# one inside another project's repository) has no revision.
#   cmake -DFONTE=<source folder> -DSAIDA=<header> -P revisao.cmake
set(revisao "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
    WORKING_DIRECTORY "${FONTE}" OUTPUT_VARIABLE topo RESULT_VARIABLE r1
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${FONTE}" fonte_real)
  if(r1 EQUAL 0)
    file(REAL_PATH "${topo}" topo)
  endif()
  if(r1 EQUAL 0 AND topo STREQUAL fonte_real)
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty
      WORKING_DIRECTORY "${FONTE}" OUTPUT_VARIABLE revisao RESULT_VARIABLE r2
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT r2 EQUAL 0)
      set(revisao "")
    endif()
  endif()
endif()
string(REGEX REPLACE "[^-A-Za-z0-9._+]" "" revisao "${revisao}")
set(texto "// Generated at build time by app/revisao.cmake.\n#define REVORAR_REVISAO \"${revisao}\"\n")
set(antigo "")
if(EXISTS "${SAIDA}")
  file(READ "${SAIDA}" antigo)
endif()
if(NOT antigo STREQUAL texto)
  file(WRITE "${SAIDA}" "${texto}")
endif()
