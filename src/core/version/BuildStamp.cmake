# Writes the build's date into OUT ("yyyy-MM-dd HH:mm:ss") at configure time, or as a
# script (cmake -DOUT=<file> -P BuildStamp.cmake). With SOURCE_DATE_EPOCH set it is that
# moment in UTC, the same on every machine (reproducible builds). Otherwise it is the local
# time, kept while the file already holds today's date: the file changes at most once a day
# and only at a configure, so a build of an unchanged tree has nothing to do.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  # string(TIMESTAMP) reads SOURCE_DATE_EPOCH itself.
  string(TIMESTAMP _vandrel_date "%Y-%m-%d %H:%M:%S" UTC)
else()
  string(TIMESTAMP _vandrel_date "%Y-%m-%d %H:%M:%S")
  if(EXISTS "${OUT}")
    file(STRINGS "${OUT}" _vandrel_old REGEX "VANDREL_BUILD_DATE")
    string(REGEX MATCH "\"([0-9-]+) [0-9:]+\"" _vandrel_old_full "${_vandrel_old}")
    string(SUBSTRING "${_vandrel_date}" 0 10 _vandrel_today)
    if(CMAKE_MATCH_1 STREQUAL _vandrel_today)
      string(REPLACE "\"" "" _vandrel_date "${_vandrel_old_full}")
    endif()
  endif()
endif()
# Rewritten only when the text changes, so BuildStamp.cpp is not compiled again otherwise.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "#pragma once\n#define VANDREL_BUILD_DATE \"${_vandrel_date}\"\n" @ONLY)
