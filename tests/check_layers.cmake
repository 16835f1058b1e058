# Fails when a source file includes a project header its layer may not use (docs/architecture.md), when core code
# includes a Qt Gui or Widgets header, when a feature folder includes another feature folder, when a source file
# sits outside every layer folder, when app code names an operation family instead of ApiService, or when a view or
# a widget sends a write to the back-end itself.
# Run by CTest: cmake -DSOURCE_DIR=<repo>/src -DQT_GUI_HEADER_DIRS=<QtGui|QtWidgets|...> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
if(NOT QT_GUI_HEADER_DIRS)
  message(FATAL_ERROR "QT_GUI_HEADER_DIRS is not set")
endif()
string(REPLACE "|" ";" QT_GUI_HEADER_DIRS "${QT_GUI_HEADER_DIRS}")

# Every file under src is source, whatever its extension (a .hpp or an .inl is judged like a .h), but the build's
# own list.
function(source_files out)
  set(files "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}*")
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "(^|/)CMakeLists\\.txt$")
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# One rule per row of the layer table: the folder (under src), the project headers its files may include (a regex
# over the include path), the headers they may not include even so (a regex, or "-"), and why; EXCEPT names the
# forbidden headers the row allows after all. A file is judged by the deepest folder that has a rule.
set(rule_folders "")
function(layer folder allowed forbidden reason)
  cmake_parse_arguments(PARSE_ARGV 4 row "" "EXCEPT" "")
  set(rule_folders ${rule_folders} "${folder}" PARENT_SCOPE)
  set("allowed_${folder}" "${allowed}" PARENT_SCOPE)
  set("forbidden_${folder}" "${forbidden}" PARENT_SCOPE)
  set("excepted_${folder}" "${row_EXCEPT}" PARENT_SCOPE)
  set("reason_${folder}" "${reason}" PARENT_SCOPE)
endfunction()

# Core code (no widget side): built into the library that links only QtCore and QtNetwork.
set(core_folders "platform" "services" "app/models")

layer("platform" "^platform/" "^platform/ui/"
  "the platform knows nothing of the app, its back-end or its widgets")
layer("platform/ui" "^platform/" "-"
  "the widget side of the platform knows nothing of the app or its back-end")
layer("services" "^(platform|services|app/models)/" "^platform/ui/"
  "the back-end client is core code: platform (not ui), services and models only")
layer("app/models" "^(platform|app/models)/" "^platform/ui/"
  "records are core code: platform (not ui) and models only; the back-end client reads them, not the reverse")
layer("app/helpers" "^(platform|services|app/models|app/helpers)/" "^platform/ui/"
  "helpers are small pure rules: no controller, no app service, no widget; of the widget side only the colour names and the schedule's item record"
  EXCEPT "^platform/ui/(theme|calendar_item)\\.h$")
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

# A Qt header of the widget side (QtGui, QtWidgets, QtSvg, ...), as <QColor> or <QtGui/QColor>.
function(is_gui_header header out)
  set(found FALSE)
  string(REGEX REPLACE "^Qt[A-Za-z]+/" "" bare "${header}")
  foreach(dir IN LISTS QT_GUI_HEADER_DIRS)
    get_filename_component(module "${dir}" NAME)
    if(header STREQUAL module OR header MATCHES "^${module}/" OR EXISTS "${dir}/${bare}")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(layer_files "")
foreach(folder IN LISTS rule_folders)
  source_files(files "${folder}/")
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
          OR (NOT "${forbidden_${folder}}" STREQUAL "-" AND header MATCHES "${forbidden_${folder}}"
            AND NOT (excepted_${folder} AND header MATCHES "${excepted_${folder}}")))
        string(APPEND failures "\n  src/${file} includes \"${header}\": ${reason_${folder}}")
      endif()
    endforeach()
    set(core FALSE)
    foreach(core_folder IN LISTS core_folders)
      if(folder STREQUAL core_folder)
        set(core TRUE)
      endif()
    endforeach()
    if(core)
      file(STRINGS "${SOURCE_DIR}/${file}" qt_lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
      foreach(line IN LISTS qt_lines)
        if(line MATCHES "<([^>]*)>")
          set(qt_header "${CMAKE_MATCH_1}")
          is_gui_header("${qt_header}" gui)
          if(gui)
            string(APPEND failures "\n  src/${file} includes <${qt_header}>: core code links QtCore and QtNetwork only; widgets, colours and pictures live in platform/ui/ and above")
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

# Every source file sits in one of the folders above (main.cpp has no rule: it may include everything). A file
# elsewhere would be judged by no rule at all.
source_files(all_files "")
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
  source_files(files "app/views/${feature}/")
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
source_files(app_files "app/")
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

# Writes are a controller's: a view or a widget may read what it shows, but an operation that sends a POST, PUT,
# PATCH or DELETE, itself or through a helper of the back-end client, is named only below app/views/ and
# app/widgets/. The writes are read off the client's own source.
source_files(client_files "services/")
set(functions "")
foreach(file IN LISTS client_files)
  file(READ "${SOURCE_DIR}/${file}" text)
  # Brackets would hold list items together.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(current "")
  foreach(line IN LISTS lines)
    # A definition starts at the margin: "QCoro::Task<bool> SaleOperations::cancelSale(" or "ApiRequest put(".
    set(head "")
    if(NOT line MATCHES "^(return|if|for|while|else|namespace)[ (]"
        AND line MATCHES "^[A-Za-z_][^(=]*[ :*&]([A-Za-z_][A-Za-z0-9_]*)\\(")
      set(head "${CMAKE_MATCH_1}")
    endif()
    if(head)
      set(current "${head}")
      list(APPEND functions "${current}")
      # A definition on one line holds its body.
      string(FIND "${line}" "(" open)
      string(SUBSTRING "${line}" ${open} -1 rest)
      string(APPEND "body_${current}" " ${rest}")
    elseif(current)
      string(APPEND "body_${current}" " ${line}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES functions)
set(writes "")
foreach(name IN LISTS functions)
  if("${body_${name}}" MATCHES "ApiRequest::(post|put|patch|del)[^A-Za-z0-9_]|ApiRequest\\((QByteArray\\()?\"(POST|PUT|PATCH|DELETE)\"")
    list(APPEND writes "${name}")
  endif()
endforeach()
# ... and whatever calls one of them, until nothing more is found.
set(grown TRUE)
while(grown)
  set(grown FALSE)
  foreach(name IN LISTS functions)
    if(name IN_LIST writes)
      continue()
    endif()
    foreach(write IN LISTS writes)
      if("${body_${name}}" MATCHES "[^A-Za-z0-9_]${write}\\(")
        list(APPEND writes "${name}")
        set(grown TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
if(NOT writes)
  string(APPEND failures "\n  src/services: no write operation found; the check reads the back-end client's source")
endif()
source_files(screen_files "app/views/" "app/widgets/")
foreach(file IN LISTS screen_files)
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX MATCHALL "ApiService::[A-Za-z_][A-Za-z0-9_]*" named "${text}")
  set(reported "")
  foreach(call IN LISTS named)
    string(REGEX REPLACE "^ApiService::" "" name "${call}")
    if(name IN_LIST writes AND NOT name IN_LIST reported)
      list(APPEND reported "${name}")
      string(APPEND failures "\n  src/${file} sends ${name} to the back-end: a write is a controller's operation, the view calls the controller")
    endif()
  endforeach()
  # The operations called on an instance (changePassword) are reached only by holding one.
  if(text MATCHES "ApiService[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(;|\\{|\\()")
    string(APPEND failures "\n  src/${file} holds an ApiService: its operations are a controller's, the view calls the controller")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Layer rules broken:${failures}")
endif()
message(STATUS "Layer rules kept")
