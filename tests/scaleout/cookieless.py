#!/usr/bin/python3
"""The client side of the cookieless test: signed-in users page through their
list while 20 000 requests without a cookie arrive, most from addresses of
their own (through the trusted proxy header), the rest from this machine's
address (held to its session cap); every signed-in request is answered, and
once the anonymous sessions are swept the front end's descriptors and
resident memory are back near where they started.

  cookieless.py BASE_URL PASSWORD PID SESSION_TIMEOUT_MINUTES
"""
import asyncio
import os
import sys
import time

sys.path.insert(0, os.path.join(os.environ["KVR_SOURCE_DIR"], "bench", "load"))
import kvrclient  # noqa: E402
from loadgen import fds, rss_kb  # noqa: E402

REQUESTS = 20000
FROM_LOOPBACK = 1500  # past the 1000 sessions one address may hold
WORKERS = 32


def check(ok, what):
    if not ok:
        raise SystemExit("FAIL: " + what)


async def main(base, password, pid, timeout_min):
    pid, timeout_min = int(pid), int(timeout_min)
    users = []
    for _ in range(3):
        s = kvrclient.Session(base, connections=1)
        await s.start()
        await s.sign_in("admin", password)
        await s.choose_company()
        await s.open_menu("frmCertificatesQuery")
        check(s.form == "frmCertificatesQuery", f"a user did not reach the list: {s.form}")
        users.append(s)
    await asyncio.sleep(1)
    start_rss, start_fds = rss_kb(pid), fds(pid)
    stop = asyncio.Event()
    worst = {"ms": 0.0, "failed": 0, "answered": 0}

    async def work(s):
        n = 0
        while not stop.is_set():
            t = kvrclient.now_ms()
            try:
                a = await s.grid_page("gridDataQuery", n % 2)
                ok = a.status == 200 and s.form == "frmCertificatesQuery"
            except Exception:
                ok = False
            worst["ms"] = max(worst["ms"], kvrclient.now_ms() - t)
            worst["answered" if ok else "failed"] += 1
            n += 1
            try:
                await asyncio.wait_for(stop.wait(), 0.5)
            except asyncio.TimeoutError:
                pass
    working = [asyncio.ensure_future(work(s)) for s in users]

    counts = {}
    next_request = iter(range(REQUESTS))
    host, port = users[0].host, users[0].port
    path = users[0].base

    async def blast():
        c = kvrclient.Connection(host, port)
        for i in next_request:
            headers = {}
            if i >= FROM_LOOPBACK:
                headers["X-Forwarded-For"] = f"10.{(i >> 16) & 255}.{(i >> 8) & 255}.{i & 255}"
            try:
                a = await c.request("GET", path, headers=headers)
                counts[a.status] = counts.get(a.status, 0) + 1
            except Exception as e:
                counts[type(e).__name__] = counts.get(type(e).__name__, 0) + 1
        c.close()
    t = time.monotonic()
    await asyncio.gather(*(blast() for _ in range(WORKERS)))
    took = time.monotonic() - t
    peak_rss, peak_fds = rss_kb(pid), fds(pid)
    print(f"{REQUESTS} cookieless requests in {took:.0f} s: {counts}")
    print(f"front end: {start_rss / 1024:.0f} MB and {start_fds} descriptors before, "
          f"{peak_rss / 1024:.0f} MB and {peak_fds} after the requests")
    check(counts.get(200, 0) >= REQUESTS - FROM_LOOPBACK + 900, f"too few pages answered: {counts}")
    check(counts.get(429, 0) >= FROM_LOOPBACK - 1000, f"this address was not held to its cap: {counts}")
    # The anonymous sessions time out and the sweep frees them.
    await asyncio.sleep(timeout_min * 60 + 25)
    end_rss, end_fds = rss_kb(pid), fds(pid)
    stop.set()
    await asyncio.gather(*working)
    print(f"after the time-out: {end_rss / 1024:.0f} MB and {end_fds} descriptors; signed-in requests "
          f"{worst['answered']} answered, {worst['failed']} failed, slowest {worst['ms']:.0f} ms")
    check(worst["failed"] == 0, "a signed-in user's request failed")
    check(end_fds <= start_fds + 8, f"descriptors did not come back: {start_fds} -> {end_fds}")
    check(end_rss <= start_rss * 1.3 + 20 * 1024, f"memory did not come back: {start_rss} KB -> {end_rss} KB")
    for s in users:
        s.close()
    print("OK")


if __name__ == "__main__":
    asyncio.run(main(*sys.argv[1:5]))
