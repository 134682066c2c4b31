#!/usr/bin/python3
"""The whole lesson done over the accessibility bus alone, as a student with a screen reader does it.

Usage: atspi_lesson.py <program> <content directory> <source directory>

Runs the real program at a private X server with a private D-Bus session (see atspi_tree.py) and
works through it with the bus's actions, editable texts and states only: registration, the
introduction, the theory with its three quizzes, the bench, the task and the final test, up to the
written "Test.exe". The answers are what a well-prepared student knows: they are looked up, by the
question and options read from the screen, in the program's own question and task tables in the
source directory. Every wait has a deadline; nothing relies on a fixed sleep.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_tree import Failure, bridge_environment, outside, report, start_accessibility_bus, stop_program, wait_for, walk  # noqa: E402

# ---- the program's own tables, read from its C++ initialisers ----

TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|(-?\d+)|([{}])|//[^\n]*|\s+|,')
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def parse_initialisers(text):
    """The brace lists of a C++ initialiser fragment as nested Python lists of str and int;
    adjacent string literals are joined as the compiler joins them."""
    stack = [[]]
    last_was_string = False
    position = 0
    while position < len(text):
        match = TOKEN.match(text, position)
        if match is None:
            raise ValueError(f"cannot read the table at {text[position:position + 40]!r}")
        position = match.end()
        string, number, brace = match.groups()
        if string is not None:
            value = re.sub(r"\\(.)", lambda m: ESCAPES[m.group(1)], string)
            if last_was_string:
                stack[-1][-1] += value
            else:
                stack[-1].append(value)
            last_was_string = True
            continue
        if match.group(0).strip() == "" or match.group(0).startswith("//"):
            continue
        last_was_string = False
        if number is not None:
            stack[-1].append(int(number))
        elif brace == "{":
            stack.append([])
        elif brace == "}":
            done = stack.pop()
            stack[-1].append(done)
    if len(stack) != 1:
        raise ValueError("unbalanced braces in the table")
    return stack[0]


def read_table(source, path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return parse_initialisers(f.read())


def plain(text):
    """A text as compared with the screen: the labels draw CR LF as a line feed."""
    return text.replace("\r", "")


class Answers:
    """What the student knows: the quizzes' keys, the task's counts, the final test's keys."""

    def __init__(self, source):
        # label, [three options], index of the key
        self.quiz = [(plain(q[0]), q[1], q[2]) for q in read_table(source, "src/theory/section_quiz_data.inc")]
        # [transit, digital, exchange], [counts of entries 1 to 7]
        self.task = read_table(source, "src/task/config_task_data.inc")
        # question, [three options], key text
        self.test = {plain(q[0]): (q[1], q[2]) for q in read_table(source, "src/test/test_bank_data.inc")}
        if len(self.quiz) != 30 or len(self.task) != 6 or len(self.test) != 40:
            raise Failure(f"tables read as {len(self.quiz)} quiz questions, {len(self.task)} loads, "
                          f"{len(self.test)} test questions")


# Each entry of the task as its group box names it on screen, and its number in the task's table.
TASK_ENTRIES = {"Евроконструкив\n3U84TE": 1, "Модуль 4Е1": 2, "Модуль 4ТЧ": 3, "Модуль ЦП 91": 4,
                "Модуль 4СЛУ": 5, "Модуль 4С64": 6, "Модуль БП24": 7}

# The bench's instruction after each step of its procedure.
BENCH_STEPS = ["1. Установите шлейф", "2. Выберете канал", "3. Выберете уровень передачи",
               "4. Выберете уровень сигнала \"-13 дБ\"", "5. Выберете частоту",
               "6. Запишиье результат и переходите к другому разделу"]

SURNAME, FIRST_NAME, GROUP = "Соколова", "Анна", "ИКТ-21"


def inside(program, work):
    import subprocess
    import pyatspi

    source = os.environ["ORTEX_SOURCE_DIR"]
    answers = Answers(source)

    def has(node, state):
        return node.getState().contains(state)

    def showing(node):
        return node is not None and has(node, pyatspi.STATE_SHOWING)

    def nodes(root, role=None):
        return [n for n in walk(root) if role is None or n.getRoleName() == role]

    def find(root, role, name):
        for node in walk(root):
            if node.getRoleName() == role and node.name == name and showing(node):
                return node
        return None

    def windows(app):
        return [app.getChildAtIndex(j) for j in range(app.childCount)]

    def shown_window(app, name, roles=("frame",)):
        for window in windows(app):
            if window is not None and window.name == name and window.getRoleName() in roles and showing(window):
                return window
        return None

    def act(node, action_name):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if action_name not in names:
            raise Failure(f"{node.getRoleName()} {node.name!r} has no {action_name} action: {names}")
        action.doAction(names.index(action_name))

    def press(root, name, what=None):
        button = wait_for(f"\"{name}\" in {what or root.name!r}",
                          lambda: (b := find(root, "push button", name)) and has(b, pyatspi.STATE_ENABLED) and b)
        act(button, "Press")

    def gone(window):
        try:
            return not showing(window)
        except Exception:
            return True  # the window's interface went with it

    start_accessibility_bus()
    lesson = os.path.dirname(program)
    log = open(os.path.join(work, "program.log"), "w")
    process = subprocess.Popen([program], cwd=lesson, env=bridge_environment(), stdout=log,
                               stderr=subprocess.STDOUT)

    def acknowledge(app, what):
        """The message box titled "Результат" (or any other) that the last step opened: its text,
        after its one button has closed it."""
        def box():
            for window in windows(app):
                if window is not None and window.getRoleName() in ("alert", "dialog") and showing(window):
                    return window
            return None
        window = wait_for(f"a message box {what}", box)
        title = window.name
        texts = [n.name for n in nodes(window, "label") if n.name]
        buttons = [b for b in nodes(window, "push button") if showing(b)]
        if len(buttons) != 1:
            raise Failure(f"the message box {what} has the buttons {[b.name for b in buttons]}")
        act(buttons[0], "Press")
        wait_for(f"the message box {what} to close", lambda: gone(window))
        return title, texts

    def expect_box(app, what, texts):
        title, seen = acknowledge(app, what)
        if (title, seen) != ("Результат", texts):
            raise Failure(f"{what}: a box {title!r} saying {seen}, not \"Результат\" saying {texts}")

    def register(app, menu):
        press(menu, "Начать работу")
        fields = wait_for("the registration fields",
                          lambda: [f for f in nodes(menu, "text") if f.name and showing(f)])
        if [f.name for f in fields] != ["Ваша фамилия", "Ваше имя", "Ваша группа"]:
            raise Failure(f"registration fields named {[f.name for f in fields]}")
        for field, text in zip(fields, (SURNAME, FIRST_NAME, GROUP)):
            field.queryEditableText().setTextContents(text)
        press(menu, "Готово")
        registration = f"{SURNAME}\r\n{FIRST_NAME}\r\n{GROUP}\r\n".encode("cp1251")
        wait_for("the registration lines in Test.txt", lambda: read(lesson, "Test.txt") == registration)
        return registration

    def introduction(app, menu):
        press(menu, "Введение")
        intro = wait_for("the introduction", lambda: shown_window(app, "Введение"))
        for page in ("Предисловие", "Цель работы", "Сертификация"):
            press(intro, page)
        press(intro, "Меню")  # shown once every page has been read
        wait_for("the introduction to close", lambda: gone(intro))

    def quiz_rows(panel):
        """A quiz page's boxes row by row, left to right, as their places on screen show them."""
        rows = {}
        for box in nodes(panel, "check box"):
            x, y = box.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
            rows.setdefault(y, []).append((x, box))
        return [[box for _, box in sorted(row, key=lambda p: p[0])] for _, row in sorted(rows.items())]

    def quiz_page(quiz, page):
        """The panel of a quiz page: both pages' panels are in the window, the page's questions
        are numbered from 1 or from 6."""
        first = f"Вопрос №{1 + 5 * (page - 1)}"
        for panel in nodes(quiz, "panel"):
            if any(re.match(first + r"\b", n.name) for n in nodes(panel, "label")):
                return panel
        return None

    def answer_quiz_page(app, quiz, page):
        panel = wait_in(quiz, f"page {page}", lambda: quiz_page(quiz, page))
        shown = {plain(n.name) for n in nodes(panel, "label")}
        questions = [q for q in answers.quiz if q[0] in shown]
        if len(questions) != 5:
            raise Failure(f"{quiz.name!r} page {page}: questions known {len(questions)} of 5: {sorted(shown)}")
        rows = quiz_rows(panel)
        if len(rows) != 5 or any(len(row) != 3 for row in rows):
            raise Failure(f"{quiz.name!r} page {page}: boxes in rows {[[b.name for b in r] for r in rows]}")
        for row in rows:
            options = [b.name for b in row]
            matching = [q for q in questions if q[1] == options]
            if len(matching) != 1:
                raise Failure(f"{quiz.name!r} page {page}: options {options} answer {len(matching)} questions")
            box = row[matching[0][2]]
            for _ in range(3):  # a box with a third state needs up to two clicks
                if has(box, pyatspi.STATE_CHECKED):
                    break
                before = box.getState().getStates()
                act(box, "Toggle")
                wait_for(f"box {box.name!r} to change", lambda: box.getState().getStates() != before)
            if not has(box, pyatspi.STATE_CHECKED):
                raise Failure(f"box {box.name!r} does not tick")
        press(panel, "Ответ", quiz.name)
        expect_box(app, f"after {quiz.name!r} page {page}", ["Верно! Нажмите Ок для продолжения."])
        press(panel, "Дальше" if page == 1 else "К теории", quiz.name)

    def open_quiz(app):
        for window in windows(app):
            if window is not None and window.name.startswith("Вопросы раздела") and showing(window):
                return window
        return None

    def page_signature(window):
        """The texts a theory page shows, by which a turned page is told from the one before."""
        texts = []
        for node in walk(window):
            if "Text" in node.get_interfaces() and showing(node):
                text = node.queryText()
                texts.append(text.getText(0, min(text.characterCount, 400)))
        return texts

    def theory(app, menu):
        press(menu, "Теория")
        window = wait_for("the theory", lambda: shown_window(app, "Теория"))
        quizzes = 0
        for _ in range(20):
            quiz = open_quiz(app)
            if quiz is not None:
                quizzes += 1
                answer_quiz_page(app, quiz, 1)
                answer_quiz_page(app, quiz, 2)
                wait_for(f"{quiz.name!r} to close", lambda: gone(quiz))
                continue
            forward = find(window, "push button", "Вперёд")
            if forward is None:
                break
            before = page_signature(window)
            act(forward, "Press")
            wait_in(window, "the next page or a quiz", lambda: page_signature(window) != before
                    or not showing(forward) or open_quiz(app))
        if quizzes != 3:
            raise Failure(f"{quizzes} quizzes on the way through the theory")
        press(window, "Меню")
        wait_for("the theory to close", lambda: gone(window))

    def describe(root):
        """The showing part of a window's tree, for a failure's message."""
        lines = []
        for node in walk(root):
            if not showing(node):
                continue
            try:
                action = node.queryAction()
                actions = [action.getName(i) for i in range(action.nActions)]
            except NotImplementedError:
                actions = []
            lines.append(f"  {node.getRoleName()} {node.name!r} {node.get_interfaces()} {actions}")
        return "\n".join([f"{root.getRoleName()} {root.name!r}:"] + lines)

    def wait_in(window, what, probe):
        """wait_for, with what the window and any message box show in the failure's message."""
        try:
            return wait_for(f"{what} in {window.name!r}", probe)
        except Failure as failure:
            boxes = [describe(w) for w in windows(window.getApplication())
                     if w is not None and w.getRoleName() in ("alert", "dialog") and showing(w)]
            raise Failure("; ".join([str(failure), describe(window)] + boxes)) from None

    def instruction(window, step):
        wait_in(window, f"the bench's instruction {BENCH_STEPS[step - 1]!r}",
                lambda: find(window, "label", BENCH_STEPS[step - 1]))

    def pick(window, prompt, item):
        """Chooses an item of the bench's list that shows prompt by the item's press."""
        combo = wait_for(f"the list {prompt!r}", lambda: find(window, "combo box", prompt))
        items = [n for n in nodes(combo, "list item") if n.name == item]
        if len(items) != 1:
            raise Failure(f"the list {prompt!r} has {len(items)} items {item!r}: {describe(combo)}")
        act(items[0], "Press")

    def choose(window, option):
        radio = wait_for(f"the option {option!r} in {window.name!r}",
                         lambda: find(window, "radio button", option))
        act(radio, "Toggle")

    def bench(app, menu):
        press(menu, "Измерение АЧХ")
        window = wait_for("the bench", lambda: shown_window(app, "Измерение АЧХ"))
        instruction(window, 1)
        press(window, "Шлейф")
        loop = wait_in(window, "the loopback dialog", lambda: shown_window(app, "Конфигурация 1Е1"))
        choose(loop, "Локальный loopback")
        press(loop, "Готово")
        wait_for("the loopback dialog to close", lambda: gone(loop))
        instruction(window, 2)
        pick(window, "Каналы", "1 ")
        level = wait_in(window, "the level dialog", lambda: shown_window(app, "Конфигурация ТЧ"))
        choose(level, "-13 дБ на прием и +4,3 дБ на передачу")
        wait_for("the level dialog to close", lambda: gone(level))
        instruction(window, 4)
        pick(window, "Уровень", "-13 дБ")
        instruction(window, 5)
        # The response down the frequency list: the generator shows each frequency picked, the
        # meter a reading in decibels.
        frequencies = [n.name for n in nodes(find(window, "combo box", "Частота"), "list item")]
        readings = []
        shown = "Частота"  # a list is named by the text it shows
        for frequency in frequencies:
            pick(window, shown, frequency)
            wait_in(window, f"the generator at {frequency!r}", lambda: find(window, "label", frequency)
                    and find(window, "combo box", frequency))
            shown = frequency
            meter = [n.name for n in nodes(window, "label") if n.name.endswith(" Дб") and showing(n)]
            readings.append((frequency, meter))
        instruction(window, 6)
        if len(frequencies) != 16 or any(len(meter) != 1 for _, meter in readings):
            raise Failure(f"the bench's readings: {readings}")
        press(window, "Меню")
        wait_for("the bench to close", lambda: gone(window))

    def task(app, menu):
        press(menu, "Задача")
        window = wait_for("the task", lambda: shown_window(app, "Задача"))
        # Each figure of the load follows its caption.
        labels = [n.name for n in nodes(window, "label")]
        load = [int(labels[labels.index(caption) + 1]) for caption in
                ("Транзитных каналов ТЧ:", "Каналов ОЦК:", "Соеденительных линий АТС:")]
        counts = [c for l, c in answers.task if l == load]
        if len(counts) != 1:
            raise Failure(f"the task's load {load} is none of the variants")
        fields = {f.name: f for f in nodes(window, "text") if showing(f)}
        if sorted(fields) != sorted(TASK_ENTRIES):
            raise Failure(f"the task's entries named {sorted(fields)}")
        for name, entry in TASK_ENTRIES.items():
            fields[name].queryEditableText().setTextContents(str(counts[0][entry - 1]))
        press(window, "Готово")
        expect_box(app, "after the task's check", ["Правильно"])
        press(window, "Меню")
        wait_for("the task to close", lambda: gone(window))

    def final_test(app, menu):
        press(menu, "Защита")
        window = wait_for("the test", lambda: shown_window(app, "Защита"))
        seen = []
        for number in range(1, 16):
            def question():
                group = find(window, "panel", str(number))  # the question's box, titled by its number
                if group is None:
                    return None
                texts = [n for n in nodes(group) if "Text" in n.get_interfaces()]
                return texts and texts[0].queryText().getText(0, -1)
            text = wait_in(window, f"question {number} of the test", question)
            if plain(text) not in answers.test or text in seen:
                raise Failure(f"question {number}: {text!r} unknown or asked twice")
            seen.append(text)
            options, key = answers.test[plain(text)]
            radios = [n for n in nodes(window, "radio button") if showing(n)]
            if [r.name for r in radios] != options:
                raise Failure(f"question {number}: options {[r.name for r in radios]}, not {options}")
            choice = radios[options.index(key)]
            act(choice, "Toggle")
            wait_for(f"option {key!r} chosen", lambda: has(choice, pyatspi.STATE_CHECKED))
            press(window, "Готово")
        result = wait_for("the result window", lambda: shown_window(app, "Результат"))
        labels = [n.name for n in nodes(result, "label") if showing(n)]
        for count in ("Правильно отвечено: 15", "Неправильно отвечено: 0"):
            if count not in labels:
                raise Failure(f"the result window says {labels}")
        press(result, "В файл")
        press(result, "Да")
        wait_for("Test.exe", lambda: read(lesson, "Test.exe"))
        press(result, "Меню")
        wait_for("the result window and the test to close", lambda: gone(result) and gone(window))

    failures = []
    try:
        def main_window():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "Ортекс":
                    menu = shown_window(app, "Меню")
                    if menu is not None and find(menu, "push button", "Начать работу"):
                        return app, menu
            return None

        app, menu = wait_for("the main window on the bus", main_window)
        registration = register(app, menu)
        introduction(app, menu)
        theory(app, menu)
        bench(app, menu)
        task(app, menu)
        final_test(app, menu)
        # Eleven lines: the registration, each quiz page answered once, one start of the test,
        # all fifteen answers right; "Test.txt" renamed.
        expected = registration + b"1\r\n" * 7 + b"15\r\n"
        try:
            wait_for("the whole log in Test.exe", lambda: read(lesson, "Test.exe") == expected)
        except Failure:
            raise Failure(f"Test.exe holds {read(lesson, 'Test.exe')!r}, not {expected!r}") from None
        if read(lesson, "Test.txt") is not None:
            failures.append("Test.txt is left beside Test.exe")
        press(menu, "Выход")
        wait_for("the program to end after \"Выход\"", lambda: process.poll() is not None)
        if process.returncode != 0:
            failures.append(f"the program ended with {process.returncode}")
    except Failure as failure:
        failures.append(str(failure))
    finally:
        stop_program(process, log)
    return report(work, failures, "the whole lesson over the accessibility bus")


def read(directory, name):
    try:
        with open(os.path.join(directory, name), "rb") as f:
            return f.read()
    except OSError:
        return None


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--inside":
        sys.exit(inside(sys.argv[3], sys.argv[4]))
    if len(sys.argv) == 4:
        os.environ["ORTEX_SOURCE_DIR"] = os.path.abspath(sys.argv[3])
        sys.exit(outside("lesson", os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                         script=__file__))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
