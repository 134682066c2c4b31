#!/usr/bin/python3
"""The real lesson program as a screen reader sees it over the accessibility bus.

Usage: atspi_tree.py <program> <content directory>
       atspi_tree.py --session <test program>

Starts a private X server and a private D-Bus session (with its own accessibility bus) and runs
the program there with its accessibility bridge on.

The first form lays out a lesson directory (the program with its content beside it), checks the
main window's tree, and works through the bus alone as a student with a screen reader would:
"Начать работу" (which has the focus at start), the three fields, "Готово", "Введение" (whose
window is checked too), "Выход".
The second form runs a test program that needs the bridge and passes on its exit code.
Every wait has a deadline; nothing relies on a fixed sleep.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

STEP_TIMEOUT = 30.0  # seconds for any one thing to appear; the sanitize build starts slowly
POLL = 0.05


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=STEP_TIMEOUT):
    """Polls probe() until it returns a true value; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the bus or the tree may not be ready yet
            last_error = error
        time.sleep(POLL)
    raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


# ---- outside: the X server and the private session ----

def start_xvfb(work):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_end)
    # Xvfb writes its display number once it accepts clients.
    number = b""
    deadline = time.monotonic() + STEP_TIMEOUT
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            xvfb.kill()
            raise Failure("Xvfb did not start")
        try:
            chunk = os.read(read_end, 16)
            if chunk == b"":
                time.sleep(POLL)
            number += chunk
        except BlockingIOError:
            time.sleep(POLL)
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def bridge_environment():
    return dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")


def outside(mode, program, content=None, script=__file__):
    """Runs script's --inside form in the private session; the lesson walk shares this."""
    work = tempfile.mkdtemp(prefix="ortex-atspi-")
    xvfb = None
    try:
        if mode == "lesson":
            # The program reads its pages beside itself and its pictures in the directory it
            # runs in: one directory holds all of them, as in a lab.
            lesson = os.path.join(work, "lesson")
            os.mkdir(lesson)
            shutil.copy2(program, os.path.join(lesson, "ortex"))
            for folder in ("html", "HTML", "Рисунки"):
                shutil.copytree(os.path.join(content, folder), os.path.join(lesson, folder))
            program = os.path.join(lesson, "ortex")
        xvfb, display = start_xvfb(work)
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=work, LC_ALL="C.UTF-8")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        inner = subprocess.run(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(script), "--inside", mode, program, work],
            env=env, timeout=180)
        return inner.returncode
    except subprocess.TimeoutExpired:
        print("FAIL: the session did not end in time", file=sys.stderr)
        return 1
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


# ---- inside the private session: the program and its tree ----

def stop_program(process, log):
    """Ends the program if it still runs, and closes its output."""
    if process.poll() is None:
        process.kill()
        process.wait()
    log.close()


def report(work, failures, passed):
    """The failures with the end of the program's output, or what passed; the run's exit status."""
    if failures:
        print("FAIL: " + "; ".join(failures), file=sys.stderr)
        with open(os.path.join(work, "program.log")) as f:
            sys.stderr.write(f.read()[-4000:])
        return 1
    print(f"PASS: {passed}")
    return 0

def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def start_accessibility_bus():
    """Asks the session for the accessibility bus and its registry, which start on demand; a
    program's bridge stays off until the bus is there."""
    import pyatspi
    wait_for("the accessibility bus", lambda: pyatspi.Registry.getDesktop(0) is not None)


def run_test_program(program, work):
    start_accessibility_bus()
    try:
        return subprocess.run([program], cwd=work, env=bridge_environment(), timeout=120).returncode
    except subprocess.TimeoutExpired:
        print("FAIL: the test program did not end in time", file=sys.stderr)
        return 1


def inside(program, work):
    import pyatspi  # only here: it connects to the session's bus

    def has(node, state):
        return node.getState().contains(state)

    def find(root, role, name):
        for node in walk(root):
            if node.getRoleName() == role and node.name == name:
                return node
        return None

    def showing_button(root, name):
        node = find(root, "push button", name)
        return node if node is not None and has(node, pyatspi.STATE_SHOWING) else None

    def press(node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure(f"'{node.name}' has no press action: {names}")
        action.doAction(names.index("Press"))

    start_accessibility_bus()
    lesson = os.path.dirname(program)
    env = bridge_environment()
    log = open(os.path.join(work, "program.log"), "w")
    process = subprocess.Popen([program], cwd=lesson, env=env, stdout=log, stderr=subprocess.STDOUT)
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    def check_window(window):
        """Checks the whole tree of a window, hidden layers included; returns its nodes."""
        nodes = list(walk(window))
        for index, node in enumerate(nodes):
            role, name = node.getRoleName(), node.name
            if role == "push button":
                check(name != "", f"an unnamed push button in {window.name!r}")
                check(has(node, pyatspi.STATE_FOCUSABLE), f"push button {name!r} takes no focus")
                try:
                    action = node.queryAction()
                    check("Press" in [action.getName(i) for i in range(action.nActions)],
                          f"push button {name!r} without a press action")
                except NotImplementedError:
                    failures.append(f"push button {name!r} without actions")
            elif role == "filler":
                check(name == "", f"control {name!r} exposed as a filler")
            elif role == "frame":
                check(index == 0, f"a panel of {window.name!r} exposed as a window frame")
        return nodes

    def no_message_box(app, when):
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and window.getRoleName() in ("alert", "dialog") and has(
                    window, pyatspi.STATE_SHOWING):
                texts = [n.name for n in walk(window) if n.getRoleName() == "label" and n.name]
                failures.append(f"a message box {window.name!r} {when}: {texts}")

    def shown_window(app, name):
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and window.name == name and has(window, pyatspi.STATE_SHOWING):
                return window
        return None

    try:
        def main_window():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is None:
                    continue
                for j in range(app.childCount):
                    frame = app.getChildAtIndex(j)
                    if frame is not None and frame.name == "Меню":
                        # Found by name alone, so that a wrong role is reported below.
                        for node in walk(frame):
                            if node.name == "Начать работу" and has(node, pyatspi.STATE_SHOWING):
                                return app, frame
            return None

        app, frame = wait_for("the main window with \"Начать работу\" on the bus", main_window)
        # The program is named by its Russian title, as its windows are (its window class stays
        # ASCII).
        check(app.name == "Ортекс", f"application named {app.name!r}")
        check(frame.getRoleName() == "frame", f"the main window exposed as a {frame.getRoleName()}")

        nodes = check_window(frame)
        no_message_box(app, "at start-up")
        buttons = {n.name for n in nodes if n.getRoleName() == "push button"}
        for name in ("Начать работу", "Готово", "Введение", "Помощь", "Выход", "Литература", "Меню"):
            check(name in buttons, f"no push button {name!r}")
        labels = {n.name for n in nodes if n.getRoleName() == "label"}
        for name in ("Укажите ваши данные", "Ваша фамилия", "Ваше имя", "Ваша группа",
                     "Лабораторно - практическое занятие      \"Изучение гибкого мультиплексора\""):
            check(name in labels, f"no label {name!r}")
        fields = [n for n in nodes if n.getRoleName() == "text" and n.name]
        check([f.name for f in fields] == ["Ваша фамилия", "Ваше имя", "Ваша группа"],
              f"registration fields named {[f.name for f in fields]}")
        if failures:
            raise Failure("the main window's tree is not what a screen reader needs")

        surname = fields[0]
        check(not has(surname, pyatspi.STATE_SHOWING), "the registration panel shows before the press")
        start = find(frame, "push button", "Начать работу")
        # The cover's one control has the focus, and says so; the other buttons say they have not.
        wait_for("the focus on \"Начать работу\"", lambda: has(start, pyatspi.STATE_FOCUSED))
        focused = [n.name for n in nodes if n.getRoleName() == "push button" and has(n, pyatspi.STATE_FOCUSED)]
        check(focused == ["Начать работу"], f"push buttons focused at start: {focused}")
        # The screen here is large enough for the lesson to draw at 1.5: the bus still reports the
        # design's own units, the button 201 x 81 at (336, 352) of the cover panel it lies on.
        button = start.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        panel = start.parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        place = (button.x - panel.x, button.y - panel.y, button.width, button.height)
        check(place == (336, 352, 201, 81), f"\"Начать работу\" on the bus at {place} of its panel, not (336, 352, 201, 81)")
        press(start)
        wait_for("the registration panel after \"Начать работу\"", lambda: has(surname, pyatspi.STATE_SHOWING))
        wait_for("the focus in the surname field", lambda: has(surname, pyatspi.STATE_FOCUSED))

        # A student who only has the bus registers.
        for field, text in zip(fields, ("Иванов", "Пётр", "ТК-51")):
            field.queryEditableText().setTextContents(text)
        press(find(frame, "push button", "Готово"))
        expected = "Иванов\r\nПётр\r\nТК-51\r\n".encode("cp1251")
        log_path = os.path.join(lesson, "Test.txt")

        def written():
            with open(log_path, "rb") as f:
                return f.read() == expected
        wait_for("the registration lines in Test.txt", written)
        no_message_box(app, "after the registration")
        if failures:
            raise Failure("the lesson is not usable through the bus")

        # The stage windows are described alike; the introduction is the first one open.
        press(wait_for("\"Введение\" on the menu", lambda: showing_button(frame, "Введение")))
        intro = wait_for("the introduction window", lambda: shown_window(app, "Введение"))
        check(intro.getRoleName() == "frame", f"the introduction exposed as a {intro.getRoleName()}")
        intro_buttons = {n.name for n in check_window(intro) if n.getRoleName() == "push button"}
        for name in ("Предисловие", "Цель работы", "Основные термины и понятия", "Сертификация", "Меню"):
            check(name in intro_buttons, f"no push button {name!r} in the introduction")
        no_message_box(app, "in the introduction")
        press(find(frame, "push button", "Выход"))
        wait_for("the program to end after \"Выход\"", lambda: process.poll() is not None)
        check(process.returncode == 0, f"the program ended with {process.returncode}")
    except Failure as failure:
        failures.append(str(failure))
    finally:
        stop_program(process, log)
    return report(work, failures, "the main window and the introduction over the accessibility bus, registration through it")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--inside":
        run = run_test_program if sys.argv[2] == "session" else inside
        sys.exit(run(sys.argv[3], sys.argv[4]))
    if len(sys.argv) == 3 and sys.argv[1] == "--session":
        sys.exit(outside("session", os.path.abspath(sys.argv[2])))
    if len(sys.argv) == 3:
        sys.exit(outside("lesson", os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
