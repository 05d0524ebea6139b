# Writes a C++ source that holds the schema update scripts as string literals,
# each under its file name without ".sql". A line "/* @include NAME */" is
# replaced by the file NAME of the same folder.
# cmake -DOUTPUT=<file.cpp> -DSCRIPTS_DIR=<sql/update> -P EmbedUpdateScripts.cmake
file(GLOB SCRIPTS ${SCRIPTS_DIR}/*.sql)
list(SORT SCRIPTS)
set(content "// Generated from sql/update by EmbedUpdateScripts.cmake: do not edit.\n")
string(APPEND content "#include \"update/QuillstoreUpdateScripts.h\"\n\n")
string(APPEND content "const std::vector<SchemaScript>& QuillstoreUpdateScripts() {\n")
string(APPEND content "    static const std::vector<SchemaScript> scripts = {\n")
foreach(script IN LISTS SCRIPTS)
  file(READ ${script} text)
  string(REGEX MATCHALL "/\\* @include [A-Za-z0-9_.]+ \\*/" includes "${text}")
  foreach(directive IN LISTS includes)
    string(REGEX REPLACE "/\\* @include ([A-Za-z0-9_.]+) \\*/" "\\1" included "${directive}")
    file(READ ${SCRIPTS_DIR}/${included} included_text)
    string(REPLACE "${directive}" "${included_text}" text "${text}")
  endforeach()
  get_filename_component(name ${script} NAME_WE)
  string(APPEND content "        {\"${name}\", R\"sql(${text})sql\"},\n")
endforeach()
string(APPEND content "    };\n    return scripts;\n}\n")
file(WRITE ${OUTPUT}.tmp "${content}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
