# The house's rules on who may include whom, checked at every configure from the
# includes themselves (they name their folder, so a folder's includes say what it
# depends on). Tests and test fixtures (`*_test.cpp`, `testing/`) may set a month up
# with any part; product code may not. A broken rule stops the configure and names
# the file and the include.
#
#   1. generator/ui/ includes neither check/ nor records/: the window is handed the
#      month's run.
#   2. generator/run/ and generator/sim_rows/ include no record group.
#   3. A record group (generator/records/X/) includes no other group: what groups share
#      is in generator/sim/.
#   4. Product code never includes the tools or the benchmarks.
#   5. common/ includes nothing of the generator or the updater.
#   6. The generator's core (run/ sim/ sim_rows/ records/ export/ check/) includes no
#      front end: neither ui/ (the windows, the run without one) nor win32/.
function(zantro_check_layout_rules root)
  set(generator_parts "run/ sim/ sim_rows/ records/ export/ check/ ui/ app/")
  set(rules
    "generator/ui/|check/ records/"
    "generator/run/|records/"
    "generator/sim_rows/|records/"
    "generator/|sample_body/ body_schema/ cds_dump/ bench/"
    "updater/|sample_body/ body_schema/ cds_dump/ bench/"
    "common/|${generator_parts} updater/ sample_body/ body_schema/ cds_dump/ bench/"
    "generator/run/|ui/ win32/"
    "generator/sim/|ui/ win32/"
    "generator/sim_rows/|ui/ win32/"
    "generator/records/|ui/ win32/"
    "generator/export/|ui/ win32/"
    "generator/check/|ui/ win32/")
  set(broken "")
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/common/*.cpp ${root}/common/*.h ${root}/generator/*.cpp
       ${root}/generator/*.h ${root}/updater/*.cpp ${root}/updater/*.h)
  foreach(source IN LISTS sources)
    if(source MATCHES "_test\\.cpp$" OR source MATCHES "/testing/")
      continue()
    endif()
    file(STRINGS ${root}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(forbidden "")
    foreach(rule IN LISTS rules)
      string(REPLACE "|" ";" parts "${rule}")
      list(GET parts 0 folder)
      list(GET parts 1 folders)
      string(LENGTH "${folder}" length)
      string(SUBSTRING "${source}" 0 ${length} start)
      if(start STREQUAL folder)
        string(REPLACE " " ";" folders "${folders}")
        list(APPEND forbidden ${folders})
      endif()
    endforeach()
    # Rule 3: a record group's own folder is allowed, every other group is not.
    if(source MATCHES "^generator/records/([^/]+)/")
      set(own "records/${CMAKE_MATCH_1}/")
      foreach(line IN LISTS includes)
        if(line MATCHES "\"(records/[^/]+/)" AND NOT CMAKE_MATCH_1 STREQUAL own)
          string(APPEND broken "\n  ${source}: ${line}")
        endif()
      endforeach()
    endif()
    foreach(line IN LISTS includes)
      foreach(prefix IN LISTS forbidden)
        string(FIND "${line}" "\"${prefix}" at)
        if(at GREATER -1)
          string(APPEND broken "\n  ${source}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(broken)
    message(FATAL_ERROR "An include breaks the layout's rules (README, Architecture):${broken}")
  endif()
endfunction()
