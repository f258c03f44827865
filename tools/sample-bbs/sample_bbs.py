#!/usr/bin/env python3
"""Sample bulletin-board service for Talvoro: the board menu, thread lists and thread files of a
2ch-style service and its sister service, on 127.0.0.1 only, with switches that make it fail.

Usage: sample_bbs.py [--port N] [--quiet] [--mode MODE [--mode-path PREFIX] [--delay MS]]
                     [--https-port N --tls-cert FILE --tls-key FILE]
The first line on stdout is "PORT <n>", then "HTTPS_PORT <n>" when https is served too.
See README.md for the content and the switches.
"""

import argparse
import os
import re
import select
import signal
import socket
import ssl
import struct
import sys
import threading
import time
from email.utils import formatdate, parsedate_to_datetime
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import content  # noqa: E402
import formats  # noqa: E402
import machi  # noqa: E402
import shitaraba  # noqa: E402
import posting  # noqa: E402

BIND_ADDRESS = "127.0.0.1"
MODES = {
    "normal", "error", "notfound", "empty", "short", "badlength", "notitle", "titleonly", "slow",
    "hang", "reset", "redirect", "redirectloop", "maintenance", "bigmenu", "badnames", "huge",
    "moved",
} | posting.POST_MODES
HUGE_SIZE = 65 * 1024 * 1024 + 4096  # larger than any page the program accepts
MENU_MODES = {"notitle", "titleonly", "bigmenu", "badnames"}
SLOW_PIECES = 30
SLOW_DELAY_MS = 100
HOST_PATTERN = re.compile(r"[A-Za-z0-9.\-]{1,253}(:[0-9]{1,5})?")
MOVED_HOST = "localhost"  # another name of this server: where "moved" sends a board
FILE_TIME = 1136073600  # Last-Modified of a thread file never changed (2006-01-01); +1 s per change


class Switches:
    """The failure switch in force: one mode, for request paths starting with a prefix."""

    def __init__(self, mode="normal", path="", delay=SLOW_DELAY_MS):
        self._lock = threading.Lock()
        self._state = (mode, path, delay)

    def set(self, mode, path="", delay=SLOW_DELAY_MS):
        with self._lock:
            self._state = (mode, path, delay)

    def for_path(self, target):
        """(mode, delay) for a request target (path and query)."""
        with self._lock:
            mode, prefix, delay = self._state
        return (mode if target.startswith(prefix) else "normal"), delay


class Response:
    def __init__(self, status=200, body="", ctype="text/html", thread_request=False, modified=None,
                 charset="Shift_JIS"):
        self.status = status
        self.charset = charset
        # Characters outside code page 932 go out as numeric references, as servers write them.
        self.body = body.encode("cp932", errors="xmlcharrefreplace") if isinstance(body, str) else body
        self.ctype = ctype
        self.thread_request = thread_request  # a thread file or thread page
        self.modified = modified  # a thread file: its Last-Modified (seconds); Range applies
        self.headers = []


class Handler(BaseHTTPRequestHandler):
    server_version = "SampleBBS/1.0"
    protocol_version = "HTTP/1.0"

    # --- routing -------------------------------------------------------------------------------

    def host(self):
        """host:port the request came to; the loopback address when the Host header is unusable."""
        value = (self.headers.get("Host") or "").strip()
        if HOST_PATTERN.fullmatch(value):
            return value
        return f"{BIND_ADDRESS}:{self.server.server_address[1]}"

    def route(self, path, query, menu_variant):
        data = self.server.content
        host = self.host()
        jbbs = shitaraba.route(self.server.shitaraba, path)
        if jbbs:
            response = Response(body=jbbs.body, ctype=jbbs.ctype, thread_request=jbbs.thread, charset="EUC-JP")
            if jbbs.error:
                response.headers.append(("ERROR", jbbs.error))
            return response
        if path == "/bbsmenu.html":
            return Response(body=formats.board_menu(data, host, menu_variant))
        if path == "/today/bbsmenu.html":
            return Response(body=formats.today_menu(data, host, self.server.scheme, menu_variant))
        if path == "/old/bbsmenu.html":
            return Response(body=formats.moved_menu())
        if path == "/bbsmenu-url.txt":
            return Response(body=f"http://{host}/bbsmenu.html", ctype="text/plain")
        m = re.fullmatch(r"/([A-Za-z0-9_]+)/subject\.txt", path)
        if m:
            board = data.board(m.group(1))
            if board:
                return Response(body=formats.subject(board), ctype="text/plain")
        m = re.fullmatch(r"/([A-Za-z0-9_]+)/dat/([0-9]+)\.dat", path)
        if m:
            board, thread = self.thread(m.group(1), m.group(2), machi=False)
            if thread and not thread.archive:
                return self.thread_file(board, thread, host)
        m = re.fullmatch(r"/([A-Za-z0-9_]+)/oyster/([0-9]{4})/([0-9]+)\.dat", path)
        if m:
            board, thread = self.thread(m.group(1), m.group(3), machi=False)
            if thread and thread.archive == "oyster" and m.group(3).startswith(m.group(2)):
                return self.thread_file(board, thread, host)
        m = re.fullmatch(r"/test/read\.cgi/([A-Za-z0-9_]+)/([0-9]+)(/.*)?", path)
        if m:
            board, thread = self.thread(m.group(1), m.group(2), machi=False)
            if thread:
                page = {"pastlog": formats.read_cgi_pastlog, "article": formats.read_cgi_article}.get(
                    thread.archive, formats.read_cgi)
                return Response(body=page(board, thread, host), thread_request=True)
        m = re.fullmatch(r"/([A-Za-z0-9_]+)/SETTING\.TXT", path)
        if m and data.board(m.group(1)) and not data.board(m.group(1)).machi:
            return Response(body=posting.setting_txt(data.board(m.group(1))), ctype="text/plain")
        m = re.fullmatch(r"/([A-Za-z0-9_]+)/", path)
        if m and data.board(m.group(1)):
            return Response(body=posting.board_page(data.board(m.group(1)), host))
        if path == "/bbs/read.pl":
            board, thread = self.thread(query.get("BBS", [""])[0], query.get("KEY", [""])[0], machi=True)
            if thread:
                return Response(body=formats.machi_page(board, thread, host), thread_request=True)
        answer = machi.route(self, path, Response)
        if answer:
            return answer
        return Response(404, formats.notfound_page())

    @staticmethod
    def thread_file(board, thread, host):
        return Response(body=formats.dat(board, thread, host), ctype="text/plain", thread_request=True,
                        modified=FILE_TIME + thread.version)

    def thread(self, folder, key, machi):
        board = self.server.content.board(folder)
        if board is None or board.machi != machi:
            return None, None
        thread = board.thread(key)
        if thread is None or not thread.served:
            return None, None
        return board, thread

    def control(self, path, query):
        def arg(name):
            return query.get(name, [""])[0]
        if path == "/_control/set":
            mode = arg("mode")
            delay = arg("delay") or str(SLOW_DELAY_MS)
            if mode not in MODES or not delay.isdigit():
                return Response(400, "NG\n", "text/plain")
            self.server.switches.set(mode, arg("path"), int(delay))
            return Response(body="OK", ctype="text/plain")
        if path == "/_control/lastbody":
            # The body of the last POST, as it came.
            return Response(body=self.server.last_body, ctype="application/octet-stream")
        if path == "/_control/last":
            # The headers of the last request that was not a control request.
            return Response(body=self.server.last_headers, ctype="text/plain")
        if path == "/_control/post":
            count = arg("count") or "1"
            store = self.server.shitaraba if "/" in arg("board") else self.server.content
            if count.isdigit() and store.add_messages(arg("board"), arg("key"), int(count)):
                return Response(body="OK", ctype="text/plain")
            return Response(404, "NG\n", "text/plain")
        if path == "/_control/delete":
            number = arg("number")
            if number.isdigit() and self.server.content.delete_message(arg("board"), arg("key"), int(number)):
                return Response(body="OK", ctype="text/plain")
            return Response(404, "NG\n", "text/plain")
        if path == "/_control/archive":
            if self.server.content.archive(arg("board"), arg("key"), arg("form")):
                return Response(body="OK", ctype="text/plain")
            return Response(404, "NG\n", "text/plain")
        if path == "/_control/drop":
            if self.server.content.drop(arg("board"), arg("key")):
                return Response(body="OK", ctype="text/plain")
            return Response(404, "NG\n", "text/plain")
        return Response(404, "NG\n", "text/plain")

    # --- requests ------------------------------------------------------------------------------

    def do_GET(self):
        url = urlsplit(self.path)
        query = parse_qs(url.query)
        if url.path.startswith("/_control/"):
            self.send(self.control(url.path, query))
            return
        self.server.last_headers = "".join(
            f"{name}: {value}\n" for name, value in self.headers.items()) + f"Request: {self.path}\n"
        if self.path.startswith(("http://", "https://")):
            # Asked as a proxy: the address's own path; its host is the Host header.
            self.path = url.path + (f"?{url.query}" if url.query else "")
        mode, delay = self.server.switches.for_path(self.path)
        if mode == "redirect" and "r" in query:  # the target of the redirection
            mode = "normal"
        if mode == "redirect":
            self.redirect(self.path + ("&" if url.query else "?") + "r=1", mode)
            return
        if mode == "redirectloop":
            self.redirect(self.path, mode)
            return
        if mode == "moved" and self.host().split(":")[0] != MOVED_HOST:
            # The board lives on another host now: the same path there.
            port = self.server.server_address[1]
            self.redirect(self.path, mode, f"{MOVED_HOST}:{port}", 301)
            return
        if mode == "hang":
            self.hang()
            return
        if mode == "huge":
            self.send_huge()
            return
        response = self.route(url.path, query, mode if mode in MENU_MODES else "normal")
        if mode == "maintenance" and response.thread_request:
            response = Response(body=formats.maintenance_page())
        elif mode == "error":
            response = Response(500, formats.error_page())
        elif mode == "notfound":
            response = Response(404, formats.notfound_page())
        elif mode == "empty":
            response = Response(200, b"", response.ctype)
        elif response.modified is not None and mode == "normal":
            # Failure switches answer with the whole file, as before.
            response = self.ranged(response)
        self.send(response, mode, delay)

    def ranged(self, response):
        """A thread file as a server that honours If-Modified-Since and "Range: bytes=N-" sends it."""
        stamp = formatdate(response.modified, usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if parsedate_to_datetime(since).timestamp() >= response.modified:
                    answer = Response(304, b"", response.ctype)
                    answer.headers.append(("Last-Modified", stamp))
                    return answer
            except (TypeError, ValueError):
                pass  # an unreadable date asks for the file
        response.headers += [("Last-Modified", stamp), ("Accept-Ranges", "bytes")]
        m = re.fullmatch(r"bytes=([0-9]+)-", (self.headers.get("Range") or "").strip())
        if not m:
            return response
        start, size = int(m.group(1)), len(response.body)
        if start >= size:
            answer = Response(416, b"", response.ctype)
            answer.headers.append(("Content-Range", f"bytes */{size}"))
            return answer
        part = Response(206, response.body[start:], response.ctype)
        part.headers = response.headers + [("Content-Range", f"bytes {start}-{size - 1}/{size}")]
        return part

    def do_POST(self):
        url = urlsplit(self.path)
        length = self.headers.get("Content-Length") or "0"
        body = self.rfile.read(int(length)) if length.isdigit() else b""
        self.server.last_headers = "".join(
            f"{name}: {value}\n" for name, value in self.headers.items()) + f"Request: {self.path}\n"
        self.server.last_body = body
        mode, delay = self.server.switches.for_path(self.path)
        result = posting.handle(self.server.content, url.path, url.query, body, self.headers.get("Cookie"),
                                mode, self.host(), self.server.shitaraba, self.headers.get("Content-Type"))
        if result is None:
            self.send(Response(404, formats.notfound_page()))
        elif mode == "empty":
            self.send(Response(200, b""), mode, delay)
        elif result.location:
            self.redirect(result.location, mode)
        else:
            response = Response(result.status, result.page, charset=result.charset)
            response.headers = result.headers
            self.send(response, mode if mode not in posting.POST_MODES else "normal", delay)

    def redirect(self, target, mode, host=None, status=302):
        self.send_response(status)
        self.send_header("Location", f"{self.server.scheme}://{host or self.host()}{target}")
        self.send_header("Content-Length", "0")
        self.end_headers()
        self.log(status, 0, mode)

    def hang(self):
        """Answers nothing until the client closes the connection (or the server stops)."""
        self.close_connection = True
        conn = self.connection
        while not self.server.stopping.is_set():
            readable, _, _ = select.select([conn], [], [], 0.2)
            if readable:
                try:
                    if not conn.recv(4096):
                        break
                except OSError:
                    break
        self.log(0, 0, "hang")

    def send_huge(self):
        """A body larger than any page, made of one repeated line."""
        self.close_connection = True
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=Shift_JIS")
        self.send_header("Content-Length", str(HUGE_SIZE))
        self.send_header("Connection", "close")
        self.end_headers()
        line = b"0123456789abcdef" * 64
        try:
            for _ in range(HUGE_SIZE // len(line)):
                self.wfile.write(line)
        except OSError:
            pass  # the client stopped reading
        self.log(200, HUGE_SIZE, "huge")

    def send(self, response, mode="normal", delay=SLOW_DELAY_MS):
        body = response.body
        self.close_connection = True
        self.send_response(response.status)
        charset = f"; charset={response.charset}" if response.ctype.startswith("text/") else ""
        self.send_header("Content-Type", response.ctype + charset)
        if mode == "short":
            self.send_header("Content-Length", str(len(body) + 1024))
        elif mode == "badlength":
            self.send_header("Content-Length", "abc")
        else:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for name, value in response.headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            if mode == "slow":
                self.send_slowly(body, delay)
            elif mode == "reset":
                self.wfile.write(body[: len(body) // 2])
                self.reset()
            else:
                self.wfile.write(body)
        except OSError:
            pass  # the client went away
        self.log(response.status, len(body), mode)

    def send_slowly(self, body, delay):
        size = max(1, -(-len(body) // SLOW_PIECES))
        for start in range(0, len(body), size):
            if self.server.stopping.wait(delay / 1000.0):
                return
            self.wfile.write(body[start:start + size])

    def reset(self):
        """Closes the connection with a reset (SO_LINGER 0) instead of an orderly close."""
        conn = self.connection
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        os.close(conn.detach())

    # --- logging -------------------------------------------------------------------------------

    def log(self, status, size, mode="normal"):
        if not self.server.quiet:
            extra = "" if mode == "normal" else f" [{mode}]"
            sys.stderr.write(f'{time.strftime("%H:%M:%S")} "{self.command} {self.path}" {status} {size}{extra}\n')
            sys.stderr.flush()

    def log_request(self, code="-", size="-"):
        pass  # one line per request is written by log()

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if not self.server.quiet:
            sys.stderr.write("%s %s\n" % (time.strftime("%H:%M:%S"), format % args))


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, switches, quiet, data=None, tls=None):
        """data: the content, shared with the other server; tls: an ssl.SSLContext for https."""
        self.content = data if data is not None else content.Content()
        self.shitaraba = shitaraba.Boards()
        self.scheme = "https" if tls else "http"
        self.switches = switches
        self.last_headers = ""
        self.last_body = b""
        self.quiet = quiet
        self.stopping = threading.Event()
        super().__init__((BIND_ADDRESS, port), Handler)
        if tls:
            # The handshake runs in the request's own thread, not in the accepting one.
            self.socket = tls.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def handle_error(self, request, client_address):
        if not self.quiet:
            super().handle_error(request, client_address)


def parse_args(argv):
    p = argparse.ArgumentParser(description="Sample bulletin-board service (127.0.0.1 only).")
    p.add_argument("--port", type=int, default=8080, help="port to listen on; 0 picks a free one")
    p.add_argument("--bind", default=BIND_ADDRESS, help="listen address; only 127.0.0.1 is accepted")
    p.add_argument("--quiet", action="store_true", help="do not log requests")
    p.add_argument("--mode", default="normal", choices=sorted(MODES), help="failure switch at start")
    p.add_argument("--mode-path", default="", help="apply the switch only to paths with this prefix")
    p.add_argument("--delay", type=int, default=SLOW_DELAY_MS, help="milliseconds per piece for 'slow'")
    p.add_argument("--https-port", type=int, default=None,
                   help="serve the same content over https on this port too (0 picks a free one)")
    p.add_argument("--tls-cert", default="", help="certificate (PEM) of the https server")
    p.add_argument("--tls-key", default="", help="private key (PEM) of the https server")
    p.add_argument("--exit-with-parent", action="store_true",
                   help="stop when the process that started it ends (tests)")
    args = p.parse_args(argv)
    if args.bind != BIND_ADDRESS:
        p.error(f"refusing to listen on {args.bind}: only {BIND_ADDRESS} is allowed")
    if not 0 <= args.port <= 65535 or args.delay < 0:
        p.error("port must be 0..65535 and delay not negative")
    if args.https_port is not None and (not 0 <= args.https_port <= 65535 or not args.tls_cert or not args.tls_key):
        p.error("--https-port needs a port 0..65535, --tls-cert and --tls-key")
    return args


def main(argv=None):
    args = parse_args(argv if argv is not None else sys.argv[1:])
    switches = Switches(args.mode, args.mode_path, args.delay)
    server = Server(args.port, switches, args.quiet)
    servers = [server]
    if args.https_port is not None:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.tls_cert, args.tls_key)
        servers.append(Server(args.https_port, switches, args.quiet, server.content, tls))
        # Both stop together: the https one runs beside the main one and shares its stop.
        servers[1].stopping = server.stopping
        threading.Thread(target=servers[1].serve_forever, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"PORT {server.server_address[1]}", flush=True)
    if len(servers) > 1:
        print(f"HTTPS_PORT {servers[1].server_address[1]}", flush=True)
    if args.exit_with_parent:
        parent = os.getppid()

        def watch_parent():
            # A test program that was killed must not leave its service behind.
            while not server.stopping.wait(0.5):
                if os.getppid() != parent:
                    server.shutdown()
                    return
        threading.Thread(target=watch_parent, daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.stopping.set()
        for each in servers[1:]:
            each.shutdown()
        for each in servers:
            each.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
