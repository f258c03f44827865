"""したらば (JBBS) boards of the sample service (their write.cgi is in posting.py): two-part board addresses (/DIR/NUMBER/), an EUC-JP
subject.txt whose last line repeats its first, threads by /bbs/rawmode.cgi/DIR/NUMBER/KEY/ (and
KEY/N- from message N) as seven-field lines where a deleted message is a missing number, and an
archived thread answered with the "ERROR: STORAGE IN" header and served by read_archive.cgi.
"""

import re
import threading

import content
import formats

BOARD = "computer/12345"
BOARD_NAME = "パソコン"
GAPS_KEY = "1700000001"      # messages 2 and 5 deleted
LONG_KEY = "1700000002"      # one thousand messages
ARCHIVED_KEY = "1700000003"  # moved to the archive
LONG_COUNT = 1000

RAWMODE = re.compile(r"/bbs/rawmode\.cgi/([a-z0-9_-]+)/([0-9]+)/([0-9]+)/(?:([0-9]+)-)?")
ARCHIVE = re.compile(r"/bbs/read_archive\.cgi/([a-z0-9_-]+)/([0-9]+)/([0-9]+)/")
SUBJECT = re.compile(r"/([a-z0-9_-]+)/([0-9]+)/subject\.txt")


class Answer:
    def __init__(self, body, ctype="text/plain", error=None, thread=True):
        self.body = body.encode("euc_jp", errors="xmlcharrefreplace") if isinstance(body, str) else body
        self.ctype = ctype
        self.thread = thread  # a thread's lines or page (the "maintenance" switch replaces it)
        self.error = error  # the ERROR header したらば tells errors in


class Boards:
    def __init__(self):
        self._lock = threading.Lock()
        g = content.Generator(GAPS_KEY, "shitaraba")
        gaps = g.thread(8)
        for n in (2, 5):
            gaps[n - 1] = content.Message(deleted=True)
        self.threads = {
            GAPS_KEY: content.Thread(GAPS_KEY, "したらばの例スレ", gaps),
            LONG_KEY: content.Thread(LONG_KEY, "千まで続くスレ",
                                     content.Generator(LONG_KEY, "shitaraba").thread(LONG_COUNT)),
            ARCHIVED_KEY: content.Thread(ARCHIVED_KEY, "過去ログ入りしたスレ",
                                         content.Generator(ARCHIVED_KEY, "shitaraba").thread(6)),
        }
        self.threads[ARCHIVED_KEY].archive = "storage"

    def thread(self, board, key):
        return self.threads.get(key) if board == BOARD else None

    def add_post(self, board, key, message):
        """Appends a posted message. False: no such thread (or an archived one)."""
        thread = self.thread(board, key)
        if thread is None or thread.archive:
            return False
        with self._lock:
            thread.messages.append(message)
            thread.version += 1
        return True

    def add_thread(self, board, subject, message, key):
        """A new thread first in the list; its key (None: no such board)."""
        if board != BOARD:
            return None
        with self._lock:
            key = int(key)
            while str(key) in self.threads:
                key += 1
            thread = content.Thread(str(key), subject, [message])
            self.threads = {thread.key: thread, **self.threads}
        return thread.key

    def add_messages(self, board, key, count):
        """Appends `count` generated messages. False: no such thread."""
        thread = self.thread(board, key)
        if thread is None or count < 1:
            return False
        with self._lock:
            messages = thread.messages
            g = content.Generator(f"{key}+{len(messages)}", "shitaraba")
            for _ in range(count):
                messages.append(g.message(None, len(messages) + 1))
            thread.version += 1
        return True


def _body(m):
    return "<br>".join(formats.escape(line) for line in m.lines)


def rawmode_lines(thread, start=1):
    """The seven-field lines from message `start` on; a deleted message is left out."""
    out = []
    for n, m in enumerate(thread.messages, 1):
        if n < start or m.deleted:
            continue
        title = formats.escape(thread.title) if n == 1 else ""
        out.append(f"{n}<>{m.name}<>{m.mail}<>{m.date}<>{_body(m)}<>{title}<>{m.ident}\n")
    return "".join(out)


def subject(boards):
    lines = [f"{t.key}.cgi,{t.title}({t.count()})\n" for t in boards.threads.values() if t.listed]
    return "".join(lines + lines[:1])


def archive_page(thread):
    posts = "".join(
        f"<dt>{n} ：<b>{m.name}</b>：{m.date}</dt><dd>{_body(m)}<br><br></dd>\n"
        for n, m in enumerate(thread.messages, 1) if not m.deleted)
    return (f"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">"
            f"<title>{formats.escape(thread.title)}</title></head><body><dl>\n{posts}</dl></body></html>\n")


def route(boards, path):
    """The answer to a したらば path, or None when the path is none of them."""
    m = SUBJECT.fullmatch(path)
    if m:
        if f"{m.group(1)}/{m.group(2)}" != BOARD:
            return None
        return Answer(subject(boards), thread=False)
    m = RAWMODE.fullmatch(path)
    if m:
        thread = boards.thread(f"{m.group(1)}/{m.group(2)}", m.group(3))
        if thread is None:
            return Answer("", error="KEY NOT FOUND")
        if thread.archive:
            return Answer("", error="STORAGE IN")
        return Answer(rawmode_lines(thread, int(m.group(4) or 1)))
    m = ARCHIVE.fullmatch(path)
    if m:
        thread = boards.thread(f"{m.group(1)}/{m.group(2)}", m.group(3))
        if thread is None or not thread.archive:
            return None
        return Answer(archive_page(thread), "text/html")
    return None
