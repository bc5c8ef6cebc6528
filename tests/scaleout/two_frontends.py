#!/usr/bin/python3
"""The client side of the two-front-end test: sessions made through the proxy
from another loopback address stick to the front end that made them, both
front ends get sessions, each session writes comments (rows with ids of its
front end), and the IP gate saw the client's address, never a forged one.

  two_frontends.py PROXY_URL DIRECT_URL PASSWORD IP_LOG
"""
import asyncio
import json
import os
import sys

sys.path.insert(0, os.path.join(os.environ["KVR_SOURCE_DIR"], "bench", "load"))
import kvrclient  # noqa: E402

CLIENT = "127.0.0.2"


def check(ok, what):
    if not ok:
        raise SystemExit("FAIL: " + what)


async def main(proxy, direct, password, ip_log):
    sessions = []
    for i in range(4):
        s = kvrclient.Session(proxy, source=CLIENT, connections=2)
        a = await s.start()
        check(a.status == 200 and s.form == "frmLogin", f"session {i} did not reach the login: {a.status} {s.form}")
        sessions.append(s)
    fronts = [s.cookies.get("KVRFE") for s in sessions]
    check(sorted(set(fronts)) == ["fe1", "fe2"], f"the proxy did not spread the sessions: {fronts}")
    for i, s in enumerate(sessions):
        front = s.cookies["KVRFE"]
        await s.assets()
        a = await s.sign_in("admin", password)
        check(s.form == "frmEntitiesQuerySelect",
              f"session {i}: no company list after the sign-in ({s.form}): {kvrclient.notices(a)}")
        await s.choose_company()
        check(s.form == "frmMainMenu", f"session {i}: no menu ({s.form})")
        await s.open_menu("frmCertificatesQuery")
        keys = s.grid_keys("gridDataQuery")
        check(keys, f"session {i}: the certificate list is empty")
        await s.event("gridDataQuery", "select", keys[0])
        await s.event("gridDataQuery", "btn", "edit")
        check(s.form == "frmCertificatesEdit", f"session {i}: the record did not open ({s.form})")
        tab = [p for p, text in s.offered_captions("tabsPager", "select") if text.startswith("Comentarios")]
        check(tab, f"session {i}: no comments tab")
        await s.event("tabsPager", "select", tab[0])
        for n in range(3):
            a = await s.event("btnCommentAdd", "click", values={"memComment": f"comentario {i}-{n}"})
            # A session that went to the other front end would be told it ended.
            check(a.status == 200, f"session {i} lost its front end: {a.status} {a.body[:120]}")
        check(s.cookies["KVRFE"] == front, f"session {i} moved from {front} to {s.cookies['KVRFE']}")
        s.close()
    # A forged address, through the proxy and straight to a front end: the
    # gate sees the connection's (or the proxy's word for it), never the forgery.
    for url in (proxy, direct):
        s = kvrclient.Session(url, source=CLIENT, connections=1, headers={"X-Forwarded-For": "6.6.6.6"})
        a = await s.start()
        check(a.status == 200, f"no page for a forged address at {url}: {a.status}")
        s.close()
    with open(ip_log) as f:
        seen = [json.loads(line)["IP"] for line in f if line.strip()]
    check(len(seen) >= 6, f"the gate saw {len(seen)} new sessions, not 6")
    check(set(seen) == {CLIENT}, f"the gate saw {sorted(set(seen))}, not only the client's {CLIENT}")
    print("sessions stuck to", fronts, "; gate saw", CLIENT)


if __name__ == "__main__":
    asyncio.run(main(*sys.argv[1:5]))
