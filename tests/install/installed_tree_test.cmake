# Installs the build in BUILD_DIR to a scratch prefix under SCRATCH and runs the installed vantor-cli
# from a folder outside both trees on the built-in robot: an install rule that is missing, or an asset
# lookup that works only in the build tree, fails here.
#   cmake -DBUILD_DIR=… -DSCRATCH=… -P installed_tree_test.cmake
foreach(var BUILD_DIR SCRATCH)
  if(NOT ${var})
    message(FATAL_ERROR "give -D${var}=…")
  endif()
endforeach()

set(prefix "${SCRATCH}/prefix")
set(elsewhere "${SCRATCH}/elsewhere")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${elsewhere}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}): ${err}")
endif()

foreach(path bin/vantor bin/vantor-cli share/vantor/assets/meshes/mx58/base_link.dae
             share/vantor/assets/icons/robot.svg share/applications/vantor.desktop
             share/mime/packages/vantor-station.xml share/icons/hicolor/scalable/apps/vantor.svg)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "the installed tree has no ${path}")
  endif()
endforeach()
file(GLOB programs RELATIVE "${prefix}/bin" "${prefix}/bin/*")
if(NOT programs STREQUAL "vantor;vantor-cli")
  message(FATAL_ERROR "bin/ should hold vantor and vantor-cli only, it holds: ${programs}")
endif()

execute_process(COMMAND "${prefix}/bin/vantor-cli" load --builtin mx58_2
                WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the installed vantor-cli failed (${code}): ${err}")
endif()
string(JSON missing LENGTH "${out}" missing)
string(JSON meshes GET "${out}" meshes)
if(NOT missing EQUAL 0 OR meshes EQUAL 0)
  message(FATAL_ERROR "the installed vantor-cli did not load the built-in robot's meshes:\n${out}")
endif()

# The installed Python package imports from elsewhere and finds the installed tree's assets.
find_program(system_python python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(system_python AND PYTHON_MODULE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PYTHONPATH=${prefix}/lib/python3/dist-packages"
                          "${system_python}" -c "import os, vantor; print(os.environ['VANTOR_ASSETS_DIR'])"
                  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REAL_PATH "${prefix}/share/vantor/assets" assets)
  string(STRIP "${out}" out)
  if(NOT code EQUAL 0 OR NOT out STREQUAL assets)
    message(FATAL_ERROR "the installed vantor package did not import with the tree's assets (${code}): ${out}${err}")
  endif()

  # The installed vantor-cli finds the installed package for its studies, with no PYTHONPATH given.
  file(WRITE "${elsewhere}/reach.json" [=[{"robot": "mx58_2", "points": [[0.35, 0.1, 0.2], [3, 0, 0]]}]=])
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=PYTHONPATH
                          "${prefix}/bin/vantor-cli" study reach reach.json --workers 1 --out "${elsewhere}/map"
                  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT EXISTS "${elsewhere}/map.csv" OR NOT EXISTS "${elsewhere}/map.json")
    message(FATAL_ERROR "the installed vantor-cli study did not write its files (${code}): ${out}${err}")
  endif()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
