# Run by "cmake --install" and by CPack: writes the files that name the installed programs by
# their full path, which is known only now (the prefix may be given at install time):
# the desktop entry, the D-Bus activation file of the automation object and the systemd user
# unit of the Task Planner service. ORVO_PACKAGING_DIR, ORVO_BINDIR and ORVO_DATADIR come from
# the install rules.

function(orvo_full_path relative out)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

# Writes the text into the folder below DESTDIR and lists it among the installed files.
function(orvo_install_text folder name text)
  set(file "$ENV{DESTDIR}${folder}/${name}")
  message(STATUS "Installing: ${file}")
  file(WRITE "${file}" "${text}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# A word in double quotes with backslash and double quote escaped by a backslash, and in the
# SHELL style (the bus daemon's and the desktop's Exec) also "`" and "$".
function(orvo_quoted word style out)
  string(REPLACE "\\" "\\\\" quoted "${word}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  if(style STREQUAL "SHELL")
    string(REPLACE "`" "\\`" quoted "${quoted}")
    string(REPLACE "$" "\\$" quoted "${quoted}")
  endif()
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

orvo_full_path("${ORVO_BINDIR}" bindir)
orvo_full_path("${ORVO_DATADIR}" datadir)
set(client "${bindir}/OrvoFtp10")
set(service "${bindir}/ovTaskService10")

# The desktop entry: Exec quotes the program; the value then doubles its backslashes and "%".
orvo_quoted("${client}" SHELL exec)
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" ORVO_DESKTOP_EXEC "${exec}")
file(READ "${ORVO_PACKAGING_DIR}/com.keltrix.OrvoFtp10.desktop.in" desktop)
string(CONFIGURE "${desktop}" desktop @ONLY)
orvo_install_text("${datadir}/applications" "com.keltrix.OrvoFtp10.desktop" "${desktop}")

# The automation's bus name starts the client hidden, as the client's own activation file in
# the user's data folder does (engine/automation/ovAutomationServiceFile.cpp).
orvo_quoted("${client}" SHELL exec)
orvo_install_text("${datadir}/dbus-1/services" "com.keltrix.OrvoFtp10.service"
  "[D-BUS Service]\nName=com.keltrix.OrvoFtp10\nExec=${exec} /ns\n")

# The unit as "ovTaskService10 --install" writes it for the user (service/ovServiceUnit.cpp);
# systemd reads the user units of the system from <prefix>/lib/systemd/user.
orvo_quoted("${service}" PLAIN exec)
string(REPLACE "%" "%%" exec "${exec}")
orvo_install_text("${CMAKE_INSTALL_PREFIX}/lib/systemd/user" "OrvoFtp10Service.service"
  "[Unit]\nDescription=ORVO-FTP 10 Task Service\n\n[Service]\nExecStart=${exec}\n\n[Install]\nWantedBy=default.target\n")
