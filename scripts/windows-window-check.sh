#!/bin/sh
# Checks the Windows build under wine, in the wine prefix $WINEPREFIX (build-windows/wineprefix
# unless set), made on first use:
#   scripts/windows-window-check.sh tests TEST.exe...
#       runs each Qt Test program on the offscreen platform, and window_tests' font check
#       again on the windows platform on Xvfb, with the system's fonts; any failure fails the
#       check;
#   scripts/windows-window-check.sh window PROGRAM.exe CAPTION
#       starts the program on the windows platform on a private Xvfb display, waits for a
#       window with exactly that caption and leaves a screenshot of it in
#       $KESTRUNE_SHOT_DIR/wine-window.png;
#   scripts/windows-window-check.sh installer SETUP.exe CAPTION
#       installs with the installer, checks what it made (Explorer's entries, the PATH, the
#       uninstall entry) and the installed program's window as above, finds that neither the
#       uninstaller nor the installer goes on while the program runs and that both then end
#       with status 2, then uninstalls and finds nothing left, in the registry neither;
#   scripts/windows-window-check.sh interactive SETUP.exe
#       installs through the installer's pages on Xvfb with the keyboard, choosing the PATH
#       of all users and no Start-menu folder, finds Kestrune's folder on the system's PATH
#       (and not on the user's), then uninstalls and finds the system's PATH as it was;
#   scripts/windows-window-check.sh roundtrip PROGRAM.exe DATA PASS PROTECTED
#       starts the program with a copy of DATA on its command line, protects it with PASS
#       through the window, as a user does with the keyboard, and finds it equal to
#       PROTECTED; then unprotects it and finds DATA followed by "noprote"; then chooses
#       another copy of DATA in the file-open dialog, protects it, closes the window with
#       Alt+F4 and finds no settings of Qt's in the registry.
# Wine finds a program's DLLs beside it (its platform plugins in platforms/) or in the folders
# of $WINEPATH (Windows paths, separated by ";").
# Whatever the check starts (Xvfb, wineserver, the program) is ended when it ends, also on
# failure; a check that fails on Xvfb leaves a screenshot of it in $KESTRUNE_SHOT_DIR
# (build-windows unless set).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build-windows/wineprefix}"
export WINEARCH=win64
# No messages from wine itself, and no offer to install Mono or Gecko.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
seconds="${KESTRUNE_WINE_SECONDS:-120}"
shot_dir="${KESTRUNE_SHOT_DIR:-$root/build-windows}"

xvfb_pid=""
program_pid=""
work=""
cleanup() {
  status=$?
  if [ "$status" -ne 0 ] && [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    mkdir -p "$shot_dir"
    if import -window root "$shot_dir/wine-failure.png" 2>/dev/null; then
      echo "the screen at the failure: $shot_dir/wine-failure.png" >&2
    fi
  fi
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
  fi
  wineserver -k 2>/dev/null || true
  # wineserver -k returns at once; wait until the server has gone.
  wineserver -w 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "$work" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# Wine does not hand the QT_* variables of the Unix environment to a Windows program: they go
# in the prefix's registry environment. Without a console Qt logs, and Qt Test reports, with
# OutputDebugString, which wine shows nowhere: QT_FORCE_STDERR_LOGGING sends both to stderr
# and stdout.
set_qt_environment() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    echo "Making the wine prefix $WINEPREFIX"
    wineboot --init 2>/dev/null
    wineserver -w
  fi
  wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d "$1" /f >/dev/null
  wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null
  wine reg add 'HKCU\Environment' /v QTEST_FUNCTION_TIMEOUT /d 30000 /f >/dev/null
  # A text box's blinking caret would keep the screen from ever settling (see settle).
  wine reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /d -1 /f >/dev/null
  # The program then starts a wine of its own, with this environment and this display.
  wineserver -w
}

run_tests() {
  if [ $# -eq 0 ]; then
    echo "no test to run" >&2
    return 1
  fi
  set_qt_environment offscreen
  # The offscreen platform reads fonts from one folder only; wine's prefix has none of its
  # own. The window's last choice on Windows, Nimbus Sans (as wide as Arial), is there, as on
  # Linux, where the tests measure it; the windows platform below takes the system's fonts.
  font_dir='Z:\usr\share\fonts\opentype\urw-base35'
  wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$font_dir" /f >/dev/null
  wineserver -w
  failed=""
  for test in "$@"; do
    echo "== $(basename "$test") under wine"
    if ! timeout "$seconds" wine "$test"; then
      failed="$failed $(basename "$test")"
    fi
  done
  # The font the window is drawn in where a user sees it: on the windows platform, from the
  # fonts that the system (wine's GDI) offers, on a display of its own.
  for test in "$@"; do
    if [ "$(basename "$test")" = window_tests.exe ]; then
      start_xvfb
      set_qt_environment windows
      echo "== $(basename "$test") captionsAreDrawnInASansAskedFor on the windows platform"
      if ! timeout "$seconds" wine "$test" captionsAreDrawnInASansAskedFor; then
        failed="$failed $(basename "$test")(windows)"
      fi
    fi
  done
  if [ -n "$failed" ]; then
    echo "failed under wine:$failed" >&2
    return 1
  fi
  echo "every test passed under wine"
}

# Starts Xvfb on a free display and waits until it takes clients.
start_xvfb() {
  work="$(mktemp -d)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  tries=0
  until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      cat "$work/xvfb.log" >&2
      echo "Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}

check_window() {
  program="$1"
  caption="$2"
  start_xvfb
  set_qt_environment windows
  echo "== $(basename "$program") under wine on $DISPLAY"
  (cd "$(dirname "$program")" && exec wine "$(basename "$program")") >"$work/program.log" 2>&1 &
  program_pid=$!
  waited=0
  until window="$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1)" &&
    [ -n "$window" ]; do
    waited=$((waited + 1))
    if [ "$waited" -gt "$seconds" ] || ! kill -0 "$program_pid" 2>/dev/null; then
      cat "$work/program.log" >&2
      echo "no window \"$caption\" within $waited s" >&2
      return 1
    fi
    sleep 1
  done
  echo "window \"$(xdotool getwindowname "$window")\" shown after about $waited s," \
    "$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
  # Once it is drawn: more than a few colours in it (a window not yet drawn is one colour).
  mkdir -p "$shot_dir"
  tries=0
  until import -window root "$shot_dir/wine-window.png" 2>/dev/null &&
    [ "$(convert "$shot_dir/wine-window.png" -crop "$(xdotool getwindowgeometry "$window" |
      sed -n 's/^ *Geometry: //p')+$(xdotool getwindowgeometry "$window" |
      sed -n 's/^ *Position: \([0-9]*\),\([0-9]*\).*/\1+\2/p')" -format %k info:)" -gt 8 ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt $((seconds * 2)) ]; then
      echo "the window was not drawn within $seconds s" >&2
      return 1
    fi
    sleep 0.5
  done
  echo "the window as drawn: $shot_dir/wine-window.png"
}

# Whether a registry key (or, with a third argument, a value of it) exists.
has_key() {
  if [ $# -gt 1 ]; then
    wine reg query "$1" /v "$2" >/dev/null 2>&1
  else
    wine reg query "$1" >/dev/null 2>&1
  fi
}

# Installs silently, finds the programs, the Start-menu entry, the uninstaller, the uninstall
# entry's size and folder, Explorer's "Send to" entry and "Open in Kestrune" verb and the PATH
# entry; checks the installed program's window and that kestrune-cli.exe runs with the DLLs
# beside it; finds that neither the uninstaller nor a second install goes on while the program
# runs; then uninstalls and finds everything gone, the registry included.
check_installer() {
  installed="$WINEPREFIX/drive_c/Program Files/Kestrune"
  menu_entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrune"
  menu_entry="$menu_entry/Kestrune.lnk"
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune'
  vendor_key='HKLM\Software\The Kestrune developers'
  verb_key='HKCU\Software\Classes\*\shell\Kestrune'
  set_qt_environment windows
  echo "== installing with $(basename "$1") under wine"
  timeout "$seconds" wine "$1" /S
  wineserver -w
  # The user's own "Send to" folder (AppData\Roaming\Microsoft\Windows\SendTo).
  send_to="$(find "$WINEPREFIX/drive_c/users" -maxdepth 8 -type d -name SendTo | head -n 1)"
  for file in "$installed/kestrune.exe" "$installed/kestrune-cli.exe" "$installed/Uninstall.exe" \
    "$installed/Uninstall-Kestrune.exe" "$installed/README.txt" "$installed/licenses/Qt-LGPL-3.0.txt" "$menu_entry" \
    "$send_to/Kestrune.lnk"; do
    if [ ! -f "$file" ]; then
      echo "the installer made no $file" >&2
      return 1
    fi
  done
  for value in EstimatedSize InstallLocation DisplayIcon QuietUninstallString; do
    if ! has_key "$uninstall_key" "$value"; then
      echo "the uninstall entry has no $value" >&2
      return 1
    fi
  done
  if ! wine reg query "$verb_key\\command" /ve 2>/dev/null | tr -d '\r' |
    grep -qF '"C:\Program Files\Kestrune\kestrune.exe" -- "%1"'; then
    wine reg query "$verb_key\\command" /ve >&2 || true
    echo "no \"Open in Kestrune\" on files" >&2
    return 1
  fi
  if ! wine reg query 'HKCU\Environment' /v PATH 2>/dev/null | grep -qF 'C:\Program Files\Kestrune'
  then
    echo "kestrune-cli's folder is not on the user's PATH" >&2
    return 1
  fi
  if ! timeout "$seconds" wine "$installed/kestrune-cli.exe" --version | grep -q '^kestrune-cli'
  then
    echo "the installed kestrune-cli.exe does not run" >&2
    return 1
  fi
  check_window "$installed/kestrune.exe" "$2"
  echo "== uninstalling and installing again while it runs"
  # Every file with the time of its last change: neither may remove, write or replace one.
  before="$(find "$installed" -printf '%p %C@\n' | sort)"
  # As a script runs them, each from a batch file that ends with its status: Uninstall.exe as
  # it is, Uninstall.exe waiting for the uninstall in place, the installer. The caller must
  # get status 2 from each.
  wrong=""
  for run in '"C:\Program Files\Kestrune\Uninstall.exe" /S' \
    '"C:\Program Files\Kestrune\Uninstall.exe" /S _?=C:\Program Files\Kestrune' \
    "\"$(wine_path "$(realpath "$1")")\" /S"; do
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$run" >"$work/refused.cmd"
    status=0
    timeout "$seconds" wine cmd /c "$(wine_path "$work/refused.cmd")" || status=$?
    printf '%s: exit status %s\n' "$run" "$status"
    [ "$status" -eq 2 ] || wrong="$wrong [$run: $status]"
  done
  if [ "$(find "$installed" -printf '%p %C@\n' | sort)" != "$before" ] ||
    ! has_key "$uninstall_key" || ! kill -0 "$program_pid" 2>/dev/null; then
    echo "the uninstaller or the installer went on while Kestrune ran" >&2
    return 1
  fi
  if [ -n "$wrong" ]; then
    echo "a refusal did not end with status 2:$wrong" >&2
    return 1
  fi
  kill "$program_pid" 2>/dev/null || true
  program_pid=""
  wineserver -k
  wineserver -w
  echo "== uninstalling"
  # The uninstaller runs a copy of itself and returns at once; wineserver -w waits for it.
  timeout "$seconds" wine 'C:\Program Files\Kestrune\Uninstall.exe' /S
  wineserver -w
  if [ -e "$installed" ] || [ -e "$menu_entry" ] || [ -e "$send_to/Kestrune.lnk" ]; then
    echo "the uninstaller left $installed, $menu_entry or $send_to/Kestrune.lnk" >&2
    return 1
  fi
  # The keys above the verb's were made for it in a fresh prefix, and go with it.
  for key in "$uninstall_key" "$vendor_key" "$verb_key" 'HKCU\Software\Classes\*\shell' \
    'HKCU\Software\The Kestrune developers'; do
    if has_key "$key"; then
      echo "the uninstaller left $key in the registry" >&2
      return 1
    fi
  done
  if wine reg query 'HKCU\Environment' /v PATH 2>/dev/null | grep -qF 'C:\Program Files\Kestrune'
  then
    echo "the uninstaller left Kestrune's folder on the PATH" >&2
    return 1
  fi
  echo "installed, refused while running, started and uninstalled; nothing left"
}

# The screen's pixels, as a checksum.
screen_sum() {
  import -window root rgb:- 2>/dev/null | md5sum
}

# Presses the keys in the window, then waits until the screen has changed (the next page
# drawn, or the control changed) and settled.
step() {
  target="$1"
  shift
  old="$(screen_sum)"
  press "$target" "$@"
  settle "$old"
}

# Waits until the screen differs from the checksum given (if any) and then stays the same for
# two seconds, up to $seconds.
settle() {
  old="$1"
  tries=0
  same=0
  last="$old"
  while [ "$same" -lt 4 ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt $((seconds * 2)) ]; then
      echo "the screen did not settle within $seconds s" >&2
      return 1
    fi
    sleep 0.5
    now="$(screen_sum)"
    if [ "$now" = "$last" ] && [ "$now" != "$old" ]; then
      same=$((same + 1))
    else
      same=0
    fi
    last="$now"
  done
}

# The PATH of the system (all users), as the registry holds it.
system_path() {
  wine reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' /v PATH |
    tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}

# Installs through the installer's pages with the keyboard: Welcome, the licence (I Agree), the
# options (the PATH of all users, the second choice, below the focused first), the folder, the
# Start-menu folder ("Do not create shortcuts", two tabs from the name box; then Install), the
# last page (its "Start Kestrune" unticked). Then uninstalls silently; the system's PATH must
# be as before, the user's must never have held the folder.
check_interactive() {
  start_xvfb
  set_qt_environment windows
  installed="$WINEPREFIX/drive_c/Program Files/Kestrune"
  folder='C:\Program Files\Kestrune'
  path_before="$(system_path)"
  echo "== installing with $(basename "$1") through its pages on $DISPLAY"
  (cd "$(dirname "$1")" && exec wine "$(basename "$1")") >"$work/setup.log" 2>&1 &
  program_pid=$!
  setup="$(wait_window '^Kestrune Setup$')"
  if [ -z "$setup" ]; then
    echo "no window \"Kestrune Setup\" within $seconds s" >&2
    return 1
  fi
  step "$setup" Return
  step "$setup" Return
  step "$setup" Down
  step "$setup" Return
  step "$setup" Return
  step "$setup" Tab Tab space
  step "$setup" Return
  step "$setup" space
  press "$setup" Return
  if ! timeout "$seconds" sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.2; done' \
    wait "$program_pid"; then
    echo "the installer did not end after its last page" >&2
    return 1
  fi
  program_pid=""
  wineserver -w
  if ! system_path | grep -qF "$folder"; then
    printf "the install for all users did not put %s on the system's PATH: %s\n" "$folder" "$(system_path)" >&2
    return 1
  fi
  if wine reg query 'HKCU\Environment' /v PATH 2>/dev/null | grep -qF "$folder"; then
    echo "the install for all users put $folder on the user's PATH" >&2
    return 1
  fi
  if [ -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrune" ]; then
    echo "the install made a Start-menu folder although told not to" >&2
    return 1
  fi
  printf "on the system's PATH: %s\n" "$(system_path)"
  timeout "$seconds" wine "$folder\Uninstall.exe" /S
  wineserver -w
  if [ -e "$installed" ] || [ "$(system_path)" != "$path_before" ]; then
    printf "after the uninstall: %s is left, or the system's PATH is %s\n" "$installed" "$(system_path)" >&2
    return 1
  fi
  echo "installed through its pages for all users' PATH, uninstalled; the system's PATH as before"
}

# A Unix path as wine names it (its Z: drive is /).
wine_path() {
  printf 'Z:%s\n' "$1" | sed 's|/|\\|g'
}

# Prints the first visible window whose caption matches the pattern (xdotool's regular
# expression, in any case), waiting for it up to $seconds; prints nothing if none came.
wait_window() {
  timeout "$seconds" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Waits up to $seconds until the window is no longer shown with a caption matching the pattern.
wait_gone() {
  tries=0
  while xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt $((seconds * 10)) ]; then
      echo "the window \"$2\" is still shown after $seconds s" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Gives the window the keyboard and presses the keys (xdotool's names) in turn.
press() {
  target="$1"
  shift
  xdotool windowfocus --sync "$target"
  xdotool key --delay 100 "$@"
}

# Answers the message box or question with the pattern's caption with Enter (its default
# button: OK, or Yes) and waits until it has gone.
answer() {
  box="$(wait_window "$1")"
  if [ -z "$box" ]; then
    echo "no window \"$1\" within $seconds s" >&2
    return 1
  fi
  press "$box" Return
  wait_gone "$box" "$1"
}

# Waits until the main window's caption tells the outcome, then compares the file.
expect_file() {
  if [ -z "$(wait_window "$1")" ]; then
    echo "the window's caption never became \"$1\"" >&2
    return 1
  fi
  if ! cmp "$2" "$3"; then
    echo "$2 is not as $3 after \"$1\"" >&2
    return 1
  fi
}

# Protects and unprotects a copy of the data through the window. The window starts with the
# file in the path box, the count of files as its caption and the keyboard in the path box;
# the tab order is path box, "browser...", "Protect!", pass box, "UnProtect!". Each command
# ends with a message box captioned with the program's name ("kestrune"); unprotecting first
# asks the question captioned "Information".
check_roundtrip() {
  program="$1"
  pass="$3"
  start_xvfb
  set_qt_environment windows
  # A name beyond any ANSI code page, after "--": the window gets it from the wide command line.
  data="$work/café ł 日本.bin"
  cp "$2" "$data"
  { cat "$2"; printf noprote; } >"$work/released.bin"
  # Settings that an earlier build may have left, so that none can pass for this one's.
  wine reg delete 'HKCU\Software\QtProject' /f >/dev/null 2>&1 || true
  printf '== protecting and unprotecting %s through the window\n' "$(wine_path "$data")"
  (cd "$(dirname "$program")" && LC_ALL=C.UTF-8 exec wine "$(basename "$program")" -- \
    "$(wine_path "$data")") >"$work/program.log" 2>&1 &
  program_pid=$!
  window="$(wait_window '^1$')"
  if [ -z "$window" ]; then
    cat "$work/program.log" >&2
    echo "no window \"1\" within $seconds s" >&2
    return 1
  fi
  # To the pass box, the pass, back to "Protect!", pressed.
  press "$window" Tab Tab Tab
  xdotool type --delay 100 "$pass"
  press "$window" shift+Tab space
  answer '^kestrune$'
  expect_file '^encrypt ok$' "$data" "$4"
  echo "protected as on Linux"
  # From "Protect!" past the pass box to "UnProtect!", pressed; then Yes.
  press "$window" Tab Tab space
  answer '^Information$'
  answer '^kestrune$'
  expect_file '^decrypt ok$' "$data" "$work/released.bin"
  echo "unprotected: the data, then \"noprote\""
  check_file_dialog "$2" "$4"
}

# Chooses a second copy of the data in the system's file-open dialog, protects it, closes the
# window with Alt+F4 and finds that Qt left no settings in the registry (Qt's own dialog keeps
# its folders under HKCU\Software\QtProject; the system's dialog keeps its recent folders as
# it does for every program).
check_file_dialog() {
  cp "$1" "$work/chosen.bin"
  # From "UnProtect!" back past the pass box and "Protect!" to "browser...", pressed.
  press "$window" shift+Tab shift+Tab shift+Tab space
  dialog="$(wait_window '^Please select file to protect or unprotect$')"
  if [ -z "$dialog" ]; then
    echo "no file-open dialog within $seconds s" >&2
    return 1
  fi
  # The keyboard starts in the dialog's name box.
  xdotool type --delay 50 "$(wine_path "$work/chosen.bin")"
  press "$dialog" Return
  wait_gone "$dialog" '^Please select file to protect or unprotect$'
  # On to "Protect!", pressed: the pass is still in its box.
  press "$window" Tab space
  answer '^kestrune$'
  expect_file '^encrypt ok$' "$work/chosen.bin" "$2"
  echo "the file chosen in the system's file-open dialog was protected"
  press "$window" alt+F4
  if ! timeout "$seconds" sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.2; done' \
    wait "$program_pid"; then
    echo "the program did not end after Alt+F4" >&2
    return 1
  fi
  program_pid=""
  wineserver -w
  if wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1; then
    wine reg query 'HKCU\Software\QtProject' /s >&2
    echo "the program left Qt's settings in the registry" >&2
    return 1
  fi
  echo "closed with Alt+F4, no settings of Qt's in the registry"
}

case "${1:-}" in
  tests) shift; run_tests "$@" ;;
  window) [ $# -eq 3 ] || { echo "usage: $0 window PROGRAM.exe CAPTION" >&2; exit 2; }
    check_window "$2" "$3" ;;
  installer) [ $# -eq 3 ] || { echo "usage: $0 installer SETUP.exe CAPTION" >&2; exit 2; }
    check_installer "$2" "$3" ;;
  interactive) [ $# -eq 2 ] || { echo "usage: $0 interactive SETUP.exe" >&2; exit 2; }
    check_interactive "$2" ;;
  roundtrip) [ $# -eq 5 ] ||
    { echo "usage: $0 roundtrip PROGRAM.exe DATA PASS PROTECTED" >&2; exit 2; }
    check_roundtrip "$2" "$3" "$4" "$5" ;;
  *) echo "usage: $0 tests TEST.exe... | window PROGRAM.exe CAPTION" \
    "| installer SETUP.exe CAPTION | interactive SETUP.exe" \
    "| roundtrip PROGRAM.exe DATA PASS PROTECTED" >&2
    exit 2 ;;
esac
