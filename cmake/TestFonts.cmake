# The fonts the forms are checked with: a fontconfig file per font makes it
# the default sans-serif font of the processes that name the file in
# FONTCONFIG_FILE (the system's fonts stay available).

# The default font of every test process.
set(ORVANO_TEST_FONT "DejaVu Sans")
# The other fonts a practice's Linux desktop may use as its default; the
# layout check runs once more with each that is installed.
set(ORVANO_LAYOUT_FONTS "Liberation Sans" "Noto Sans" "Nimbus Sans")

# orvano_font_config(FAMILY VAR): VAR is the path of FAMILY's file.
function(orvano_font_config family var)
  string(REPLACE " " "" name "${family}")
  set(path "${PROJECT_BINARY_DIR}/fonts/${name}.conf")
  file(CONFIGURE OUTPUT "${path}" CONTENT [[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>@family@</string></edit>
  </match>
</fontconfig>
]] @ONLY)
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# orvano_font_installed(FAMILY VAR): VAR is true when fontconfig knows FAMILY.
function(orvano_font_installed family var)
  execute_process(COMMAND fc-list "${family}" family OUTPUT_VARIABLE found ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND found MATCHES "${family}")
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()
