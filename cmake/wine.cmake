# The cross-built Windows programs run under Wine (the emulator): in a prefix of
# this build folder's own, so that no test touches the user's ~/.wine, and with
# Wine's debug messages off, so that the output is the program's own. They run
# in a time zone with daylight saving time, where dating files by today's
# offset instead of the file's own would show.
set(TESSARV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TESSARV_WINE_ENVIRONMENT WINEPREFIX=${TESSARV_WINEPREFIX} WINEDEBUG=-all TZ=Europe/Berlin)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${TESSARV_WINE_ENVIRONMENT} ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
