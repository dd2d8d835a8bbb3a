"""What a screen reader meets in the window, through AT-SPI as Orca reads it.

Starts kestrune on a file, reads the window's parts, types a pass into the pass box, presses
Protect! and waits for the caption's outcome to reach the bus as a notification.
    screen_reader_check.py KESTRUNE FILE
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

kestrune, file_path = sys.argv[1], sys.argv[2]
heard = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def listen(event):
    try:
        heard.append((event.type, event.source.getRoleName(), event.source.name,
                      str(event.any_data)))
    except Exception:  # an object gone by the time it is read
        pass


def pump_until(condition, seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        found = condition()
        if found:
            return found
        time.sleep(0.02)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "kestrune" and app.childCount > 0:
            return app
    return None


def part(root, role, name=None):
    for node in pyatspi.findAllDescendants(
            root, lambda n: n.getRoleName() == role and (name is None or n.name == name)):
        return node
    fail("no %s %r" % (role, name))


def text_of(node):
    return node.queryText().getText(0, -1)


pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name",
                                       "object:text-changed", "object:state-changed:showing")
program = subprocess.Popen([kestrune, file_path], stdin=subprocess.DEVNULL)
try:
    app = pump_until(application, 30)
    if app is None:
        fail("kestrune never reached the accessibility bus")
    frame = app[0]
    print("window: %s %r, %r" % (frame.getRoleName(), frame.name, frame.description))
    if frame.getRoleName() != "frame" or frame.name != "1":
        fail("the window is no frame named by its caption")
    if not frame.description.startswith("Waring!make sure you are has the file copy"):
        fail("the window's description is not its warning")
    checksum = part(frame, "combo box", "Checksum")
    print("checksum box: %s %r" % (checksum.getRoleName(), checksum.name))
    pass_box = part(frame, "password text", "Pass(1-19)")
    pass_box.queryComponent().grabFocus()
    focused = lambda: pass_box.getState().contains(pyatspi.STATE_FOCUSED)
    if not pump_until(focused, 10):
        fail("the pass box takes no focus")
    subprocess.run(["xdotool", "type", "--delay", "50", "4711"], check=True)
    if not pump_until(lambda: len(text_of(pass_box)) == 4, 10):
        fail("the pass typed never reached the box")
    print("pass box: %s %r, reads %r" % (pass_box.getRoleName(), pass_box.name,
                                          text_of(pass_box)))
    if any(digit in text_of(pass_box) for digit in "0123456789"):
        fail("the pass box reads out its digits")
    # What a screen reader speaks as the pass is typed: the text each insertion brings.
    typed = [e[3] for e in heard if e[0].startswith("object:text-changed:insert")
             and e[1] == "password text"]
    print("typed into the pass box, heard: %r" % typed)
    if len(typed) != 4 or any(digit in "".join(typed) for digit in "0123456789"):
        fail("typing the pass tells its digits: %r" % typed)
    del heard[:]
    part(frame, "push button", "Protect!").queryAction().doAction(0)
    # Orca speaks a notification as it shows; Qt 6.4 tells a window's new name without the name.
    shown = lambda: [e for e in heard if e[0] == "object:state-changed:showing"
                     and e[1] == "notification" and e[2] == "encrypt ok"]
    if not pump_until(shown, 30):
        fail("the outcome in the caption never reached the bus: %r" % heard)
    print("heard: a notification %r" % shown()[0][2])
    if frame.name != "encrypt ok":
        fail("the window's name is not its caption: %r" % frame.name)
    message = pump_until(
        lambda: next((w for w in app if w is not None and w.getRoleName() == "dialog"), None), 10)
    if message is None:
        fail("no message after protecting")
    texts = [n.name for n in pyatspi.findAllDescendants(message, lambda n: n.getRoleName() == "label")]
    print("message: %s %r: %r" % (message.getRoleName(), message.name, texts))
    part(message, "push button", "OK").queryAction().doAction(0)
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
