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
import json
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
        self.reopened = 0
        self.frontends = {}

    def as_json(self):
        return {"samples": self.samples, "errors": self.errors, "order": self.order,
                "reopened": self.reopened, "frontends": self.frontends}

    def merge(self, other):
        for step in other["order"]:
            if step not in self.samples:
                self.samples[step], self.errors[step] = [], []
                self.order.append(step)
            self.samples[step] += other["samples"][step]
            self.errors[step] += other["errors"][step]
        self.reopened += other["reopened"]
        for fe, n in other["frontends"].items():
            self.frontends[fe] = self.frontends.get(fe, 0) + n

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


async def user(i, args, stats, arrived, done):
    """One simulated user; `arrived(kind)` once it is on the list ("list") or
    has ended before it got there ("ended"), so that nobody waits for it."""
    if not args.sequential:
        await asyncio.sleep(args.ramp * i / max(args.users, 1))
    s = kvrclient.Session(args.base, connections=args.connections, timeout=args.timeout)
    on_list = False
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
        on_list = True
        arrived("list")
        for n in range(1, args.pages + 1):
            await think(args)
            await timed(stats, "page", s.grid_page(grid, n % max(args.page_count, 1)))
        # Signed in with the list open until every user got there.
        await done.wait()
    except Exception as e:  # noqa: BLE001 - a user that broke counts as ended
        stats.add("user", error=type(e).__name__)
    finally:
        if not on_list:
            arrived("ended")
        s.close()
        stats.reopened = getattr(stats, "reopened", 0) + sum(max(c.opened - 1, 0) for c in s.conns)
        # The front end that served the user (the proxy's cookie), when there is one.
        fe = s.cookies.get("KVRFE")
        if fe:
            stats.frontends[fe] = stats.frontends.get(fe, 0) + 1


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


def rss_kb_all(pids):
    return sum(rss_kb(p) for p in pids)


def fds_all(pids):
    return sum(fds(p) for p in pids)


async def child(args):
    """A share of the users (those whose number is k modulo the processes),
    reporting each arrival on its standard output and holding the users on the
    list until the parent writes a line; then its figures as one JSON line."""
    random.seed(args.seed + args.child)
    stats = Stats()
    done = asyncio.Event()

    def arrived(kind):
        print("arrived " + kind, flush=True)

    async def wait_parent():
        loop = asyncio.get_running_loop()
        await loop.run_in_executor(None, sys.stdin.readline)
        done.set()
    waiter = asyncio.ensure_future(wait_parent())
    mine = [i for i in range(args.users) if i % args.procs == args.child]
    await asyncio.gather(*[user(i, args, stats, arrived, done) for i in mine], return_exceptions=True)
    waiter.cancel()
    print("result " + json.dumps(stats.as_json()), flush=True)
    os._exit(0)  # the reader thread of the standard input may still wait


async def main(args):
    random.seed(args.seed)
    stats = Stats()
    counters = {}
    pids = [int(p) for p in str(args.pid).split(",") if p and int(p) > 0]
    rss = {"before": rss_kb_all(pids), "peak": 0}
    fd = {"before": fds_all(pids)}
    stop = asyncio.Event()
    done = asyncio.Event()
    arrivals = {"list": 0, "ended": 0}

    def arrived(kind):
        arrivals[kind] += 1

    load = []

    async def sample():
        while not stop.is_set():
            rss["peak"] = max(rss["peak"], rss_kb_all(pids))
            try:
                with open("/proc/loadavg") as f:
                    load.append(float(f.read().split()[0]))
            except OSError:
                pass
            await asyncio.sleep(0.5)
    sampler = asyncio.ensure_future(sample())
    idle = await idle_connections(args, stop, counters)
    await asyncio.sleep(0.5)
    prober = asyncio.ensure_future(probe(args, stats, stop)) if args.probe else None
    started = time.monotonic()
    children = []
    users = []
    if args.sequential:
        # One user at a time: the reference each step is measured against.
        for i in range(args.users):
            one_done = asyncio.Event()
            one_done.set()
            await user(i, args, stats, arrived, one_done)
        done.set()
    elif args.procs > 1:
        me = os.path.abspath(__file__)
        rest = [a for a in sys.argv[1:]]
        for k in range(args.procs):
            children.append(await asyncio.create_subprocess_exec(
                sys.executable, me, *rest, "--child", str(k), "--idle", "0", "--no-probe",
                stdin=asyncio.subprocess.PIPE, stdout=asyncio.subprocess.PIPE, limit=1 << 26))
        results = []

        async def read(c):
            while True:
                line = await c.stdout.readline()
                if not line:
                    return
                text = line.decode()
                if text.startswith("arrived "):
                    arrived(text.split()[1])
                elif text.startswith("result "):
                    results.append(json.loads(text[7:]))
        readers = [asyncio.ensure_future(read(c)) for c in children]
    else:
        users = [asyncio.ensure_future(user(i, args, stats, arrived, done)) for i in range(args.users)]

    # Every user on the list, or ended before it got there: the users that
    # broke are counted, not waited for.
    while not args.sequential and arrivals["list"] + arrivals["ended"] < args.users:
        if children and all(c.returncode is not None for c in children):
            break
        await asyncio.sleep(0.2)
    await asyncio.sleep(1.0)
    rss["on list"] = rss_kb_all(pids)
    fd["on list"] = fds_all(pids)
    done.set()
    if children:
        for c in children:
            try:
                c.stdin.write(b"done\n")
                await c.stdin.drain()
            except (BrokenPipeError, ConnectionResetError):
                pass
        await asyncio.gather(*readers)
        for c in children:
            await c.wait()
        for r in results:
            stats.merge(r)
    await asyncio.gather(*users, return_exceptions=True)
    elapsed = time.monotonic() - started
    stop.set()
    for t in idle + [sampler] + ([prober] if prober else []):
        try:
            await asyncio.wait_for(t, 5)
        except Exception:
            pass
    await asyncio.sleep(1.0)
    rss["end"] = rss_kb_all(pids)
    fd["end"] = fds_all(pids)

    on_list = arrivals["list"]
    print(f"users {args.users}, idle connections {args.idle}, think {args.think}s, ramp {args.ramp}s, "
          f"connections per user {args.connections}, load processes {max(args.procs, 1)}, run {elapsed:.1f}s, "
          f"users on the list {on_list}, ended before it {arrivals['ended']}")
    print(f"{'step':<20} {'n':>6} {'errors':>6} {'median':>9} {'p95':>9} {'max':>9}   (ms)")
    for step, n, errs, med, p95, mx in stats.rows():
        print(f"{step:<20} {n:>6} {errs:>6} {med:>9.1f} {p95:>9.1f} {mx:>9.1f}")
    errors = sum(len(v) for v in stats.errors.values())
    print(f"errors: {errors}")
    for step in stats.order:
        if stats.errors[step]:
            kinds = {}
            for e in stats.errors[step]:
                kinds[e] = kinds.get(e, 0) + 1
            print(f"  errors of {step}: {kinds}")
    print(f"idle connections: {counters}; user connections reopened: {stats.reopened}")
    if stats.frontends:
        print("users by front end (the proxy's cookie): " +
              ", ".join(f"{k} {v}" for k, v in sorted(stats.frontends.items())))
    mb = lambda kb: kb / 1024.0  # noqa: E731
    line = ", ".join(f"{k} {mb(v):.1f} MB" for k, v in rss.items())
    print(f"server resident memory ({len(pids)} process(es)): {line}")
    if on_list and "on list" in rss:
        per = (rss["on list"] - rss["before"]) / on_list
        print(f"resident memory per signed-in session with its list open: {per:.0f} KB")
    print("server descriptors: " + ", ".join(f"{k} {v}" for k, v in fd.items()))
    if load:
        print(f"machine load (1-minute average, {os.cpu_count()} cores) during the run: "
              f"start {load[0]:.1f}, median {statistics.median(load):.1f}, max {max(load):.1f}, end {load[-1]:.1f}")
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
    p.add_argument("--pid", default="0", help="the front ends' processes (a comma list), for their memory")
    p.add_argument("--connections", type=int, default=2, help="kept-alive connections of each user")
    p.add_argument("--procs", type=int, default=1, help="processes the users are shared out over")
    p.add_argument("--child", type=int, default=-1, help=argparse.SUPPRESS)
    p.add_argument("--probe", action="store_true", default=True)
    p.add_argument("--no-probe", dest="probe", action="store_false")
    p.add_argument("--seed", type=int, default=22)
    p.add_argument("--fail-on-error", action="store_true")
    p.add_argument("--sequential", action="store_true", help="the users one after another (the reference)")
    args = p.parse_args()
    if args.child >= 0:
        asyncio.run(child(args))
    sys.exit(asyncio.run(main(args)))
