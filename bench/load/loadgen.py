#!/usr/bin/python3
"""Load generator of the front end: N simulated users, each with two kept-alive
connections, sign in, pick the company, open a list and page through it,
beside a number of idle TCP connections held open for the whole run and one
probe user whose requests during the run show what a normal request waits.

Prints per step n, errors, median, p95 and max (ms), and the server's
resident memory before, at the peak, with every user signed in and on the
list, and at the end. Python's standard library only.

  loadgen.py --base http://127.0.0.1:8888/Sarvik/FrontEnd/ --users 200 \\
             --account admin --password SECRET --pid 1234
"""

import argparse
import asyncio
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvrclient  # noqa: E402


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def fds(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0


class Stats:
    def __init__(self):
        self.samples = {}
        self.errors = {}
        self.order = []

    def add(self, step, ms=None, error=None):
        if step not in self.samples:
            self.samples[step] = []
            self.errors[step] = []
            self.order.append(step)
        if error is None:
            self.samples[step].append(ms)
        else:
            self.errors[step].append(error)

    def rows(self):
        for step in self.order:
            s = sorted(self.samples[step])
            if s:
                p95 = s[min(len(s) - 1, int(round(0.95 * (len(s) - 1))))]
                yield step, len(s), len(self.errors[step]), statistics.median(s), p95, s[-1]
            else:
                yield step, 0, len(self.errors[step]), 0.0, 0.0, 0.0


async def timed(stats, step, coro, want_form=None, session=None):
    t = kvrclient.now_ms()
    try:
        a = await coro
    except Exception as e:  # a reset, a time-out, a closed connection
        stats.add(step, error=type(e).__name__)
        return None
    ms = kvrclient.now_ms() - t
    if a is None or (hasattr(a, "status") and a.status != 200):
        stats.add(step, error=f"HTTP {getattr(a, 'status', '?')}")
        return None
    if want_form and session is not None and session.form != want_form:
        stats.add(step, error=f"form {session.form}")
        return None
    stats.add(step, ms)
    return a


async def think(args):
    if args.think > 0:
        await asyncio.sleep(random.uniform(0.5, 1.5) * args.think)


async def user(i, args, stats, on_list, done):
    if not args.sequential:
        await asyncio.sleep(args.ramp * i / max(args.users, 1))
    s = kvrclient.Session(args.base, connections=2, timeout=args.timeout)
    try:
        if not await timed(stats, "start page", s.start(), "frmLogin", s):
            return

        async def assets():
            for a in await s.assets():
                if a.status != 200:
                    raise RuntimeError(f"asset {a.status}")
            return True
        await timed(stats, "assets", assets())
        await think(args)

        async def sign_in():
            return await s.sign_in(args.account, args.password)
        if not await timed(stats, "sign-in", sign_in(), "frmEntitiesQuerySelect", s):
            return
        await think(args)
        if not await timed(stats, "company", s.choose_company(), "frmMainMenu", s):
            return
        await think(args)
        if not await timed(stats, "list", s.open_menu(args.menu), None, s):
            return
        grid = args.grid
        on_list.append(i)
        for n in range(1, args.pages + 1):
            await think(args)
            await timed(stats, "page", s.grid_page(grid, n % max(args.page_count, 1)))
        # Signed in with the list open until every user got there.
        await done.wait()
    finally:
        s.close()
        stats.reopened = getattr(stats, "reopened", 0) + sum(max(c.opened - 1, 0) for c in s.conns)


async def idle_connections(args, stop, counters):
    host, port = kvrclient.Session(args.base).host, kvrclient.Session(args.base).port
    held = []

    async def hold():
        while not stop.is_set():
            try:
                r, w = await asyncio.open_connection(host, port)
            except OSError:
                counters["idle failed"] = counters.get("idle failed", 0) + 1
                await asyncio.sleep(1)
                continue
            counters["idle opened"] = counters.get("idle opened", 0) + 1
            read = asyncio.ensure_future(r.read(1))
            wait_stop = asyncio.ensure_future(stop.wait())
            await asyncio.wait({read, wait_stop}, return_when=asyncio.FIRST_COMPLETED)
            w.close()
            for f in (read, wait_stop):
                f.cancel()
    for _ in range(args.idle):
        held.append(asyncio.ensure_future(hold()))
    return held


async def probe(args, stats, stop):
    """A signed-in user working on while the others load the server."""
    s = kvrclient.Session(args.base, connections=1, timeout=args.timeout)
    try:
        await s.start()
        await s.sign_in(args.account, args.password)
        await s.choose_company()
        await s.open_menu(args.menu)
        n = 0
        while not stop.is_set():
            await timed(stats, "probe (during run)", s.grid_page(args.grid, n % max(args.page_count, 1)))
            n += 1
            try:
                await asyncio.wait_for(stop.wait(), 1.0)
            except asyncio.TimeoutError:
                pass
    finally:
        s.close()


async def main(args):
    random.seed(args.seed)
    stats = Stats()
    counters = {}
    rss = {"before": rss_kb(args.pid), "peak": 0}
    fd = {"before": fds(args.pid)}
    stop = asyncio.Event()
    done = asyncio.Event()
    on_list = []

    async def sample():
        while not stop.is_set():
            rss["peak"] = max(rss["peak"], rss_kb(args.pid))
            await asyncio.sleep(0.5)
    sampler = asyncio.ensure_future(sample())
    idle = await idle_connections(args, stop, counters)
    await asyncio.sleep(0.5)
    prober = asyncio.ensure_future(probe(args, stats, stop)) if args.probe else None
    started = time.monotonic()
    if args.sequential:
        # One user at a time: the reference each step is measured against.
        for i in range(args.users):
            one_done = asyncio.Event()
            one_done.set()
            await user(i, args, stats, on_list, one_done)
        done.set()
    users = [] if args.sequential else [asyncio.ensure_future(user(i, args, stats, on_list, done))
                                        for i in range(args.users)]

    async def all_on_list():
        while not args.sequential and len(on_list) < args.users and not all(u.done() for u in users):
            await asyncio.sleep(0.2)
        await asyncio.sleep(1.0)
        rss["on list"] = rss_kb(args.pid)
        fd["on list"] = fds(args.pid)
        done.set()
    await all_on_list()
    await asyncio.gather(*users, return_exceptions=True)
    elapsed = time.monotonic() - started
    stop.set()
    for t in idle + [sampler] + ([prober] if prober else []):
        try:
            await asyncio.wait_for(t, 5)
        except Exception:
            pass
    await asyncio.sleep(1.0)
    rss["end"] = rss_kb(args.pid)
    fd["end"] = fds(args.pid)

    print(f"users {args.users}, idle connections {args.idle}, think {args.think}s, ramp {args.ramp}s, "
          f"run {elapsed:.1f}s, users on the list {len(on_list)}")
    print(f"{'step':<20} {'n':>6} {'errors':>6} {'median':>9} {'p95':>9} {'max':>9}   (ms)")
    for step, n, errs, med, p95, mx in stats.rows():
        print(f"{step:<20} {n:>6} {errs:>6} {med:>9.1f} {p95:>9.1f} {mx:>9.1f}")
    for step in stats.order:
        if stats.errors[step]:
            kinds = {}
            for e in stats.errors[step]:
                kinds[e] = kinds.get(e, 0) + 1
            print(f"  errors of {step}: {kinds}")
    print(f"idle connections: {counters}; user connections reopened: {getattr(stats, 'reopened', 0)}")
    mb = lambda kb: kb / 1024.0  # noqa: E731
    line = ", ".join(f"{k} {mb(v):.1f} MB" for k, v in rss.items())
    print(f"server resident memory: {line}")
    if on_list and "on list" in rss:
        per = (rss["on list"] - rss["before"]) / len(on_list)
        print(f"resident memory per signed-in session with its list open: {per:.0f} KB")
    print(f"server descriptors: " + ", ".join(f"{k} {v}" for k, v in fd.items()))
    errors = sum(len(v) for v in stats.errors.values())
    return 1 if errors and args.fail_on_error else 0


if __name__ == "__main__":
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--base", required=True, help="the front end's address, ending with its URL base")
    p.add_argument("--users", type=int, default=50)
    p.add_argument("--idle", type=int, default=300, help="idle TCP connections held open during the run")
    p.add_argument("--account", default="admin")
    p.add_argument("--password", required=True)
    p.add_argument("--menu", default="frmCertificatesQuery", help="the menu key of the list")
    p.add_argument("--grid", default="gridDataQuery")
    p.add_argument("--pages", type=int, default=10, help="pages each user turns")
    p.add_argument("--page-count", type=int, default=12, help="pages the list has")
    p.add_argument("--think", type=float, default=2.0, help="seconds between a user's steps (±50%%)")
    p.add_argument("--ramp", type=float, default=30.0, help="seconds over which the users start")
    p.add_argument("--timeout", type=float, default=60.0)
    p.add_argument("--pid", type=int, default=0, help="the front end's process, for its memory")
    p.add_argument("--probe", action="store_true", default=True)
    p.add_argument("--no-probe", dest="probe", action="store_false")
    p.add_argument("--seed", type=int, default=22)
    p.add_argument("--fail-on-error", action="store_true")
    p.add_argument("--sequential", action="store_true", help="the users one after another (the reference)")
    args = p.parse_args()
    sys.exit(asyncio.run(main(args)))
