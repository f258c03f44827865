"""The posting side of the sample service: board top pages carrying the posting form, the 2ch
bbs.cgi with its confirmation page (a cookie and a per-post token), the new-thread check page that
leads to subbbs.cgi, the sister service's write.cgi (the read.pl form, and today's まちＢＢＳ form
for read.cgi threads: success sends the poster back to the thread), and したらば's write.cgi
(/bbs/write.cgi/DIR/NUMBER/KEY/ or …/new/, EUC-JP, a success or ERROR page). Accepted posts are
added to the content and appear in the next download (rawmode / offlaw included).

Failure switches (the service's --mode / _control/set, for paths under /test/ or /bbs/write.cgi):
"confirmloop" answers every post with another confirmation page, "wait" answers with the wait
error (title only marks it; its reason is not bold), "refuse" with a bold ERROR and an X-Chx-Error
code, "empty" with an empty 200 answer.
"""

import datetime
import html
import itertools
import re
import threading
from urllib.parse import parse_qsl

import shitaraba
from content import WEEKDAYS, Message, Thread

COOKIE = "sample_ok=1"
POST_MODES = {"confirmloop", "wait", "refuse", "cookieerror"}
_token = itertools.count(1)
_lock = threading.Lock()


def form_fields(body, encoding="cp932"):
    """The fields of a form body, percent-decoded from the code page, in order."""
    text = body.decode("ascii", errors="replace")
    return dict(parse_qsl(text, keep_blank_values=True, encoding=encoding, errors="replace"))


def _page(title, body, extra_head=""):
    return ("<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
            f"{extra_head}<title>{title}</title>\n</head>\n<body>\n{body}</body>\n</html>\n")


def board_page(board, host):
    """A board's top page: its thread titles and the new-thread form with its time field."""
    stamp = int(datetime.datetime.now().timestamp())
    links = "".join(f"<a href=\"/test/read.cgi/{board.dir}/{t.key}/\">{html.escape(t.title)}</a><br>\n"
                    for t in board.threads[:10] if t.listed)
    if board.machi:
        # Unquoted values, the name after the value: how older pages write their inputs.
        form = (f"<FORM METHOD=POST ACTION=\"/bbs/write.cgi\">\n"
                f"<INPUT TYPE=hidden VALUE={board.dir} NAME=BBS>\n"
                f"<INPUT VALUE={stamp} TYPE=hidden NAME=TIME>\n"
                "<INPUT TYPE=submit VALUE=\"新規書き込み\" NAME=submit>\n</FORM>\n")
    else:
        form = ("<form method=\"POST\" action=\"../test/bbs.cgi\">\n"
                f"<input type=\"hidden\" name=\"bbs\" value=\"{board.dir}\">\n"
                f"<input type=\"hidden\" name=\"time\" value=\"{stamp}\">\n"
                "<input type=\"submit\" value=\"新規スレッド作成\" name=\"submit\">\n</form>\n")
    return _page(f"{html.escape(board.name)}＠sample", f"<h1>{html.escape(board.name)}</h1>\n{links}<hr>\n{form}")


MESSAGE_BYTES = 2048
LINE_NUMBER = 12  # lines allowed: twice this


def setting_txt(board):
    """The board's SETTING.TXT: its limits for posts."""
    return (f"{board.name}@sample\nBBS_TITLE={board.name}\nBBS_NONAME_NAME=名無しさん\n"
            f"BBS_SUBJECT_COUNT=64\nBBS_NAME_COUNT=64\nBBS_MAIL_COUNT=64\n"
            f"BBS_MESSAGE_COUNT={MESSAGE_BYTES}\nBBS_LINE_NUMBER={LINE_NUMBER}\n")


def _too_long(text):
    """Whether a body passes the limits as the server counts them (a line break as " <br> ")."""
    lines = text.replace("\r\n", "\n").split("\n")
    size = sum(len(line.encode("cp932", errors="replace")) for line in lines) + 6 * (len(lines) - 1)
    return size > MESSAGE_BYTES or len(lines) > 2 * LINE_NUMBER


def _hidden(fields, skip=()):
    return "".join(f"<input type=\"hidden\" name=\"{html.escape(k)}\" value=\"{html.escape(v)}\">\n"
                   for k, v in fields.items() if k not in skip)


def _echo(fields):
    """What error pages repeat: the poster's name, mail and whole message."""
    name = html.escape(fields.get("FROM", fields.get("NAME", "")))
    mail = html.escape(fields.get("mail", fields.get("MAIL", "")))
    message = "<br>".join(html.escape(line) for line in fields.get("MESSAGE", "").split("\n"))
    return (f"名前： {name}<br>\nE-mail： {mail}<br>\n内容：<br>\n{message}<br>\n<br>\n"
            "<hr>\n<a href=\"/\">掲示板に戻る</a><br>\nsample-bbs.cgi ver 1.0\n")


def confirm_page(fields, action):
    token = f"confirmed:{next(_token):040x}"
    form = (f"<form method=\"POST\" action=\"{action}\" accept-charset=\"Shift_JIS\">\n"
            + _hidden(fields, skip=("feature", "submit"))
            + f"<input type=hidden name=\"feature\" value=\"{token}\">\n"
            "<input type=submit value=\"上記全てを承諾して書き込む\" name=\"submit\">\n</form>\n")
    body = ("<font size=+1 color=#FF0000><b>書き込み＆クッキー確認</b></font>\n"
            "<ul>投稿確認<br>・投稿者は、投稿に関して発生する責任が全て投稿者に帰すことを承諾します。<br></ul>\n" + form)
    return _page("■ 書き込み確認 ■", body), token


def thread_check_page(fields):
    """The old new-thread check page: title with ＠2ch掲示板, a form leading to subbbs.cgi."""
    form = ("<form method=POST action=\"../test/subbbs.cgi\">\n" + _hidden(fields, skip=("submit",))
            + "<input type=submit value=\"上記全てを承諾して書き込む\" name=\"submit\">\n</form>\n")
    return _page("＠2ch掲示板", "<b>新規スレッド作成画面です。</b><br>\n" + form)


def success_page(host, board, key):
    refresh = f"<meta http-equiv=\"refresh\" content=\"1;URL=//{host}/test/read.cgi/{board}/{key}/l50\">\n"
    return _page("書きこみました。", "書きこみが終わりました。<br><br>\n画面を切り替えるまでしばらくお待ち下さい。<br>\n",
                 refresh)


def error_page(reason, fields):
    return _page("ＥＲＲＯＲ！", f"<font size=+1 color=#FF0000><b>ＥＲＲＯＲ：{html.escape(reason)}</b></font><br>\n"
                 "<ul>" + _echo(fields) + "</ul>\n")


def wait_page(fields):
    # The wait error names itself only in the title; its reason is plain text.
    return _page("ＥＲＲＯＲ！", "<font size=+1 color=#FF0000>ERROR: Samba24:Caution 25 秒たたないと書けません。"
                 "(1回目、3 秒しかたってない)</font><br>\n<ul>" + _echo(fields) + "</ul>\n")


def refuse_page(fields):
    return _page("ERROR!!", "<font size=\"+1\" color=\"#FF0000\"><b>ERROR: 書き込みが拒否されました。</b></font><br>\n"
                 "<ul>" + _echo(fields) + "</ul>\n")


def _now_date():
    t = datetime.datetime.now()
    return f"{t:%Y/%m/%d}({WEEKDAYS[t.weekday()]}) {t:%H:%M:%S}"


def _message(name, mail, text, machi):
    lines = text.replace("\r\n", "\n").split("\n")
    return Message(name=name or "名無しさん", mail=mail, date=_now_date(), ident="PoSt0001",
                   host="posted.example.ne.jp" if machi else "", lines=lines)


def add_reply(data, board_dir, key, name, mail, text):
    board = data.board(board_dir)
    thread = board.thread(key) if board else None
    if thread is None:
        return False
    with _lock:
        thread.messages.append(_message(name, mail, text, board.machi))
        thread.version += 1
    return True


def add_thread(data, board_dir, subject, name, mail, text):
    """A new thread at the top of the board; its key (or None when there is no such board)."""
    board = data.board(board_dir)
    if board is None:
        return None
    with _lock:
        key = int(datetime.datetime.now().timestamp())
        while board.thread(str(key)):
            key += 1
        board.threads.insert(0, Thread(str(key), subject, [_message(name, mail, text, board.machi)]))
    return str(key)


class Result:
    """What the handler sends: a page (status, html, headers) or a redirect."""

    def __init__(self, page="", status=200, headers=(), location=None, charset="Shift_JIS"):
        self.page, self.status, self.headers, self.location = page, status, list(headers), location
        self.charset = charset


JBBS_WRITE = re.compile(r"/bbs/write\.cgi/([a-z0-9_-]+)/([0-9]+)/([0-9]+|new)/")


def handle(data, path, query, body, cookie, mode, host, jbbs=None, ctype=None):
    """Answers a POST to a posting path; None for a path that is not one."""
    m = JBBS_WRITE.fullmatch(path)
    if m and jbbs is not None:
        return _jbbs_write(jbbs, m, form_fields(body, "euc_jp"), mode, ctype)
    fields = form_fields(body)
    if path in ("/test/bbs.cgi", "/test/subbbs.cgi"):
        return _bbs_cgi(data, path, fields, cookie, mode, host)
    if path == "/bbs/write.cgi":
        # The read.pl form names the thread in the query too; today's form only in the body.
        back = "/bbs/read.pl?BBS={0}&KEY={1}" if query else "/bbs/read.cgi/{0}/{1}/"
        fields = {**dict(parse_qsl(query)), **fields}
        return _write_cgi(data, fields, mode, host, back)
    return None


def _future_time(fields):
    """Whether the form's TIME lies after now (the services refuse it)."""
    value = fields.get("TIME", "")
    return value.isdigit() and int(value) > datetime.datetime.now().timestamp()


def _jbbs_page(title, body):
    return ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">\n"
            f"<title>{title}</title></head><body>\n{body}</body></html>\n").encode("euc_jp", errors="xmlcharrefreplace")


def _jbbs_error(reason, fields):
    return Result(_jbbs_page("ERROR!", f"<h1>ERROR!</h1>\n<b>{html.escape(reason)}</b><br>\n" + _echo(fields)),
                  charset="EUC-JP")


def _jbbs_write(jbbs, m, fields, mode, ctype):
    """したらば's write.cgi: a reply (KEY) or a new thread ("new"), EUC-JP."""
    board = f"{m.group(1)}/{m.group(2)}"
    if not (ctype or "").startswith("application/x-www-form-urlencoded"):
        return _jbbs_error("Content-Typeがありません", fields)
    if mode == "wait":
        return _jbbs_error("連続投稿はできません。しばらく時間をおいてから書き込んでください", fields)
    if fields.get("DIR") != m.group(1) or fields.get("BBS") != m.group(2):
        return _jbbs_error("掲示板が違います", fields)
    if _future_time(fields):
        return _jbbs_error("時刻が不正です", fields)
    if not fields.get("MESSAGE", "").strip():
        return _jbbs_error("本文がありません", fields)
    message = _message(fields.get("NAME", ""), fields.get("MAIL", ""), fields["MESSAGE"], False)
    if m.group(3) == "new":
        subject = fields.get("SUBJECT", "")
        if not subject:
            return _jbbs_error("タイトルがありません", fields)
        key = jbbs.add_thread(board, subject, message, int(datetime.datetime.now().timestamp()))
        if key is None:
            return _jbbs_error("掲示板がありません", fields)
    else:
        key = m.group(3)
        if fields.get("KEY") != key or not jbbs.add_post(board, key, message):
            return _jbbs_error("スレッドがありません", fields)
    refresh = f"<meta http-equiv=\"refresh\" content=\"1;URL=/bbs/read.cgi/{board}/{key}/l50\">"
    return Result(_jbbs_page("書きこみました。", refresh + "書きこみが終わりました。<br>\n"), charset="EUC-JP")


def _refusal(fields, mode):
    if mode == "wait":
        return Result(wait_page(fields))
    if mode == "refuse":
        return Result(refuse_page(fields), headers=[("X-Chx-Error", "E4000 Reject your post.")])
    if not fields.get("MESSAGE", "").strip():
        return Result(error_page("本文がありません！", fields))
    if _too_long(fields["MESSAGE"]):
        return Result(error_page("本文が長すぎます！", fields))
    return None


def _bbs_cgi(data, path, fields, cookie, mode, host):
    if mode == "cookieerror" and "MonaTicket=" in (cookie or ""):
        return Result(_page("ERROR!!", "<b>ERROR: Cookieを削除してください。</b><br>\n" + _echo(fields)),
                      headers=[("X-Chx-Error", "E3000 Delete your cookie.")])
    # A poster whose cookie is set is not asked again; the first time the form is confirmed.
    confirmed = COOKIE in (cookie or "")
    if mode == "confirmloop" or (path == "/test/bbs.cgi" and not confirmed):
        page, _ = confirm_page(fields, "../test/bbs.cgi?guid=ON")
        return Result(page, headers=[("Set-Cookie", f"{COOKIE}; path=/"),
                                     ("X-Chx-Error", "0000 Confirmation")])
    refusal = _refusal(fields, mode)
    if refusal:
        return refusal
    board = data.board(fields.get("bbs", ""))
    if board is None or board.machi:
        return Result(error_page("該当する板がありません！", fields))
    subject = fields.get("subject", "")
    if subject and path == "/test/bbs.cgi":
        return Result(thread_check_page(fields))
    if subject:
        key = add_thread(data, board.dir, subject, fields.get("FROM", ""), fields.get("mail", ""), fields["MESSAGE"])
    else:
        key = fields.get("key", "")
        if not add_reply(data, board.dir, key, fields.get("FROM", ""), fields.get("mail", ""), fields["MESSAGE"]):
            return Result(error_page("該当するスレッドがありません！", fields))
    return Result(success_page(host, board.dir, key), headers=[("Set-Cookie", "MonaTicket=sample; path=/")])


def _write_cgi(data, fields, mode, host, back):
    if mode == "confirmloop":
        page, _ = confirm_page(fields, "/bbs/write.cgi")
        return Result(page)
    refusal = _refusal(fields, mode)
    if refusal:
        return refusal
    if _future_time(fields):
        return Result(error_page("時刻が不正です！", fields))
    board = data.board(fields.get("BBS", ""))
    if board is None or not board.machi:
        return Result(error_page("該当する板がありません！", fields))
    subject = fields.get("SUBJECT", "")
    if subject:
        key = add_thread(data, board.dir, subject, fields.get("NAME", ""), fields.get("MAIL", ""), fields["MESSAGE"])
    else:
        key = fields.get("KEY", "")
        if not add_reply(data, board.dir, key, fields.get("NAME", ""), fields.get("MAIL", ""), fields["MESSAGE"]):
            return Result(error_page("該当するスレッドがありません！", fields))
    # Success leaves write.cgi: back to the thread page.
    return Result(location=back.format(board.dir, key))
