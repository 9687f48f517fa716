# Precompiled headers for the heavy headers that rarely change: the standard library, nlohmann/json
# (pulled in by most engine headers), gtest and gmock in the tests, Qt Widgets in the studio. Every
# source file still includes what it uses; configure with -DVANTOR_PCH=OFF to check that it does.
option(VANTOR_PCH "Precompile the standard library, JSON, gtest and Qt Widgets headers" ON)

set(vantor_pch_engine
  <algorithm> <array> <cmath> <cstddef> <cstdint> <filesystem> <fstream> <functional> <map>
  <memory> <numbers> <optional> <set> <span> <sstream> <string> <string_view> <utility> <vector>
  <nlohmann/json.hpp>)
set(vantor_pch_tests <gtest/gtest.h> <gmock/gmock.h>)
set(vantor_pch_qt
  <QApplication> <QComboBox> <QEvent> <QHBoxLayout> <QLabel> <QLineEdit> <QMouseEvent> <QPainter>
  <QPointer> <QPushButton> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)

if(VANTOR_PCH AND CCACHE_PROGRAM)
  # Without these ccache declines every compile that uses a precompiled header: it cannot see the
  # #defines and __TIME__ inside the .gch/.pch (it hashes the file instead), and the file was written
  # moments before, during this very build.
  set(ccache_launcher env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()

# vantor_pch(TARGET HEADERS...) precompiles the headers for TARGET;
# vantor_pch(TARGET REUSE_FROM OTHER) uses OTHER's, for targets built with the same flags.
function(vantor_pch target)
  if(NOT VANTOR_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    get_target_property(from_type ${ARGV2} TYPE)
    if(from_type STREQUAL "INTERFACE_LIBRARY")
      return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
  vantor_pch_flags(${target})
endfunction()

# Clang stamps a precompiled header with its headers' modification times, which differ in every fresh
# clone and so defeat ccache; without the stamp the header is checked by content like any other.
function(vantor_pch_flags target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
