# Writes the CTest entries of the road scenarios from what the built road
# program lists (--gtest_list_tests): every test of tests/road becomes an
# entry of its own, run in an X session of its own, so that a new scenario
# needs no edit of a build script. Run after each link of the road program.
#   -DPROGRAM= the road program  -DOUT= the file written  -DSESSION= xsession.sh
#   -DSHOTS= where a session keeps its pictures  -DENV= the entries' environment,
#   its variables apart by |
#   -DLIMIT= an entry's time limit  -DLONG_LIMIT= a walk's (a name with "Walk")
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status})")
endif()
string(REPLACE "|" ";" ENV "${ENV}")
string(REPLACE ";" "\\;" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
set(text "# Written by RoadScenarios.cmake from ${PROGRAM} --gtest_list_tests.\n")
set(suite "")
foreach(line IN LISTS lines)
  # A comment names a parameter's value.
  string(REGEX REPLACE "  *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    set(suite "${line}")
    continue()
  endif()
  string(STRIP "${line}" test)
  set(filter "${suite}${test}")
  # The instantiation's prefix (Windows/, Modes/ ...) is left out of the name.
  string(REGEX REPLACE "^[^/.]*/" "" name "${filter}")
  string(REPLACE "/" "." name "${name}")
  set(limit ${LIMIT})
  set(cost 60)
  if(name MATCHES "Walk")
    set(limit ${LONG_LIMIT})
    set(cost 300)
  endif()
  string(APPEND text
    "add_test([=[road.${name}]=] [=[${SESSION}]=] --keep [=[${SHOTS}/${name}]=] [=[${PROGRAM}]=]"
    " [=[--gtest_filter=${filter}]=] --gtest_color=no)\n"
    "set_tests_properties([=[road.${name}]=] PROPERTIES ENVIRONMENT [=[${ENV}]=] LABELS road"
    " TIMEOUT ${limit} COST ${cost} RESOURCE_GROUPS sessions:1)\n")
endforeach()
file(WRITE ${OUT} "${text}")
