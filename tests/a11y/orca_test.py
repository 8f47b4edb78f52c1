"""Orca itself reading the running client.

Runs in a process namespace of its own (run_a11y_test.sh), where Orca sees no other Orca.
Starts Xvfb, the accessibility bus, Orca with its debug output and speech-dispatcher's
espeak-ng playing into ALSA's null device, then the client with accessibility on. Presses
keys as a player would, each held about 100 ms (a fast synthetic chord loses keys with
Orca running), and checks what Orca says in its "SPEECH OUTPUT" lines; the client's own
voice is read from speech-dispatcher's protocol log.
Exit 0 passed, 1 failed, 77 skipped.
"""

import os
import pty
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import tty

from a11y_session import fail, skip, start_accessibility_bus, start_xvfb, stop

# Generous: Orca starts slowly, and more slowly still on a loaded machine.
START_TIMEOUT = 120.0
STEP_TIMEOUT = 30.0
KEY_HOLD = 0.1
SETTINGS = """[options]
DefaultHost=127.0.0.1
[strumenti]
LeggiTesto=1
"""
SPEECHD_CONF = """LogLevel 3
LogDir "default"
AudioOutputMethod "alsa"
DefaultModule espeak-ng
CustomLogFile "protocol" "{log}"
"""
ASOUNDRC = "pcm.!default { type null }\nctl.!default { type hw card 0 }\n"


class OrcaLog:
    """Orca's debug output, read as it is written. Orca writes it through a terminal: a
    file would reach the disk only in blocks, long after the words were spoken."""

    def __init__(self, copy_path):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.lock = threading.Lock()
        self.copy = open(copy_path, "w", encoding="utf-8", errors="replace")
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                for raw in complete:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.lines.append(line)
                    self.copy.write(line + "\n")
                self.copy.flush()

    def count(self):
        with self.lock:
            return len(self.lines)

    def spoken(self, since=0):
        """What Orca said from line `since` on, one utterance an item."""
        with self.lock:
            lines = self.lines[since:]
        return [m.group(1) for m in map(SPOKEN.search, lines) if m]

    def has(self, text, since=0):
        with self.lock:
            return any(text in line for line in self.lines[since:])


SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'")


class Keyboard:
    """Keys pressed through the accessibility registry, which sends them to the X server
    as a real keyboard would; each key is held, and the keys of a chord go down in turn."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        gi.require_version("Gdk", "3.0")
        from gi.repository import Atspi, Gdk
        self.atspi = Atspi
        self.keymap = Gdk.Keymap.get_for_display(Gdk.Display.get_default())
        self.gdk = Gdk

    def keycode(self, name):
        keyval = self.gdk.keyval_from_name(name)
        found, keys = self.keymap.get_entries_for_keyval(keyval)
        if not found or not keys:
            fail("no key on the display's keyboard for " + name)
        return keys[0].keycode

    def press(self, *names):
        codes = [self.keycode(name) for name in names]
        for code in codes:
            self.atspi.generate_keyboard_event(code, None, self.atspi.KeySynthType.PRESS)
            time.sleep(KEY_HOLD)
        for code in reversed(codes):
            self.atspi.generate_keyboard_event(code, None, self.atspi.KeySynthType.RELEASE)
            time.sleep(KEY_HOLD)
        # Room for Orca to take the key before the next one.
        time.sleep(0.2)

    def type(self, text):
        for character in text:
            self.press(character)


def wait_until(what, check, timeout=STEP_TIMEOUT, watched=()):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = check()
        if found:
            return found
        for name, process in watched:
            if process.poll() is not None:
                fail("%s ended while waiting for %s" % (name, what))
        time.sleep(0.1)
    return None


def start_desktop_registry():
    """Waits until the accessibility registry lists applications: Orca gives up at once
    when it cannot reach it."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    deadline = time.time() + START_TIMEOUT
    while time.time() < deadline:
        try:
            desktop = Atspi.get_desktop(0)
            if desktop is not None and desktop.get_child_count() >= 0:
                return
        except Exception:  # the registry is still starting
            pass
        time.sleep(0.5)
    skip("the accessibility registry does not answer")


def start_orca(folder, log):
    """Starts Orca and returns it once it listens; skips where it cannot start."""
    for attempt in range(3):
        before = log.count()
        output = open(os.path.join(folder, "orca-%d.out" % attempt), "w")
        orca = subprocess.Popen(["orca", "--debug-file", log.path], stdout=output,
                                stderr=subprocess.STDOUT)
        ready = wait_until("Orca to start",
                           lambda: log.has("ORCA: Starting registry", before) or orca.poll() is not None,
                           timeout=START_TIMEOUT)
        if ready and orca.poll() is None:
            return orca
        stop([orca])
        time.sleep(2)
    with open(output.name) as said:
        skip("Orca cannot start: " + " ".join(said.read().split())[-300:])


def main():
    client_program = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="vesk-orca-")
    for variable, name in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                           ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                           ("XDG_RUNTIME_DIR", "run")):
        os.environ[variable] = os.path.join(folder, name)
        os.makedirs(os.environ[variable], mode=0o700)
    os.environ["LANG"] = "C.UTF-8"
    os.environ.pop("LANGUAGE", None)
    os.environ.pop("LC_ALL", None)
    with open(os.path.join(os.environ["HOME"], ".asoundrc"), "w") as asoundrc:
        asoundrc.write(ASOUNDRC)
    speechd = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(speechd)
    protocol_log = os.path.join(folder, "speechd-protocol.log")
    with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF.format(log=protocol_log))
    settings = os.path.join(folder, "tarnvik.ini")
    with open(settings, "w") as ini:
        ini.write(SETTINGS)

    processes = []
    watched = []
    log = OrcaLog(os.path.join(folder, "orca-debug.txt"))
    steps = []

    def expect_said(what, words, since, timeout=STEP_TIMEOUT):
        """Waits until Orca has said every one of `words` since line `since`."""
        said = wait_until(what, lambda: all(any(w in u for u in log.spoken(since)) for w in words),
                          timeout=timeout, watched=watched)
        if not said:
            print("Orca said since the step began:", flush=True)
            for utterance in log.spoken(since)[-40:]:
                print("  " + utterance)
            fail("%s: Orca did not say %r (its debug output: %s)"
                 % (what, words, log.copy.name))
        steps.append(what)

    def expect_voice(what, words):
        """Waits until the client's voice has been given `words`."""
        if not wait_until(what, lambda: words in read(protocol_log), watched=watched):
            fail("%s: the client's voice was not given %r (%s)" % (what, words, protocol_log))
        steps.append(what)

    try:
        processes.append(start_xvfb())
        processes.append(start_accessibility_bus())
        start_desktop_registry()
        orca = start_orca(folder, log)
        processes.append(orca)
        watched.append(("Orca", orca))
        keyboard = Keyboard()

        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        port = str(server.getsockname()[1])

        # The window and the command line, as the client starts.
        since = log.count()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        client = subprocess.Popen([client_program, settings], env=env)
        processes.append(client)
        watched.append(("the client", client))
        expect_said("the window and the command line at start", ["VesK Telnet Client", "Comando"],
                    since, timeout=START_TIMEOUT)

        # F1: the connect dialog's fields by the captions on screen, through Tab.
        since = log.count()
        keyboard.press("F1")
        # On a loaded machine the first key can reach the X server before the window holds
        # the input focus, although Orca has read the focused command line already: that
        # key is lost, and nothing at all is said. Pressed once more then; a second F1 in
        # the open dialog does nothing.
        if not wait_until("anything said after F1", lambda: log.spoken(since), timeout=5.0,
                          watched=watched):
            keyboard.press("F1")
        expect_said("the connect dialog and its host field", ["Collegamento", "host:"], since)
        for caption in ("porta:", "Connect", "Cancel", "host:", "porta:"):
            since = log.count()
            keyboard.press("Tab")
            expect_said("Tab to " + caption, [caption], since)
        keyboard.type(port)
        since = log.count()
        keyboard.press("Return")
        server.settimeout(STEP_TIMEOUT)
        connection, _ = server.accept()
        expect_said("the command line again once connected", ["Comando"], since)

        # Arriving text: the client's voice reads it; Orca does not (noted, not required).
        since = log.count()
        connection.sendall("Una stanza buia.\r\nUscite: nord\r\n".encode("cp1252"))
        expect_voice("the client's voice reads the arriving text", "Uscite: nord")
        time.sleep(2)
        orca_read_it = any("Uscite: nord" in u for u in log.spoken(since))
        print("NOTE: Orca %s arriving game text by itself"
              % ("speaks" if orca_read_it else "does not speak"), flush=True)

        # Tab to the transcript; Up reads the line under the caret.
        since = log.count()
        keyboard.press("Tab")
        expect_said("Tab to the transcript", ["Testo del gioco"], since)
        since = log.count()
        keyboard.press("Up")
        expect_said("Up in the transcript", ["Uscite: nord"], since)

        # F10 opens the first menu. Alt+S opens Strumenti, whose items Down walks to a
        # toggle that Orca names with its state; Enter chooses it, and the client's voice
        # says the new state.
        since = log.count()
        keyboard.press("F10")
        expect_said("F10 to the menu bar", ["Opzioni"], since)
        since = log.count()
        keyboard.press("Escape")
        keyboard.press("Escape")
        expect_said("Escape back to the transcript", ["Testo del gioco"], since)
        since = log.count()
        keyboard.press("Alt_L", "s")
        expect_said("Alt+S to Strumenti", ["Trova"], since)
        for _ in range(20):
            since = log.count()
            keyboard.press("Down")
            if wait_until("the next item", lambda: log.spoken(since), timeout=STEP_TIMEOUT) and \
                    any("Colori ANSI" in u for u in log.spoken(since)):
                break
        else:
            fail("Down never reached Colori ANSI in Strumenti")
        steps.append("Down to the Colori ANSI toggle")
        keyboard.press("Return")
        expect_voice("the client's voice says the toggle's new state", "Colori ANSI, attivo")
        print("PASSED: " + "; ".join(steps), flush=True)
    finally:
        stop(processes)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


if __name__ == "__main__":
    main()
