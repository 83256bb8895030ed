# Fails unless the newest entry of debian/changelog is a packaging of the
# version the build makes, so a release cannot ship a package of another one.
# Run with -DCHANGELOG=<path> -DVERSION=<project version>.
file(STRINGS "${CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^tessarv \\(([0-9]+:)?([^)]+)-[^-)]+\\) ")
  message(FATAL_ERROR "${CHANGELOG}: first line is not a tessarv entry with a Debian revision: ${first}")
endif()
if(NOT CMAKE_MATCH_2 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} packages version ${CMAKE_MATCH_2}, the build is version ${VERSION}")
endif()
