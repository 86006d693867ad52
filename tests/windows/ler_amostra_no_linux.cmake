# Writes the sample workbook with the Windows program under Wine, then
# reads it with the Linux side's own readers: xlrd (every cell, format,
# bold, width and formula as amostra_xlrd.txt holds them), Gnumeric's
# ssconvert (without a warning, the values xlrd sees) and LibreOffice,
# whose printout shows the texts and the totals and no "###".
file(REMOVE "${SAIDA}")
execute_process(COMMAND ${EMULADOR} ${PROGRAMA} ${SAIDA} RESULT_VARIABLE r ERROR_VARIABLE erro)
if(NOT r EQUAL 0 OR NOT EXISTS "${SAIDA}")
  message(FATAL_ERROR "the Windows program wrote no workbook (${r}): ${erro}")
endif()

# The readers as the Linux suite runs them, in the C locale (ssconvert's
# CSV follows the locale's decimal separator); LibreOffice's printout below
# in the Brazilian one.
set(c_local ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 LANG=C.UTF-8)
execute_process(COMMAND ${c_local} ${PYTHON} ${SUPORTE}/leitor_xlrd.py ${SAIDA} OUTPUT_VARIABLE lido RESULT_VARIABLE r)
file(READ "${ESPERADO}" esperado)
if(NOT r EQUAL 0 OR NOT lido STREQUAL esperado)
  message(FATAL_ERROR "xlrd read (${r}):\n${lido}\nexpected:\n${esperado}")
endif()

execute_process(COMMAND ${c_local} ${PYTHON} ${SUPORTE}/conferir_gnumeric.py ${SAIDA} OUTPUT_VARIABLE gnumeric)
if(NOT gnumeric STREQUAL "OK\n")
  message(FATAL_ERROR "Gnumeric: ${gnumeric}")
endif()

# A profile of its own, in the Brazilian locale the report is for.
get_filename_component(pasta "${SAIDA}" DIRECTORY)
set(perfil "${pasta}/libreoffice")
file(REMOVE_RECURSE "${perfil}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=pt_BR.UTF-8 HOME=${perfil}
  soffice --headless --norestore -env:UserInstallation=file://${perfil}/perfil --convert-to pdf --outdir ${perfil}
  ${SAIDA} RESULT_VARIABLE r OUTPUT_VARIABLE saida ERROR_VARIABLE saida)
get_filename_component(nome "${SAIDA}" NAME_WE)
execute_process(COMMAND pdftotext -layout ${perfil}/${nome}.pdf - RESULT_VARIABLE t OUTPUT_VARIABLE impresso)
if(NOT r EQUAL 0 OR NOT t EQUAL 0)
  message(FATAL_ERROR "LibreOffice did not print the workbook (${r}, ${t}): ${saida}")
endif()
foreach(trecho "Ação & Cia São João" "Pão de Açúcar Ltda." "Ótica Índigo ME" "31/03/2024" "R$ 1.001.334,46"
        "1.249,75")
  string(FIND "${impresso}" "${trecho}" onde)
  if(onde EQUAL -1)
    message(FATAL_ERROR "LibreOffice's printout lacks \"${trecho}\":\n${impresso}")
  endif()
endforeach()
string(FIND "${impresso}" "###" cortado)
if(NOT cortado EQUAL -1)
  message(FATAL_ERROR "a column too narrow for its value in LibreOffice's printout:\n${impresso}")
endif()
file(REMOVE_RECURSE "${perfil}")
message("xlrd, Gnumeric and LibreOffice read the Windows workbook")
