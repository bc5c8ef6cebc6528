"""A small browser of the front end for load runs and scripted HTTP tests.

It speaks the page's event protocol as the browser script does: one or two
kept-alive HTTP/1.1 connections per user, the session cookie, the
anti-forgery token and the active form of every answer, the one-shot timers
an answer starts ("load delay:"), grid rows, buttons and menu items by name.
Python's standard library only.
"""

import asyncio
import html
import json
import re
import time
import urllib.parse

_TAG = re.compile(r"<[a-zA-Z][^>]*>")
_ATTR = re.compile(r'([a-zA-Z_:][-a-zA-Z0-9_:.]*)="([^"]*)"')


class Answer:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers  # lower-case names
        self.body = body

    def header(self, name):
        return self.headers.get(name.lower(), "")


class ConnectionEnded(Exception):
    pass


class Connection:
    """One kept-alive connection; reopened when the server closed it."""

    def __init__(self, host, port, source=None, timeout=60.0):
        self.host, self.port, self.source, self.timeout = host, port, source, timeout
        self.reader = self.writer = None
        self.opened = 0  # how many times it had to be (re)opened

    async def open(self):
        local = (self.source, 0) if self.source else None
        self.reader, self.writer = await asyncio.wait_for(
            asyncio.open_connection(self.host, self.port, local_addr=local), self.timeout)
        self.opened += 1

    def close(self):
        if self.writer:
            self.writer.close()
        self.reader = self.writer = None

    async def request(self, method, path, body=b"", headers=None):
        if isinstance(body, str):
            body = body.encode()
        head = [f"{method} {path} HTTP/1.1", f"Host: {self.host}:{self.port}"]
        for k, v in (headers or {}).items():
            head.append(f"{k}: {v}")
        if body or method == "POST":
            head.append(f"Content-Length: {len(body)}")
        data = ("\r\n".join(head) + "\r\n\r\n").encode() + body
        for attempt in (1, 2):
            fresh = self.writer is None
            if fresh:
                await self.open()
            try:
                self.writer.write(data)
                await self.writer.drain()
                return await asyncio.wait_for(self._read(), self.timeout)
            except (ConnectionEnded, ConnectionResetError, BrokenPipeError, asyncio.IncompleteReadError):
                self.close()
                # A kept-alive connection the server closed meanwhile: once more
                # on a new one, as a browser does; a fresh one that fails is an error.
                if fresh or attempt == 2:
                    raise
        raise ConnectionEnded()

    async def _read(self):
        try:
            line = await self.reader.readline()
        except (ConnectionResetError, asyncio.IncompleteReadError) as e:
            raise ConnectionEnded() from e
        if not line:
            raise ConnectionEnded()
        parts = line.decode("latin-1").split(" ", 2)
        status = int(parts[1])
        headers = {}
        while True:
            line = await self.reader.readline()
            if line in (b"\r\n", b"\n", b""):
                break
            k, _, v = line.decode("latin-1").partition(":")
            k = k.strip().lower()
            v = v.strip()
            if k in headers:
                # Cookies stay apart, one a line; other repeated fields join as HTTP says.
                headers[k] += ("\n" if k == "set-cookie" else ", ") + v
            else:
                headers[k] = v
        if headers.get("transfer-encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int((await self.reader.readline()).strip() or b"0", 16)
                if size == 0:
                    await self.reader.readline()
                    break
                body += await self.reader.readexactly(size)
                await self.reader.readline()
        else:
            body = await self.reader.readexactly(int(headers.get("content-length", "0")))
        if headers.get("connection", "").lower() == "close":
            self.close()
        return Answer(status, headers, body.decode("utf-8", "replace"))


def notices(answer):
    """The texts of the notifications an answer brought."""
    return [html.unescape(m) for m in re.findall(r'class="alert[^"]*kvr-note"[^>]*>([^<]*)<', answer.body)]


def tags(text):
    """Every start tag of a page as a dict of its attributes (unescaped)."""
    for m in _TAG.finditer(text):
        t = m.group(0)
        name = t[1:].split(None, 1)[0].rstrip(">").rstrip("/")
        attrs = {k: html.unescape(v) for k, v in _ATTR.findall(t)}
        attrs["<tag>"] = name
        yield attrs


class Session:
    """One browser session of the front end."""

    def __init__(self, base_url, source=None, connections=2, timeout=60.0, headers=None):
        u = urllib.parse.urlsplit(base_url)
        self.extra = dict(headers or {})  # sent with every request
        self.host, self.port, self.base = u.hostname, u.port or 80, u.path
        self.conns = [Connection(self.host, self.port, source, timeout) for _ in range(connections)]
        self.cookie = ""
        self.token = ""
        self.form = ""
        self.page = ""   # the active form as the last answer drew it
        self.shell = ""  # the last whole page (with its scripts and styles)
        self.cookies = {}  # every cookie set (a proxy's too)
        self.requests = 0

    def close(self):
        for c in self.conns:
            c.close()

    def _headers(self, extra=None):
        h = dict(self.extra)
        h.update(extra or {})
        if self.cookies:
            h["Cookie"] = "; ".join(f"{k}={v}" for k, v in self.cookies.items())
        return h

    def _take(self, a):
        for part in a.headers.get("set-cookie", "").split("\n"):
            kv = part.split(";", 1)[0].strip()
            if "=" in kv:
                k, v = kv.split("=", 1)
                self.cookies[k] = v
                if k == "KVRSID":
                    self.cookie = v
        if "<html" in a.body[:200]:
            self.shell = a.body
        m = re.search(r'id="kvr-form" data-form="([^"]*)"', a.body)
        if m:
            self.form = m.group(1)
            self.page = a.body
            t = re.search(r'name="token" value="([0-9a-f]*)"', a.body)
            if t:
                self.token = t.group(1)

    async def get(self, path, conn=0):
        a = await self.conns[conn].request("GET", self.base + path, headers=self._headers())
        self.requests += 1
        self._take(a)
        return a

    async def start(self, path=""):
        """A new session's first page, then the timers it starts."""
        a = await self.get(path)
        if a.status == 200:
            await self.run_timers()
        return a

    async def assets(self):
        """What a browser fetches beside the page, on the second connection."""
        out = []
        for t in tags(self.shell):
            ref = t.get("src") or (t.get("href") if t.get("<tag>") == "link" else None)
            if ref and ref.startswith("assets/"):
                out.append(await self.get(ref, conn=len(self.conns) - 1))
        return out

    async def event(self, c, e, p=None, values=None, timers=True):
        fields = [("form", self.form), ("token", self.token), ("c", c), ("e", e)]
        if p is not None:
            fields.append(("p", p))
        fields += list((values or {}).items())
        body = urllib.parse.urlencode(fields)
        a = await self.conns[0].request(
            "POST", self.base + "$/event", body,
            self._headers({"Content-Type": "application/x-www-form-urlencoded", "HX-Request": "true"}))
        self.requests += 1
        self._take(a)
        if a.status == 200 and timers:
            await self.run_timers()
        return a

    def offered(self, event=None, component=None):
        """The events the page offers: (component, event, param, trigger)."""
        for t in tags(self.page):
            vals = t.get("hx-vals")
            if not vals:
                continue
            v = json.loads(vals)
            if (event is None or v.get("e") == event) and (component is None or v.get("c") == component):
                yield v.get("c"), v.get("e"), v.get("p"), t.get("hx-trigger", "")

    async def run_timers(self, rounds=6):
        """Fires the one-shot timers of the page, as their "load" triggers do."""
        for _ in range(rounds):
            timers = [(c, e) for c, e, _, trig in self.offered("timer") if trig.startswith("load")]
            if not timers:
                return
            c, e = timers[0]
            a = await self.event(c, e, timers=False)
            if a.status != 200:
                return

    def offered_captions(self, component, event):
        """(param, caption) of each element of the page that posts this event."""
        for m in _TAG.finditer(self.page):
            attrs = dict(_ATTR.findall(m.group(0)))
            vals = attrs.get("hx-vals")
            if not vals:
                continue
            v = json.loads(html.unescape(vals))
            if v.get("c") == component and v.get("e") == event:
                rest = self.page[m.end():]
                yield v.get("p"), html.unescape(rest[:rest.find("<")]).strip()

    def grid_keys(self, grid):
        return [p for c, e, p, _ in self.offered("select", grid)]

    # --- the roads of a user ------------------------------------------------

    async def sign_in(self, user, password):
        return await self.event("btnLogin", "click", values={"ediLoginName": user, "ediPass": password})

    async def choose_company(self, key=None):
        keys = self.grid_keys("gridDataQuery")
        if not keys:
            raise RuntimeError("no company offered on " + self.form)
        a = await self.event("gridDataQuery", "select", key or keys[0])
        if a.status != 200:
            return a
        return await self.event("gridDataQuery", "btn", "select")

    async def open_menu(self, key):
        return await self.event("menuMain", "click", key)

    async def grid_page(self, grid, n):
        return await self.event(grid, "page", str(n))


def now_ms():
    return time.monotonic() * 1000.0
