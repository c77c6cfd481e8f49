# The built-in copies of the remote tables: every content/tables/<Name>.csv is enciphered by floebolt-tables
# into ${FLOEBOLT_BUILTIN_TABLES_DIR}/Ver3/<Name>, and those files are compiled into floebolt_builtin_tables,
# which registers them as the text resources "Ver3/<Name>".
set(FLOEBOLT_TABLES_FOLDER Ver3)  # "Ver" + VersionController::CLIENT_VERSION
set(FLOEBOLT_BUILTIN_TABLES_DIR ${CMAKE_BINARY_DIR}/builtin-tables)
set(FLOEBOLT_TABLE_SETTINGS ${PROJECT_SOURCE_DIR}/content/settings.json)

file(GLOB FLOEBOLT_TABLE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/tables/*.csv)
set(ciphered_tables)
foreach(source ${FLOEBOLT_TABLE_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(ciphered ${FLOEBOLT_BUILTIN_TABLES_DIR}/${FLOEBOLT_TABLES_FOLDER}/${name})
  add_custom_command(
    OUTPUT ${ciphered}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FLOEBOLT_BUILTIN_TABLES_DIR}/${FLOEBOLT_TABLES_FOLDER}
    COMMAND floebolt-tables encode ${name} --config ${FLOEBOLT_TABLE_SETTINGS} --input ${source} --output ${ciphered}
    DEPENDS floebolt-tables ${source} ${FLOEBOLT_TABLE_SETTINGS}
    COMMENT "Enciphering table ${name}"
    VERBATIM)
  list(APPEND ciphered_tables ${ciphered})
endforeach()

set(builtin_source ${FLOEBOLT_BUILTIN_TABLES_DIR}/builtin_tables.cpp)
add_custom_command(
  OUTPUT ${builtin_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${builtin_source} -DFOLDER=${FLOEBOLT_BUILTIN_TABLES_DIR}/${FLOEBOLT_TABLES_FOLDER}
          -DPREFIX=${FLOEBOLT_TABLES_FOLDER} "-DTABLES=${ciphered_tables}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tables/embed_tables.cmake
  DEPENDS ${ciphered_tables} ${CMAKE_CURRENT_SOURCE_DIR}/tables/embed_tables.cmake
  COMMENT "Embedding the built-in tables"
  VERBATIM)

add_library(floebolt_builtin_tables STATIC ${builtin_source})
target_link_libraries(floebolt_builtin_tables PUBLIC floebolt_engine)
