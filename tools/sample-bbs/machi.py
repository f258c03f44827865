"""Today's まちＢＢＳ: offlaw.cgi's numbered seven-field lines and the read.cgi page.

Asked on any host for a まちＢＢＳ board. Deleted messages are left out (a gap in the numbers).
"""
import re

import formats

OFFLAW = re.compile(r"/bbs/offlaw\.cgi/2/([A-Za-z0-9_]+)/([0-9]+)/(?:([0-9]+)-)?")
READ_CGI = re.compile(r"/bbs/read\.cgi/([A-Za-z0-9_]+)/([0-9]+)/?")
# The body the service sends for a thread it has no log of.
MISSING = "<ERROR>なんらかの原因により、まちＢＢＳサーバ内にログを見つけることができませんでした。\n"


def offlaw(board, thread, host, first=1):
    """NUMBER<>NAME<>MAIL<>DATE ID:x<>BODY<>TITLE<>HOST, from message `first` on; title on 1 only."""
    out = []
    for n, m in enumerate(thread.messages, 1):
        if n < first or m.deleted:
            continue
        title = formats.escape(thread.title) if n == 1 else ""
        date = m.date + (f" ID:{m.ident}" if m.ident else "")
        body = formats._body_machi(m, board, thread.key, host)
        out.append(f"{n}<>{m.name}<>{m.mail}<>{date}<>{body}<>{title}<>{m.host}\n")
    return "".join(out)


def read_cgi(board, thread, host):
    """The thread's page at its read.cgi address (readers use offlaw.cgi; the page is for people)."""
    posts = []
    for n, m in enumerate(thread.messages, 1):
        if m.deleted:
            continue
        posts.append(f"<dt>{n} ：<b>{m.name}</b> ：{m.date}<dd>{formats._body_machi(m, board, thread.key, host)}\n")
    return formats._page(formats.escape(thread.title), "<dl>\n" + "".join(posts) + "</dl>\n")


def route(handler, path, response):
    """The answer to a まちＢＢＳ thread address, or None for any other path."""
    host = handler.host()
    m = OFFLAW.fullmatch(path)
    if m:
        board, thread = handler.thread(m.group(1), m.group(2), machi=True)
        if not thread:
            return response(body=MISSING, ctype="text/plain", thread_request=True)
        first = int(m.group(3) or 1)
        return response(body=offlaw(board, thread, host, first), ctype="text/plain", thread_request=True)
    m = READ_CGI.fullmatch(path)
    if m:
        board, thread = handler.thread(m.group(1), m.group(2), machi=True)
        if thread:
            return response(body=read_cgi(board, thread, host), thread_request=True)
    return None
