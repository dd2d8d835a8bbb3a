#!/usr/bin/env python3
"""Ctrl+C typed at kestrune-cli.exe's pass prompt, on a pseudo-terminal under Wine, ends the
prompt without an Enter: the program exits with 130 within a few seconds and changes nothing.
    ctrl_c_at_prompt_wine.py RUN-UNDER-WINE KESTRUNE-CLI.EXE FILE"""
import os
import pty
import select
import signal
import sys
import time

emulator, cli, path = sys.argv[1:4]
original = b"\0" * 3000
with open(path, "wb") as f:
    f.write(original)
os.chmod(path, 0o666)

pid, fd = pty.fork()
if pid == 0:
    os.execv(emulator, [emulator, "wine", cli, "protect", "Z:" + path])

output = b""


def read_until(done, seconds):
    global output
    end = time.time() + seconds
    while time.time() < end and not done():
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                return
            if not data:
                return
            output += data


read_until(lambda: b"Pass:" in output, 60)
if b"Pass:" not in output:
    os.kill(pid, signal.SIGKILL)
    sys.exit("no pass prompt: %r" % output)
os.write(fd, b"\x03")
status = None
end = time.time() + 10
while time.time() < end and status is None:
    read_until(lambda: False, 0.5)
    ended, raw = os.waitpid(pid, os.WNOHANG)
    if ended:
        status = os.waitstatus_to_exitcode(raw)
if status is None:
    os.kill(pid, signal.SIGKILL)
    sys.exit("Ctrl+C did not end the pass prompt: %r" % output)
if status != 130:
    sys.exit("exit status %d after Ctrl+C, not 130: %r" % (status, output))
with open(path, "rb") as f:
    if f.read() != original:
        sys.exit("the file changed")
