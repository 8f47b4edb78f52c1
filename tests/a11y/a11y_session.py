"""What the accessibility tests share: their outcome codes, and a display and an
accessibility bus of their own inside the D-Bus session their runner made."""

import os
import subprocess
import sys
import time

SKIP = 77


def skip(why):
    print("SKIPPED: " + why, flush=True)
    sys.exit(SKIP)


def fail(why):
    print("FAILED: " + why, flush=True)
    sys.exit(1)


def start_xvfb():
    """Starts Xvfb on a free display, sets DISPLAY to it and returns the process."""
    read_fd, write_fd = os.pipe()
    try:
        xvfb = subprocess.Popen(
            # No key repeats, however long a loaded machine keeps a key down.
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-ardelay", "60000", "-arinterval", "60000"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as error:
        skip("Xvfb cannot start: %s" % error)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not number.endswith(b"\n"):
            byte = pipe.read(1)
            if not byte:
                skip("Xvfb did not start")
            number += byte
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return xvfb


def start_accessibility_bus():
    """Starts the accessibility bus and returns its launcher once the bus answers."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while time.time() < deadline:
        probe = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True)
        if probe.returncode == 0:
            return launcher
        if launcher.poll() is not None:
            break
        time.sleep(0.2)
    skip("the accessibility bus cannot start")


def stop(processes):
    """Ends the processes started, newest first."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
