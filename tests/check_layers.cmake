# Fails when a source file includes a project header its layer may not use (docs/architecture.md), when a
# feature folder includes another feature folder, when a source file sits outside every layer folder, or when
# app code names an operation family instead of ApiService.
# Run by CTest: cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# One rule per row of the layer table: the folder (under src), the project headers its files may include (a regex
# over the include path), the headers they may not include even so (a regex, or "-"), and why. A file is judged
# by the deepest folder that has a rule.
set(rule_folders "")
function(layer folder allowed forbidden reason)
  set(rule_folders ${rule_folders} "${folder}" PARENT_SCOPE)
  set("allowed_${folder}" "${allowed}" PARENT_SCOPE)
  set("forbidden_${folder}" "${forbidden}" PARENT_SCOPE)
  set("reason_${folder}" "${reason}" PARENT_SCOPE)
endfunction()

layer("platform" "^platform/" "^platform/ui/"
  "the platform knows nothing of the app, its back-end or its widgets")
layer("platform/ui" "^platform/" "-"
  "the widget side of the platform knows nothing of the app or its back-end")
layer("services" "^(platform|services|app/models)/" "^platform/ui/"
  "the back-end client is core code: platform (not ui), services and models only")
layer("app/models" "^(platform|app/models)/" "^platform/ui/"
  "records are core code: platform (not ui) and models only; the back-end client reads them, not the reverse")
layer("app/helpers" "^(platform|services|app/models|app/helpers)/" "-"
  "helpers are small pure rules: no controller, no app service, no widget")
layer("app/widgets" "^(platform|services|app/models|app/helpers|app/widgets)/" "-"
  "reusable widgets know no controller, app service or screen")
layer("app/services" "^(platform|services|app/models|app/helpers|app/widgets|app/services)/" "-"
  "app services are used by controllers: they include no controller and no view")
layer("app/controllers"
  "^(platform|services|app/models|app/helpers|app/services|app/controllers)/" "-"
  "controllers navigate by route name and never build a view or a widget")
layer("app/views"
  "^(platform|services|app/models|app/helpers|app/widgets|app/services|app/controllers|app/views)/"
  "-" "screens reach the route table by route name only")
layer("app/routes"
  "^(platform|services|app/models|app/helpers|app/widgets|app/services|app/controllers|app/views|app/routes)/" "-"
  "the route table may include every layer but main.cpp")

set(failures "")

# The project headers a file includes, by the path written. A header in angle brackets counts when it names a file
# under src.
function(read_includes file out)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(headers "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      list(APPEND headers "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      # ${CMAKE_MATCH_1} is read only once the match above has run.
      set(bracketed "${CMAKE_MATCH_1}")
      if(EXISTS "${SOURCE_DIR}/${bracketed}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${bracketed}")
        list(APPEND headers "${bracketed}")
      endif()
    endif()
  endforeach()
  set(${out} "${headers}" PARENT_SCOPE)
endfunction()

set(layer_files "")
foreach(folder IN LISTS rule_folders)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(other IN LISTS rule_folders)
    string(FIND "${other}" "${folder}/" at)
    if(at EQUAL 0)
      list(FILTER files EXCLUDE REGEX "^${other}/")
    endif()
  endforeach()
  list(APPEND layer_files ${files})
  foreach(file IN LISTS files)
    read_includes("${file}" headers)
    foreach(header IN LISTS headers)
      if(header MATCHES "(^moc_|\\.moc$)")
        continue()
      endif()
      # A "../" path would reach any folder past the prefix the rules read.
      if(header MATCHES "(^|/)\\.\\.?/" OR NOT EXISTS "${SOURCE_DIR}/${header}")
        string(APPEND failures "\n  src/${file} includes \"${header}\": project headers are included by their path under src")
      elseif(NOT header MATCHES "${allowed_${folder}}"
          OR (NOT "${forbidden_${folder}}" STREQUAL "-" AND header MATCHES "${forbidden_${folder}}"))
        string(APPEND failures "\n  src/${file} includes \"${header}\": ${reason_${folder}}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Every source file sits in one of the folders above (main.cpp has no rule: it may include everything). A file
# elsewhere would be judged by no rule at all.
file(GLOB_RECURSE all_files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(REMOVE_ITEM all_files "main.cpp" ${layer_files})
foreach(file IN LISTS all_files)
  if(file MATCHES "^app/")
    string(APPEND failures "\n  src/${file}: every file of app/ belongs to a layer folder")
  else()
    string(APPEND failures "\n  src/${file}: every source file belongs to a layer folder (or is main.cpp)")
  endif()
endforeach()

# Feature folders: app/views holds only folders, and a feature folder includes no other feature folder.
file(GLOB features LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/app/views" "${SOURCE_DIR}/app/views/*")
foreach(feature IN LISTS features)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/app/views/${feature}")
    string(APPEND failures "\n  src/app/views/${feature}: a screen lives in a feature folder (app/views/<feature>/)")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/app/views/${feature}/*.h" "${SOURCE_DIR}/app/views/${feature}/*.cpp")
  foreach(file IN LISTS files)
    read_includes("${file}" headers)
    foreach(header IN LISTS headers)
      string(FIND "${header}" "app/views/${feature}/" own)
      if(header MATCHES "^app/views/" AND NOT own EQUAL 0)
        string(APPEND failures "\n  src/${file} includes \"${header}\": a feature folder includes no other feature folder; shared pieces live in app/widgets/, other screens are reached through a link")
      endif()
    endforeach()
  endforeach()
endforeach()

# One way to reach the back-end: app code includes services/api_service.h and writes ApiService::op(), never an
# operation family's header or name.
file(GLOB_RECURSE app_files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
foreach(file IN LISTS app_files)
  read_includes("${file}" headers)
  foreach(header IN LISTS headers)
    if(header MATCHES "^services/api_(agenda|cashier|catalogue|core|sales|session|tabs)\\.h$")
      string(APPEND failures "\n  src/${file} includes \"${header}\": app code includes services/api_service.h")
    endif()
  endforeach()
  file(STRINGS "${SOURCE_DIR}/${file}" calls
    REGEX "(SessionOperations|CatalogueOperations|SaleOperations|CashierOperations|TabOperations|AgendaOperations)::")
  list(LENGTH calls call_count)
  if(call_count GREATER 0)
    string(APPEND failures "\n  src/${file} calls the back-end through an operation family: write ApiService::")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Layer rules broken:${failures}")
endif()
message(STATUS "Layer rules kept")
