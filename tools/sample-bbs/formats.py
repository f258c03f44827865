"""The texts the sample service answers with: board menu, thread lists, thread files and pages.

Every function returns text; the server encodes it in code page 932. `host` is the host:port the
request came to, so that every address in a page leads back to the same server.
"""

import re

import content

MENU_TITLE = "<TITLE>BBS MENU for 2ch</TITLE>"
URL_PATTERN = re.compile(r"(h?ttps?://[-_.!~*'a-zA-Z0-9;/?:@&=+$,%#]+)")


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def _menu_head(title=True):
    return ("<HTML>\n<HEAD>\n"
            "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
            + (MENU_TITLE + "\n" if title else "")
            + "<BASE TARGET=\"cont\">\n</HEAD>\n"
            "<BODY TEXT=\"#CC3300\" BGCOLOR=\"#FFFFFF\" link=\"#0000FF\" vlink=\"#660099\">\n"
            "<font size=2>\n")


MENU_TAIL = "</font>\n</BODY>\n</HTML>\n"


def _board_link(host, folder, name, blank):
    end = " TARGET=_blank>" if blank else ">"
    return f"<A HREF=http://{host}/{folder}/{end}{name}</A><br>\n"


def _category(name):
    return f"<BR><BR><B>{name}</B><BR>\n"


def board_menu(data, host, variant="normal"):
    """The board-menu page. variant: normal, notitle, titleonly, bigmenu, badnames."""
    if variant == "titleonly":
        return _menu_head() + MENU_TAIL
    out = [_menu_head(variant != "notitle")]
    # A link before the first heading belongs to no category.
    out.append(_board_link(host, "top", "掲示板の入口", False))
    out.append("専用ブラウザ向けの板一覧です。<br>\n")
    for category in data.categories:
        out.append(_category(category.name))
        for board in category.boards:
            out.append(_board_link(host, board.dir, board.name, board.target_blank))
        if category.name == "趣味":
            out.append("<A HREF=/guide.html>使い方ガイド</A><br>\n")  # relative: not a board
    if variant == "bigmenu":
        n = 0
        for c in range(1, content.BIG_BOARDS // content.BIG_PER_CATEGORY + 1):
            out.append(_category(content.big_category_name(c)))
            for _ in range(content.BIG_PER_CATEGORY):
                n += 1
                out.append(_board_link(host, f"big{n:05d}", content.big_board_name(n), n % 2 == 0))
    elif variant == "badnames":
        out.extend(_bad_names(host))
    out.append(MENU_TAIL)
    return "".join(out)


TODAY_TITLE = "<TITLE>BBS MENU for 5ch</TITLE>"


def today_menu(data, host, scheme="http", variant="normal"):
    """The board menu as 5ch serves it today: "BBS MENU for 5ch", <B> headings after <br><br>,
    upper-case unquoted links without TARGET, some written "//host/board/", service links before
    the first heading, no まちＢＢＳ. variant titleonly: the title and no categories."""
    out = ["<HTML>\n<HEAD>\n"
           "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
           + (TODAY_TITLE + "\n" if variant != "notitle" else "")
           + "<BASE TARGET=\"cont\">\n</HEAD>\n<BODY TEXT=\"#CC3300\" BGCOLOR=\"#FFFFFF\">\n<font size=2>\n"]
    if variant != "titleonly":
        # Service links: a front page, a page and a search form, all before the first heading.
        out.append(f"<A HREF={scheme}://{host}/ TARGET=\"_top\">サンプル掲示板</A><br>\n")
        out.append(f"<A HREF={scheme}://{host}/top/>お知らせ</A><br>\n")
        out.append(f"<FORM ACTION={scheme}://{host}/search.cgi><INPUT TYPE=TEXT NAME=q></FORM>\n")
        n = 0
        for category in data.categories:
            if category.name == content.MACHI_CATEGORY:
                continue
            out.append(f"<br><br><B>{category.name}</B><br>\n")
            for board in category.boards:
                n += 1
                # Every third board is written without its scheme.
                prefix = "//" if n % 3 == 0 else f"{scheme}://"
                out.append(f"<A HREF={prefix}{host}/{board.dir}/>{board.name}</A><br>\n")
            if category.name == "趣味":
                out.append(f"<A HREF={scheme}://{host}/guide.html>使い方ガイド</A><br>\n")  # a page: no board
                out.append("<A HREF=javascript:void(0)>スクリプト</A><br>\n")
    out.append("</FONT>\n</BODY>\n</HTML>\n")
    return "".join(out)


# Names that are no usable folder names, on real boards of this server.
BAD_NAMES = [
    ("../x", [("..", "cook"), ("a/b", "pet")]),
    ("a/b", [("../../evil", "weather")]),
    ("..", [(".", "garden")]),
    ("x\\y", [("back\\slash", "books"), ("カンマ,の板", "pet")]),
]


def _bad_names(host):
    out = []
    for cname, boards in BAD_NAMES:
        out.append(_category(cname))
        for bname, folder in boards:
            out.append(_board_link(host, folder, bname, True))
    return out


def moved_menu():
    """What an old board-menu address answers: a page without the menu's title."""
    return ("<HTML>\n<HEAD>\n<TITLE>移転しました</TITLE>\n</HEAD>\n<BODY>\n"
            "板一覧は移転しました。新しい場所をお使いください。\n</BODY>\n</HTML>\n")


def subject(board):
    """subject.txt: "KEY.dat<>title (N)" lines, or "KEY.cgi,title(N)" for the sister service."""
    lines = []
    for t in board.threads:
        if not t.listed:
            continue
        if board.machi:
            lines.append(f"{t.key}.cgi,{t.title}({t.count()})\n")
        else:
            lines.append(f"{t.key}.dat<>{escape(t.title)} ({t.count()})\n")
    return "".join(lines)


def _body_2ch(m, board, key, host):
    def anchor(match):
        n = match.group(1)
        return f'<a href="../test/read.cgi/{board.dir}/{key}/{n}" target="_blank">&gt;&gt;{n}</a>'
    lines = [re.sub(r"&gt;&gt;(\d{1,4})", anchor, escape(line)) for line in m.lines]
    return (" " + " <br> ".join(lines) + " ").replace("@HOST@", host)


def _date_field(m):
    return m.date + (f" ID:{m.ident}" if m.ident else "")


def dat(board, thread, host):
    """The 2ch thread file: name<>mail<>date ID:x<>body<>title, the title on the first line only."""
    out = []
    for n, m in enumerate(thread.messages, 1):
        title = escape(thread.title) if n == 1 else ""
        if m.deleted:
            out.append(f"あぼーん<>あぼーん<>あぼーん<>あぼーん<>{title}\n")
            continue
        out.append(f"{m.name}<>{m.mail}<>{_date_field(m)}<>{_body_2ch(m, board, thread.key, host)}<>{title}\n")
    return "".join(out)


def _page(title, body):
    return ("<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
            f"<title>{title}</title>\n</head>\n<body bgcolor=\"#efefef\">\n{body}</body>\n</html>\n")


def read_cgi(board, thread, host):
    """A plain reading page of a 2ch thread."""
    out = [f"<a href=\"http://{host}/{board.dir}/\">■掲示板に戻る■</a>\n<hr>\n"
           f"<font size=\"+1\" color=\"red\">{escape(thread.title)}</font>\n<dl>\n"]
    for n, m in enumerate(thread.messages, 1):
        if m.deleted:
            out.append(f"<dt>{n} ：あぼーん<dd>あぼーん<br><br>\n")
            continue
        name = f"<a href=\"mailto:{m.mail}\"><b>{m.name}</b></a>" if m.mail else f"<b>{m.name}</b>"
        out.append(f"<dt>{n} ：{name}：{_date_field(m)}<dd>{_body_2ch(m, board, thread.key, host)}<br><br>\n")
    out.append("</dl>\n<hr>\n")
    return _page(escape(thread.title), "".join(out))


def _body_html(m, board, key, host):
    """A body as today's read.cgi pages show it: reply anchors as in the thread file, addresses
    as links through a jump page."""
    def link(match):
        url = match.group(1)
        target = "h" + url if url.startswith("ttp") else url
        return f'<a href="http://jump.example/?{target}" rel="nofollow" target="_blank">{url}</a>'
    return URL_PATTERN.sub(link, _body_2ch(m, board, key, host))


def _post_parts(n, m, board, key, host):
    """(number, name, date, uid, body) spans of one message of today's read.cgi pages."""
    if m.deleted:
        return (f'<span class="postid">{n}</span><span class="postusername"><b>あぼーん</b></span>',
                '<span class="date">NG NG</span><span class="uid">NG NG</span>', " あぼーん ")
    name = f'<a href="mailto:{m.mail}">{m.name}</a>' if m.mail else m.name
    uid = f'<span class="uid">ID:{m.ident}</span>' if m.ident else ""
    return (f'<span class="postid">{n}</span><span class="postusername"><b>{name}</b></span>',
            f'<span class="date">{m.date}</span>{uid}', _body_html(m, board, key, host))


def _modern_page(title, posts, tail, base=""):
    return ('<!DOCTYPE html>\n<html lang="ja"><head><meta charset="Shift_JIS">'
            f'{base}<title>{title}</title></head>\n<body><div class="container">'
            f'<h1 class="title">{title}</h1>\n<div class="thread">{"".join(posts)}</div>\n{tail}'
            '<div class="footer push">read.cgi ver 08.1j (2026/01/01)</div></div></body></html>\n')


def read_cgi_article(board, thread, host):
    """Today's read.cgi page: one <article> per message."""
    posts = []
    for n, m in enumerate(thread.messages, 1):
        head, meta, body = _post_parts(n, m, board, thread.key, host)
        posts.append(f'<article id="{n}" data-date="NG" data-id="{n}" class="clear post">'
                     f'<details class="post-header"><summary>{head}</summary>{meta}</details>'
                     f'<section class="post-content">{body}</section></article>\n')
    return _modern_page(escape(thread.title), posts, "")


def read_cgi_pastlog(board, thread, host):
    """The page of a thread on the past-log server: <div class="post"> pieces, and the notice."""
    posts = []
    for n, m in enumerate(thread.messages, 1):
        head, meta, body = _post_parts(n, m, board, thread.key, host)
        posts.append(f'<div class="post" id="{n}" data-id="{n}"><details class="post-header">'
                     f'<summary>{head}</summary>{meta}</details>'
                     f'<section class="post-content">{body}</section></div>\n')
    notice = ('<div class="stoplight stopred stopdone">■ このスレッドは過去ログ倉庫に格納されています</div>\n')
    return _modern_page(escape(thread.title), posts, notice, f'<base href="http://{host}/{board.dir}/">')


def _body_machi(m, board, key, host):
    def anchor(match):
        n = match.group(1)
        return (f'<a href="/bbs/read.pl?BBS={board.dir}&KEY={key}&START={n}&END={n}&NOFIRST=TRUE" '
                f'target="_blank">&gt;&gt;{n}</a>')

    def link(match):
        url = match.group(1)
        target = "h" + url if url.startswith("ttp") else url
        return f'<a href="{target}" target="_blank">{url}</a>'
    lines = []
    for line in m.lines:
        line = URL_PATTERN.sub(link, escape(line).replace("@HOST@", host))
        lines.append(re.sub(r"&gt;&gt;(\d{1,4})", anchor, line))
    return " " + " <br> ".join(lines) + " "


def machi_page(board, thread, host):
    """The sister service's thread page: one "<dt>" piece per message; deleted numbers are missing."""
    out = [f"<a href=\"http://{host}/{board.dir}/\">■掲示板に戻る■</a>"
           f" <a href=\"/bbs/read.pl?BBS={board.dir}&KEY={thread.key}\">全部</a>\n<hr>\n"
           f"<font size=\"+1\" color=\"#ff0000\">{escape(thread.title)}</font>\n<dl>\n"]
    for n, m in enumerate(thread.messages, 1):
        if m.deleted:
            continue
        if m.mail:
            name = f"<a href=\"mailto:{m.mail}\"><b>{m.name}</b></a>"
        else:
            name = f"<font color=\"#008800\"><b>{m.name}</b></font>"
        ident = f" ID:{m.ident}" + (f" [ {m.host} ]" if m.host else "") if m.ident else ""
        out.append(f"<dt>{n} 名前：{name} 投稿日：{m.date}{ident}<dd>"
                   f"{_body_machi(m, board, thread.key, host)}<br><br>\n")
    out.append("</dl>\n<hr>\n")
    return _page(escape(thread.title), "".join(out))


def error_page():
    return _page("500 Internal Server Error",
                 "<h1>500 Internal Server Error</h1>\n<p>サーバーでエラーが発生しました。</p>\n")


def notfound_page():
    return _page("404 Not Found", "<h1>404 Not Found</h1>\n<p>お探しのページは見つかりません。</p>\n")


def maintenance_page():
    return _page("メンテナンス中",
                 "<h1>ただいまメンテナンス中です</h1>\n"
                 "<p>ご迷惑をおかけしております。しばらくしてからもう一度お試しください。</p>\n")
