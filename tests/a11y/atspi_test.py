"""The running client as a screen reader sees it, through AT-SPI.

Starts Xvfb and the accessibility bus inside the D-Bus session that run_a11y_test.sh
made, then the client (connected to a server of this script's own), finds the transcript
and the command line by role and name, reads the transcript, and checks that a batch
arrives as inserted text and that the review keys move a caret that is reported.
Exit 0 passed, 1 failed, 77 skipped.
"""

import os
import socket
import subprocess
import sys
import tempfile
import time

from a11y_session import fail, start_accessibility_bus, start_xvfb, stop

TIMEOUT = 60.0
TRANSCRIPT_NAME = "Testo del gioco"
COMMAND_NAME = "Comando"
VITALS_NAME = "Parametri"
CHANNELS_NAME = "Canali"
KEY_UP, KEY_HOME, KEY_END, KEY_F1 = 0xFF52, 0xFF50, 0xFF57, 0xFFBE
# The connect dialog's controls: role, the name (the caption on screen) and the longer
# description.
CONNECT_CONTROLS = (("text", "host:", "Indirizzo del server di gioco"),
                    ("text", "porta:", "Porta del server di gioco"),
                    ("push button", "Connect", "Collegati al server"),
                    ("push button", "Cancel", "Chiudi senza collegarti"))


def gmcp(message):
    """A GMCP message as the game sends it."""
    return b"\xff\xfa\xc9" + message.encode("utf-8") + b"\xff\xf0"


def is_transcript(source):
    return source is not None and source.name == TRANSCRIPT_NAME


def main():
    client_program = sys.argv[1]
    processes = []
    try:
        processes.append(start_xvfb())
        processes.append(start_accessibility_bus())
        # Imported only now: the bindings connect to the accessibility bus on import.
        import pyatspi
        from gi.repository import GLib

        # Listening before the client starts: Qt sends only the events that some
        # listener has asked for, and learns of a later one only when the registry's
        # signal reaches it, which it sometimes missed.
        events = []

        def record(event):
            events.append((event.type, event.source, event.detail1, event.any_data))

        pyatspi.Registry.registerEventListener(record, "object:text-changed:insert",
                                               "object:text-caret-moved")

        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        folder = tempfile.mkdtemp(prefix="vesk-a11y-")
        # The telnet protocol on, for GMCP's vitals line, and the channels' pane shown.
        with open(os.path.join(folder, "tarnvik.ini"), "w", encoding="ascii") as settings:
            settings.write("[strumenti]\nProtocolloTelnet=1\nMostraCanali=1\n")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        client = subprocess.Popen(
            [client_program, os.path.join(folder, "tarnvik.ini"), str(server.getsockname()[1])],
            env=env)
        processes.append(client)
        server.settimeout(TIMEOUT)
        connection, _ = server.accept()

        context = GLib.MainContext.default()

        def wait_for(what, check):
            deadline = time.time() + TIMEOUT
            while time.time() < deadline:
                while context.iteration(False):
                    pass
                found = check()
                if found:
                    return found
                if client.poll() is not None:
                    fail("the client ended while waiting for " + what)
                time.sleep(0.05)
            fail("no " + what)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "VesK Telnet Client":
                    return app
            return None

        def find(app, role, name):
            return pyatspi.findDescendant(app, lambda a: a.getRole() == role and a.name == name)

        app = wait_for("client on the accessibility bus", application)
        transcript = wait_for("transcript by role and name",
                              lambda: find(application(), pyatspi.ROLE_TEXT, TRANSCRIPT_NAME)
                              or find(application(), pyatspi.ROLE_ENTRY, TRANSCRIPT_NAME))
        command = wait_for("command line by role and name",
                           lambda: find(app, pyatspi.ROLE_TEXT, COMMAND_NAME)
                           or find(app, pyatspi.ROLE_ENTRY, COMMAND_NAME))
        text = transcript.queryText()
        wait_for("connection line in the transcript",
                 lambda: "Succeeded connection to: 127.0.0.1" in text.getText(0, -1))
        if not transcript.getState().contains(pyatspi.STATE_MULTI_LINE):
            fail("the transcript is not a multi-line text")
        if not command.getState().contains(pyatspi.STATE_FOCUSED):
            wait_for("focus on the command line",
                     lambda: command.getState().contains(pyatspi.STATE_FOCUSED))

        # A batch arrives: screen readers are told the inserted text.
        del events[:]
        connection.sendall("Una stanza buia.\r\nUscite: nord\r\n".encode("cp1252"))

        def inserted():
            return any(kind.startswith("object:text-changed:insert") and is_transcript(source)
                       and "Una stanza buia." in str(data) for kind, source, _, data in events)

        wait_for("text-inserted event for the batch", inserted)
        if "Uscite: nord" not in text.getText(0, -1):
            fail("the transcript's text lacks the batch")

        # The review keys: the caret moves, and each move is reported.
        transcript.queryComponent().grabFocus()
        wait_for("focus on the transcript",
                 lambda: transcript.getState().contains(pyatspi.STATE_FOCUSED))
        end = text.characterCount
        for keysym, what in ((KEY_UP, "Up"), (KEY_END, "End"), (KEY_HOME, "Home")):
            del events[:]
            pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
            wait_for("caret event after " + what,
                     lambda: any(kind == "object:text-caret-moved" and is_transcript(source)
                                 for kind, source, _, _ in events))
        caret = text.caretOffset
        line, start, _ = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
        if caret != start or caret >= end or not line.startswith("Uscite: nord"):
            fail("after Up, End and Home the caret is at %d on %r" % (caret, line))
        # Text arriving now leaves the caret where the player put it.
        connection.sendall(b"Un rumore.\r\n")
        wait_for("second batch", lambda: "Un rumore." in text.getText(0, -1))
        if text.caretOffset != caret:
            fail("arriving text moved the caret from %d to %d" % (caret, text.caretOffset))

        # F1: the connect dialog's controls are named by their captions on screen.
        pyatspi.Registry.generateKeyboardEvent(KEY_F1, None, pyatspi.KEY_SYM)
        dialog = wait_for("connect dialog", lambda: pyatspi.findDescendant(
            application(), lambda a: a.getRole() == pyatspi.ROLE_DIALOG
            and a.name == "Collegamento" and a.getState().contains(pyatspi.STATE_SHOWING)))
        found = {}
        for role, name, description in CONNECT_CONTROLS:
            control = pyatspi.findDescendant(
                dialog, lambda a: a.getRoleName() == role and a.name == name)
            if control is None:
                fail("no %s named %r in the connect dialog" % (role, name))
            if control.description != description:
                fail("%r is described as %r" % (name, control.description))
            found[name] = control
        action = found["Cancel"].queryAction()
        action.doAction(0)
        wait_for("connect dialog closed by Cancel",
                 lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING))
        # GMCP: the vitals line and the channels' pane, each found and read by its name.
        connection.sendall(b"\xff\xfb\xc9" + gmcp('Char.Vitals {"hp":120,"maxhp":150}')
                           + gmcp('Comm.Channel.Text {"channel":"gilda","talker":"Lucia",'
                                  '"text":"Lucia: ci vediamo alla torre"}'))

        def vitals_read():
            vitals = find(application(), pyatspi.ROLE_LABEL, VITALS_NAME)
            if vitals is None or not vitals.getState().contains(pyatspi.STATE_SHOWING):
                return None
            return vitals if "hp 120/150" in vitals.description else None

        wait_for("vitals line read by its name", vitals_read)
        channels = wait_for("channels' pane by role and name",
                            lambda: find(application(), pyatspi.ROLE_TEXT, CHANNELS_NAME)
                            or find(application(), pyatspi.ROLE_ENTRY, CHANNELS_NAME))
        channel_text = channels.queryText()
        wait_for("channel message in the pane",
                 lambda: "[gilda] Lucia: ci vediamo alla torre"
                 in channel_text.getText(0, -1))
        print("PASSED: transcript and command line found, text read, insert and caret events "
              "seen, the connect dialog's controls named by their captions, the vitals line "
              "and the channels' pane read by their names")
    finally:
        stop(processes)


if __name__ == "__main__":
    main()
