# Writes the build's date into OUT; the file changes only when the date does, so one
# small source recompiles on each build and nothing else.
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S")
file(CONFIGURE OUTPUT "${OUT}" CONTENT "#pragma once\n#define VANDREL_BUILD_DATE \"${date}\"\n" @ONLY)
