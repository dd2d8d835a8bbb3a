# Nautilus's context menu: "Open in Kestrune" on one local file, never a folder, as in
# Dolphin and Nemo. Loaded by nautilus-python (python3-nautilus) from
# share/nautilus-python/extensions. The name goes to kestrune as its own argument, with no
# shell between, so no character in it means anything.
import subprocess
import threading

import gi

try:
    gi.require_version("Nautilus", "4.0")  # Nautilus 43 and later
except ValueError:
    gi.require_version("Nautilus", "3.0")
from gi.repository import GObject, Nautilus  # noqa: E402


def local_path(file_info):
    """The path of a local file that is no folder, else None."""
    if file_info.get_uri_scheme() != "file" or file_info.is_directory():
        return None
    return file_info.get_location().get_path()


def open_in_kestrune(_menu_item, path):
    program = subprocess.Popen(["kestrune", path], stdin=subprocess.DEVNULL)
    # Reaped when it ends, so that no finished program stays behind Nautilus as a zombie.
    threading.Thread(target=program.wait, daemon=True).start()


class KestruneMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    # Nautilus 43 passes the selection alone, older ones the window first.
    def get_file_items(self, *arguments):
        files = arguments[-1]
        if len(files) != 1:
            return []
        path = local_path(files[0])
        if path is None:
            return []
        item = Nautilus.MenuItem(
            name="KestruneMenuProvider::OpenInKestrune",
            label="Open in Kestrune",
            tip="Protect or unprotect the file with Kestrune",
            icon="org.example.Kestrune",
        )
        item.connect("activate", open_in_kestrune, path)
        return [item]
