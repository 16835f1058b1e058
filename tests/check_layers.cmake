# Fails when a source file includes a project header from a layer it may not depend on.
# Run by CTest: cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Each rule: the folder (under src), the include prefixes it may not use, and why.
set(rules
  "platform|app/,services/|the platform knows nothing of the app or its back-end"
  "services|app/controllers/,app/views/,app/widgets/,app/routes/,app/services/,app/helpers/,platform/ui/|the back-end client is core code: models and platform only"
  "app/models|app/controllers/,app/views/,app/widgets/,app/routes/,app/services/,app/helpers/,platform/ui/|records are core code: no widgets"
  "app/controllers|app/views/,app/widgets/|controllers navigate by route and never build a view")

set(failures "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  list(GET parts 2 reason)
  string(REPLACE "," ";" forbidden "${forbidden}")
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      foreach(prefix IN ITEMS ${forbidden})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          file(RELATIVE_PATH shown "${SOURCE_DIR}/.." "${file}")
          string(APPEND failures "\n  ${shown} includes \"${header}\": ${reason}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Layer rules broken:${failures}")
endif()
message(STATUS "Layer rules kept")
