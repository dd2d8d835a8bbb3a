"""The Nautilus extension as nautilus-python loads it, with Nautilus and GObject stubbed.

Imports the installed extension, asks it for the menu items of real files and folders, and
activates "Open in Kestrune": a stand-in kestrune found on PATH records the argv it gets.
Checks that it writes nothing under HOME and leaves no finished child unreaped.
    nautilus_extension.py EXTENSION SCRATCH_FOLDER
"""
import importlib.util
import os
import sys
import time
import types

extension_path, scratch = sys.argv[1], sys.argv[2]
sys.dont_write_bytecode = True


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


# The parts of gi that the extension uses, as nautilus-python provides them.
required_versions = {}


def require_version(namespace, version):
    if namespace == "Nautilus" and version != "4.0":
        raise ValueError("Namespace Nautilus not available for version " + version)
    required_versions[namespace] = version


class MenuItem:
    def __init__(self, **properties):
        self.properties = properties
        self.handlers = []

    def connect(self, signal, handler, *data):
        self.handlers.append((signal, handler, data))

    def activate(self):
        for signal, handler, data in self.handlers:
            if signal == "activate":
                handler(self, *data)


gi = types.ModuleType("gi")
gi.require_version = require_version
repository = types.ModuleType("gi.repository")
gobject = types.ModuleType("gi.repository.GObject")
gobject.GObject = type("GObject", (), {})
nautilus = types.ModuleType("gi.repository.Nautilus")
nautilus.MenuProvider = type("MenuProvider", (), {})
nautilus.MenuItem = MenuItem
repository.GObject, repository.Nautilus = gobject, nautilus
gi.repository = repository
sys.modules.update({"gi": gi, "gi.repository": repository,
                    "gi.repository.GObject": gobject, "gi.repository.Nautilus": nautilus})


class Location:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class FileInfo:
    """A file as Nautilus describes it, of a real path."""

    def __init__(self, path, scheme="file"):
        self.path, self.scheme = path, scheme

    def get_uri_scheme(self):
        return self.scheme

    def is_directory(self):
        return os.path.isdir(self.path)

    def get_location(self):
        return Location(self.path)


# The user's folders, to see that nothing is written there.
home = os.path.join(scratch, "home")
os.makedirs(os.path.join(home, ".config"))
os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                  XDG_DATA_HOME=os.path.join(home, ".local/share"))
# The stand-in kestrune: one argument per NUL-terminated record.
bin_folder = os.path.join(scratch, "bin")
os.makedirs(bin_folder)
stand_in = os.path.join(bin_folder, "kestrune")
with open(stand_in, "w") as script:
    script.write('#!/bin/sh\nprintf "%s\\0" "$@" >"$ARGV_FILE.part" && mv "$ARGV_FILE.part" "$ARGV_FILE"\n')
os.chmod(stand_in, 0o755)
os.environ["PATH"] = bin_folder + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")

found = importlib.util.spec_from_file_location("kestrune_extension", extension_path)
extension = importlib.util.module_from_spec(found)
found.loader.exec_module(extension)
if required_versions.get("Nautilus") != "4.0":
    fail("the extension does not ask for Nautilus 4.0: %r" % required_versions)
providers = [value for value in vars(extension).values()
             if isinstance(value, type) and issubclass(value, nautilus.MenuProvider)]
if len(providers) != 1:
    fail("the extension has %d menu providers, not one" % len(providers))
provider = providers[0]()

files = os.path.join(scratch, "files")
os.makedirs(os.path.join(files, "a folder"))


def real_file(name):
    path = os.path.join(files, name)
    with open(path, "w") as file:
        file.write("x")
    return path


def wait_unreaped_children_gone():
    """True once no child of this process is left, running or finished and unreaped."""
    for _ in range(100):
        try:
            os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            return True
        time.sleep(0.05)
    return False


def argv_when_activated(item, record):
    os.environ["ARGV_FILE"] = record
    item.activate()
    for _ in range(200):
        if os.path.exists(record):
            with open(record, "rb") as argv:
                return argv.read().split(b"\0")[:-1]
        time.sleep(0.05)
    fail("kestrune was not started for " + record)


names = ["two  words.txt", "$HOME and ${PATH}.txt", "`touch pwned` $(id).txt", "quote's \"both\".txt",
         "été.txt", "日本.txt", "line\nbreak.txt", "-n.txt", "back\\slash;|&.txt"]
for number, name in enumerate(names):
    path = real_file(name)
    items = provider.get_file_items([FileInfo(path)])
    if len(items) != 1 or items[0].properties.get("label") != "Open in Kestrune":
        fail("no single \"Open in Kestrune\" for %r" % name)
    argv = argv_when_activated(items[0], os.path.join(scratch, "argv%d" % number))
    if argv != [os.fsencode(path)]:
        fail("kestrune got %r for %r" % (argv, path))
    if not wait_unreaped_children_gone():
        fail("kestrune, ended, is left unreaped")

# Nautilus before 43 passes the window first.
items = provider.get_file_items(object(), [FileInfo(real_file("old.txt"))])
if len(items) != 1:
    fail("no item when called with the window first")

one, other = real_file("one.txt"), real_file("other.txt")
for what, selection in [("a folder", [FileInfo(os.path.join(files, "a folder"))]),
                        ("two files", [FileInfo(one), FileInfo(other)]),
                        ("a file and a folder", [FileInfo(one), FileInfo(os.path.join(files, "a folder"))]),
                        ("a remote file", [FileInfo(one, scheme="sftp")]),
                        ("nothing", [])]:
    if provider.get_file_items(selection):
        fail("\"Open in Kestrune\" offered for " + what)

if os.path.exists(os.path.join(files, "pwned")) or os.path.exists("pwned"):
    fail("a name was run by a shell")
written = [os.path.join(folder, name) for folder, _, names in os.walk(home) for name in names]
if written or os.listdir(home) != [".config"] or os.listdir(os.path.join(home, ".config")):
    fail("the extension wrote into the user's folders: %r" % (written or os.listdir(home)))
print("nautilus extension: %d names passed intact" % len(names))
