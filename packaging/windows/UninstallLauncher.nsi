; Uninstall.exe, what the uninstall entry, the Start menu and scripts start. NSIS's own
; uninstaller (Uninstall-Kestrune.exe beside it) hands over to a copy of itself in the
; temporary folder and ends with status 0 before any of its code runs, so it cannot tell a
; script that it refused. This one checks first, in the process the caller waits for: while
; Kestrune runs from its folder it changes nothing and ends with status 2 (silently with /S,
; otherwise after asking to close it); otherwise it starts the uninstaller with the same
; arguments and ends with its status. Given "_?=FOLDER" the uninstaller runs in place and that
; status is the whole uninstall's; without, it is the hand-over's, and the copy goes on alone.
;
; Built by the installer's script (NSIS.template.in) with makensis -DOUTFILE=... -DICON=...
; -DUNINSTALLER=NAME.exe -DNAME=...

Unicode true
Target amd64-unicode
Name "${NAME}"
Caption "${NAME} Uninstall"
OutFile "${OUTFILE}"
Icon "${ICON}"
; As the uninstaller it starts, which could not be started elevated from a process that is not.
RequestExecutionLevel admin
SetCompressor /SOLID lzma
AutoCloseWindow true
ShowInstDetails nevershow

!include "FileFunc.nsh"
!include "KestruneRunning.nsh"
!insertmacro KESTRUNE_RUNNING_FUNCTIONS ""

Function .onInit
  ; Stops here with status 2 while Kestrune runs.
  Push $EXEDIR
  Call KestruneNotRunning
  ${GetParameters} $0
  ClearErrors
  ExecWait '"$EXEDIR\${UNINSTALLER}" $0' $1
  IfErrors 0 kestrune_started
    MessageBox MB_OK|MB_ICONSTOP "Could not start $EXEDIR\${UNINSTALLER}." /SD IDOK
    StrCpy $1 2
  kestrune_started:
  SetErrorLevel $1
  Quit
FunctionEnd

; Never reached: .onInit always quits. makensis wants a section.
Section
SectionEnd
