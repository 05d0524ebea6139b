# Writes a C++ source that holds the base schema scripts as string literals.
# cmake -DOUTPUT=<file.cpp> -DSCRIPTS_DIR=<sql/base> -P EmbedScripts.cmake
# The scripts run in the order of their file names.
file(GLOB SCRIPTS ${SCRIPTS_DIR}/*.sql)
list(SORT SCRIPTS)
set(content "// Generated from sql/base by EmbedScripts.cmake: do not edit.\n")
string(APPEND content "#include \"schema/QuillstoreBaseScripts.h\"\n\n")
string(APPEND content "const std::vector<SchemaScript>& QuillstoreBaseScripts() {\n")
string(APPEND content "    static const std::vector<SchemaScript> scripts = {\n")
foreach(script IN LISTS SCRIPTS)
  file(READ ${script} text)
  get_filename_component(name ${script} NAME)
  string(APPEND content "        {\"${name}\", R\"sql(${text})sql\"},\n")
endforeach()
string(APPEND content "    };\n    return scripts;\n}\n")
file(WRITE ${OUTPUT}.tmp "${content}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
