#!/usr/bin/python3
"""Sign-ins side by side: the time of one sign-in through the front end (the
login event, from its start page) against 16 at once, of 16 accounts and of
one account, and the same for the back end's token request alone, so that a
queue in either shows. The 16 accounts are made through the back end's
account service the first time.

  signins.py BASE_URL BACKEND_URL SYSTEM_MASTER_PIN USER_MASTER_PIN [AT_ONCE]
"""
import asyncio
import json
import os
import statistics
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kvrclient  # noqa: E402

PASSWORD = "Carga-2026-ok"


async def post(backend, service, body, bearer=""):
    u = urllib.parse.urlsplit(backend)
    c = kvrclient.Connection(u.hostname, u.port)
    try:
        return await c.request("POST", "/" + service, json.dumps(body),
                               {"Content-Type": "application/json", "Authorization": "Bearer " + bearer})
    finally:
        c.close()


async def accounts(backend, system_pin, n):
    a = await post(backend, "Auth/AuthTokens/TokenCreate",
                   {"TokenType": "SystemFrontEnd", "MasterPIN": system_pin, "User": "", "Password": "",
                    "EntityId": "", "CompanyId": ""})
    token = json.loads(a.body)["value"]
    names = [f"carga{i:02d}" for i in range(1, n + 1)]
    for name in names:
        await post(backend, "Services/ServiceLogin/LoginUserCreate",
                   {"LanguageCode": "sp", "User": name, "Password": PASSWORD, "FullName": name,
                    "Email": name + "@carga.test"}, token)
    return names


async def front_end_sign_in(base, user):
    s = kvrclient.Session(base, connections=1)
    try:
        await s.start()
        t = time.monotonic()
        await s.sign_in(user, PASSWORD)
        took = time.monotonic() - t
        if s.form in ("frmLogin", ""):
            raise RuntimeError("not signed in: " + user)
        return took
    finally:
        s.close()


async def token(backend, pin, user):
    t = time.monotonic()
    a = await post(backend, "Auth/AuthTokens/TokenCreate",
                   {"TokenType": "UserFrontEnd", "MasterPIN": pin, "User": user, "Password": PASSWORD,
                    "EntityId": "", "CompanyId": ""})
    if a.status != 200:
        raise RuntimeError(f"token {a.status}")
    return time.monotonic() - t


async def measure(name, one, users):
    single = statistics.median([await one(users[0]) for _ in range(5)])
    t = time.monotonic()
    await asyncio.gather(*(one(u) for u in users))
    wall = time.monotonic() - t
    print(f"{name}: one {single * 1000:.0f} ms; {len(users)} at once {wall * 1000:.0f} ms "
          f"= {wall / single:.1f} x one ({len(users) / wall:.0f} a second)")


async def main(base, backend, system_pin, user_pin, at_once="16"):
    names = await accounts(backend, system_pin, int(at_once))
    await measure(f"sign-ins of {len(names)} accounts through the front end",
                  lambda u: front_end_sign_in(base, u), names)
    await measure(f"sign-ins of one account {len(names)} times through the front end",
                  lambda u: front_end_sign_in(base, u), [names[0]] * len(names))
    await measure(f"the back end's token alone, {len(names)} accounts",
                  lambda u: token(backend, user_pin, u), names)


if __name__ == "__main__":
    asyncio.run(main(*sys.argv[1:6]))
