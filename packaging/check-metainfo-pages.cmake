# Writes the AppStream data with several pairs of pages, as configure would,
# and checks which <url> entries each gets and that each validates:
#   cmake -DAPPSTREAMCLI=... -DWORK_DIR=... -P check-metainfo-pages.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/MetainfoPages.cmake)

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

# Writes the data for one pair of pages into a folder of its own, validates
# it, and returns its <url> lines other than the homepage's, joined by "|".
function(pages_listed out name donate backup)
  set(file ${WORK_DIR}/${name}/org.vorlund.Vorlund.metainfo.xml)
  file(REMOVE_RECURSE ${WORK_DIR}/${name})
  vorlund_write_metainfo(${CMAKE_CURRENT_LIST_DIR}/org.vorlund.Vorlund.metainfo.xml.in ${file}
                         "${donate}" "${backup}")
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    fail("${name}: the AppStream data does not validate (${result}):\n${output}")
  endif()
  file(STRINGS ${file} lines REGEX "<url type=")
  list(FILTER lines EXCLUDE REGEX "type=\"homepage\"")
  list(TRANSFORM lines STRIP)
  string(JOIN "|" listed ${lines})
  set(${out} "${listed}" PARENT_SCOPE)
endfunction()

pages_listed(listed help-topics "#1050" "#1040")
if(NOT listed STREQUAL "")
  fail("help topics are listed: ${listed}")
endif()

pages_listed(listed web "https://donate.example.org/form?locale=GB&currency=GBP" "http://backup.example.org/advice")
set(expected "<url type=\"donation\">https://donate.example.org/form?locale=GB&amp;currency=GBP</url>"
             "<url type=\"help\">http://backup.example.org/advice</url>")
string(JOIN "|" expected ${expected})
if(NOT listed STREQUAL expected)
  fail("web pages: listed '${listed}', expected '${expected}'")
endif()

pages_listed(listed mixed "mailto:donate@example.org" "https://backup.example.org/")
if(NOT listed STREQUAL "<url type=\"help\">https://backup.example.org/</url>")
  fail("a mail address and a web page: listed '${listed}'")
endif()

# AppStream refuses a scheme in capitals, which the desktop would open.
pages_listed(listed capitals "HTTPS://donate.example.org/" "#1040")
if(NOT listed STREQUAL "")
  fail("a scheme in capitals is listed: ${listed}")
endif()
