"""Boards, threads and messages of the sample service.

All content is built from texts.py and threads.py with seeded random generators, so every run
serves the same boards, keys, titles and messages. Threads of the large board are generated
when first asked for. Boards and threads are plain objects that a posting handler can append to.
"""

import datetime
import random
import re
import threading
from dataclasses import dataclass, field

import texts
import threads

WEEKDAYS = "月火水木金土日"
ENGLISH_WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
ENGLISH_DATE_BOARD = "newboard"  # dates as a server configured for English weekdays writes them
ID_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


@dataclass
class Message:
    name: str = ""
    mail: str = ""
    date: str = ""            # date and time as the service shows it
    ident: str = ""           # ID without "ID:"; empty: none
    host: str = ""            # remote host (sister service only)
    lines: list = field(default_factory=list)  # body lines, plain text
    deleted: bool = False


class Thread:
    def __init__(self, key, title, messages=None, factory=None, count=None):
        self.key = key
        self.title = title
        self.listed = True    # in subject.txt
        self.served = True    # its thread file is answered
        # A dropped 5ch-style thread: "" (not dropped), "oyster" (its file moved to the board's
        # oyster folder), "pastlog" or "article" (only its read.cgi page, in that form).
        self.archive = ""
        self.version = 0      # raised at every change: the file's Last-Modified follows it
        self._messages = messages
        self._factory = factory
        self._count = count
        self._lock = threading.Lock()

    @property
    def messages(self):
        with self._lock:
            if self._messages is None:
                self._messages = self._factory()
                self._factory = None
            return self._messages

    def count(self):
        if self._messages is None and self._count is not None:
            return self._count
        return len(self.messages)


@dataclass
class Board:
    dir: str
    name: str
    number: int
    machi: bool = False
    target_blank: bool = False
    threads: list = field(default_factory=list)

    def thread(self, key):
        for t in self.threads:
            if t.key == key:
                return t
        return None


@dataclass
class Category:
    name: str
    boards: list


# Category, then (board folder, board name, number, TARGET=_blank) in page order.
LAYOUT = [
    ("おすすめ", [("osusume", "おすすめ2ch", 1, True)]),
    ("生活", [("top", "TOPページ", 2, False), ("cook", "料理", 3, True), ("pet", "ペット", 4, False),
              ("weather", "天気", 5, True)]),
    ("趣味", [("train", "鉄道", 6, True), ("garden", "園芸", 7, False), ("books", "読書", 8, True),
              ("denpa", "電波2ch", 9, False)]),
    ("チャット", [("chat", "雑談チャット", 10, True)]),
    ("ニュース", [("headline", "ニュースheadline", 11, True), ("flash", "速報headline", 12, False),
                  ("zatsudan", "なんでも雑談", 13, True)]),
    ("運営", [("sakujo", "削除依頼", 14, False)]),
    ("まちＢＢＳ", [("kanto", "関東", 16, True), ("kansai", "関西", 17, False),
                    ("hokkaido", "北海道", 18, True)]),
    ("他のサイト", [("oekaki", "お絵かき掲示板", 15, False)]),
    # Answered the way a real server answered a new board: one thread, or none at all.
    ("新設", [("newboard", "新しい板", 19, False), ("emptyboard", "空っぽの板", 20, False)]),
]

MACHI_CATEGORY = "まちＢＢＳ"
MANY_BOARD = "zatsudan"
MANY_COUNT = 1000
LONG_THREAD = ("train", "1106000600")
LONG_COUNT = 1000
BIG_BOARDS = 10000          # boards of the "bigmenu" page
BIG_PER_CATEGORY = 100


def key_for(number, i):
    """Key of the i-th generated thread (from 1) of board number `number`: one every ten minutes."""
    return str(1100000000 + number * 1000000 + i * 600)


class Generator:
    """Message generation for one thread, from its own seed."""

    def __init__(self, seed, board, machi=False):
        self.rng = random.Random(seed)
        self.board = board
        self.machi = machi
        start = datetime.datetime(2005, 1, 1) + datetime.timedelta(minutes=self.rng.randrange(0, 3 * 365 * 1440))
        self.time = start.replace(second=self.rng.randrange(60))
        self.posters = [self._poster() for _ in range(8)]

    def _poster(self):
        ident = "".join(self.rng.choice(ID_CHARS) for _ in range(8))
        host = ""
        if self.machi:
            place = self.rng.choice(texts.HOST_PARTS)
            host = f"p{self.rng.randrange(1000, 9999)}-ip{self.rng.randrange(1, 40):02d}{place}.example.ne.jp"
        return ident, host

    def date(self):
        self.time += datetime.timedelta(minutes=self.rng.randrange(1, 240), seconds=self.rng.randrange(60))
        t = self.time
        w = WEEKDAYS[t.weekday()]
        if self.board == "books":  # an older date form: two-digit year, no weekday, no seconds
            return f"{t:%y/%m/%d %H:%M}"
        if self.board == ENGLISH_DATE_BOARD:  # an English weekday and hundredths of a second
            return f"{t:%Y/%m/%d}({ENGLISH_WEEKDAYS[t.weekday()]}) {t:%H:%M:%S}.{self.rng.randrange(100):02d}"
        return f"{t:%Y/%m/%d}({w}) {t:%H:%M:%S}"

    def message(self, entry=None, number=1):
        """A message from a hand-written entry (a dict of threads.py), or a generated one."""
        written = entry is not None
        entry = entry or {}
        if entry.get("deleted"):
            self.date()
            return Message(deleted=True)
        ident, host = self.rng.choice(self.posters)
        if self.board == "weather":  # a board that shows no IDs
            ident = ""
        if "id" in entry and entry["id"] is None:
            ident, host = "", ""
        lines = entry["lines"] if "lines" in entry else self.lines(number)
        mail = entry.get("mail", "") if written else self.rng.choice(["", "", "", "sage"])
        name = entry.get("name", texts.NAMES.get(self.board, "名無しさん"))
        return Message(name=name, mail=mail, date=self.date(), ident=ident, host=host, lines=list(lines))

    def lines(self, number, low=1, high=4):
        pool = texts.SENTENCES.get(self.board, texts.SENTENCES["generic"])
        lines = self.rng.sample(pool, min(len(pool), self.rng.randint(low, high)))
        if number > 2 and self.rng.random() < 0.3:
            lines.insert(0, f">>{self.rng.randrange(1, number)}")
        elif number > 2 and self.rng.random() < 0.1:
            lines.insert(0, "> " + self.rng.choice(pool))
        return lines

    def thread(self, count, entries=()):
        messages = [self.message(entry, n) for n, entry in enumerate(entries, 1)]
        for n in range(len(messages) + 1, count + 1):
            messages.append(self.message(None, n))
        return messages


def long_thread_messages():
    """The thread of one thousand messages (about 500 KB as a thread file)."""
    g = Generator(LONG_THREAD[1], LONG_THREAD[0])
    messages = []
    for n in range(1, LONG_COUNT + 1):
        m = g.message(None, n)
        m.lines = g.lines(n, 5, 10)
        messages.append(m)
    return messages


def many_titles():
    titles = []
    part = {}
    rng = random.Random(MANY_BOARD)
    for _ in range(MANY_COUNT):
        base = rng.choice(texts.MANY_TOPICS) + rng.choice(texts.MANY_KINDS)
        part[base] = part.get(base, 0) + 1
        titles.append(f"{base} Part{part[base]}")
    return titles


class Content:
    def __init__(self):
        self.categories = []
        self.boards = {}
        self._lock = threading.Lock()
        for cname, boards in LAYOUT:
            members = []
            for folder, bname, number, blank in boards:
                board = Board(folder, bname, number, machi=(cname == MACHI_CATEGORY), target_blank=blank)
                self.boards[folder] = board
                members.append(board)
            self.categories.append(Category(cname, members))
        by_board = {}
        for entry in threads.ALL:
            by_board.setdefault(entry["board"], []).append(entry)
        for board in self.boards.values():
            self._fill(board, by_board.get(board.dir, []))

    def _fill(self, board, written):
        for entry in written:
            g = Generator(entry["key"], board.dir, board.machi)
            t = Thread(entry["key"], entry["title"], g.thread(len(entry["messages"]), entry["messages"]))
            t.listed = entry.get("listed", True)
            t.served = entry.get("served", True)
            board.threads.append(t)
        if board.dir == MANY_BOARD:
            rng = random.Random(board.dir)
            for i, title in enumerate(many_titles(), 1):
                key = key_for(board.number, i)
                count = rng.randint(1, 1000)
                board.threads.append(Thread(key, title, factory=self._lazy(key, board, count), count=count))
            return
        rng = random.Random(board.dir)
        for i, title in enumerate(texts.TITLES.get(board.dir, []), 1):
            key = key_for(board.number, i)
            if (board.dir, key) == LONG_THREAD:
                board.threads.append(Thread(key, title, factory=long_thread_messages, count=LONG_COUNT))
                continue
            count = rng.randint(3, 20) if board.dir == "books" else rng.randint(5, 40)
            board.threads.append(Thread(key, title, Generator(key, board.dir, board.machi).thread(count)))

    @staticmethod
    def _lazy(key, board, count):
        return lambda: Generator(key, board.dir, board.machi).thread(count)

    def board(self, folder):
        """The board at /folder/, or None. Boards of the large menu are made when first asked for."""
        with self._lock:
            if folder in self.boards:
                return self.boards[folder]
            m = re.fullmatch(r"big(\d{5})", folder)
            if not m or not 1 <= int(m.group(1)) <= BIG_BOARDS:
                return None
            board = Board(folder, big_board_name(int(m.group(1))), 100)
            for i in range(1, 4):
                key = key_for(board.number, i)
                board.threads.append(Thread(key, f"{board.name}の雑談 その{i}",
                                            Generator(folder + key, folder).thread(3 + i)))
            self.boards[folder] = board
            return board

    def find(self, folder, key):
        board = self.board(folder)
        return board.thread(key) if board else None

    def add_messages(self, folder, key, count):
        """Appends `count` generated messages to a thread. False: no such thread."""
        thread = self.find(folder, key)
        if thread is None or count < 1:
            return False
        messages = thread.messages
        g = Generator(f"{key}+{len(messages)}", folder, self.board(folder).machi)
        for _ in range(count):
            messages.append(g.message(None, len(messages) + 1))
        thread.version += 1
        return True

    def delete_message(self, folder, key, number):
        """Message `number` becomes a deleted one (an earlier message changes). False: none such."""
        thread = self.find(folder, key)
        if thread is None or not 1 <= number <= len(thread.messages):
            return False
        thread.messages[number - 1] = Message(deleted=True)
        thread.version += 1
        return True

    def archive(self, folder, key, form):
        """Drops a thread the 5ch way: its file leaves dat/ (the thread list is left as it is, as
        when a list is older than the move; /_control/drop takes it off)."""
        thread = self.find(folder, key)
        if thread is None or form not in ("oyster", "pastlog", "article"):
            return False
        thread.archive = form
        return True

    def drop(self, folder, key):
        """Takes a thread off its board's thread list; its thread file stays. False: no such thread."""
        board = self.board(folder)
        thread = board.thread(key) if board else None
        if thread is None:
            return False
        thread.listed = False
        return True


def big_board_name(n):
    return f"板{n:05d}"


def big_category_name(c):
    return f"大量カテゴリ{c:03d}"
