# Writes OUTPUT, a C++ source that registers each file of TABLES as the text resource PREFIX/<file name>.
# The files are Base64 text, so a raw string literal holds them unchanged.
set(body "")
foreach(file ${TABLES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} content)
  string(APPEND body "    registry.RegisterText(\"${PREFIX}/${name}\", R\"floebolt(${content})floebolt\");\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated at build time from content/tables by floebolt-tables: do not edit.
#include \"app/tables/builtin_tables.h\"

#include \"engine/res/resource_registry.h\"

void RegisterBuiltinTables(engine::ResourceRegistry& registry) {
${body}}
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
