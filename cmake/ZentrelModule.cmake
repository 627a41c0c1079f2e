# One static library and QML module per area. Sources are collected from the area's folders,
# so adding a file needs no edit here. QML files are flattened to the module root so every view
# of a module is reachable as qrc:/qt/qml/<Uri path>/<File>.qml.
function(zentrel_area target uri)
  cmake_parse_arguments(A "" "" "DIRS;LINK;QML_DEPENDS;RESOURCES" ${ARGN})
  set(cpp)
  set(qml)
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found_cpp CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    file(GLOB_RECURSE found_qml CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qml)
    list(APPEND cpp ${found_cpp})
    list(APPEND qml ${found_qml})
  endforeach()
  set(qml_rel)
  foreach(f IN LISTS qml)
    get_filename_component(name ${f} NAME)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    set_source_files_properties(${rel} PROPERTIES QT_RESOURCE_ALIAS ${name})
    list(APPEND qml_rel ${rel})
  endforeach()
  set(include_dirs)
  foreach(f IN LISTS cpp)
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND include_dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES include_dirs)

  qt_add_library(${target} STATIC)
  string(REPLACE "." "/" uri_path ${uri})
  qt_add_qml_module(${target}
    URI ${uri}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
    SOURCES ${cpp}
    QML_FILES ${qml_rel}
    RESOURCES ${A_RESOURCES}
    DEPENDENCIES QtQuick ${A_QML_DEPENDS}
  )
  # Generated registration code includes headers by bare name.
  target_include_directories(${target} PUBLIC ${include_dirs})
  target_link_libraries(${target} PUBLIC ${A_LINK})
  zentrel_warnings(${target})
endfunction()
