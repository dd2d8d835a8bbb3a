; Whether Kestrune runs from a folder, for the installer, the uninstaller and Uninstall.exe,
; which all refuse to go on while it does. "!insertmacro KESTRUNE_RUNNING_FUNCTIONS" gives
; KestruneNotRunning (and, with "un.", un.KestruneNotRunning for an uninstaller).
!ifndef KESTRUNE_RUNNING_NSH
!define KESTRUNE_RUNNING_NSH

; Whether a program is running. A running program's .exe is open without write
; sharing, so it cannot be opened to append to it. Takes the path, gives "1" or "0".
!macro KESTRUNE_RUNNING_FUNCTIONS un
Function ${un}KestruneInUse
  Exch $0
  Push $1
  StrCpy $1 "0"
  IfFileExists "$0" 0 kestrune_in_use_done
    ClearErrors
    FileOpen $0 "$0" a
    IfErrors 0 kestrune_in_use_close
      StrCpy $1 "1"
      Goto kestrune_in_use_done
    kestrune_in_use_close:
    FileClose $0
  kestrune_in_use_done:
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; Goes on only once neither program runs from the folder given, or stops (Abort)
; with nothing changed when the user cancels.
Function ${un}KestruneNotRunning
  Exch $0
  Push $1
  kestrune_retry:
    Push "$0\kestrune.exe"
    Call ${un}KestruneInUse
    Pop $1
    StrCmp $1 "1" kestrune_running
    Push "$0\kestrune-cli.exe"
    Call ${un}KestruneInUse
    Pop $1
    StrCmp $1 "1" kestrune_running kestrune_free
  kestrune_running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Kestrune is running from $0.$\n$\nClose it (a file it is changing is finished first), then choose Retry. Cancel stops here, with nothing changed." \
      /SD IDCANCEL IDRETRY kestrune_retry
    DetailPrint "Kestrune is running from $0: stopped."
    Pop $1
    Pop $0
    ; A silent install that aborts a section does not end under Wine: it quits instead.
    SetErrorLevel 2
    IfSilent 0 +2
      Quit
    Abort
  kestrune_free:
  Pop $1
  Pop $0
FunctionEnd
!macroend

!endif
