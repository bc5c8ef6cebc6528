#!/usr/bin/python3
"""SMTP stand-in: a test and demo peer for the front end's mail sender, not
part of the product. Listeners on loopback, by name in the config:

  plain       SMTP, AUTH PLAIN and LOGIN offered in the clear
  starttls    SMTP with STARTTLS; AUTH only after it
  tls         SMTP over an implicit TLS connection
  nostarttls  SMTP that offers no STARTTLS (AUTH offered in the clear)
  stall       greets, then never answers

At start it makes a CA and a server certificate (CertificateNames) with
openssl in <Folder>/tls/; clients trust <Folder>/tls/ca.pem. Each message is
written as <Folder>/outbox/<n>.eml, exactly as received; each session ends
with one JSON line in <Folder>/sessions.jsonl (listener, TLS, events in
order, AUTH mechanism and user, MAIL FROM, each RCPT, the .eml files). No
password is ever written. Once every listener listens, <PortFile> gets one
"name=port" line per listener.

  kvr_smtp_standin.py --config FILE

Config (INI): [Server] Address (127.0.0.1), Folder, PortFile,
CertificateNames (the server certificate's names, default
"DNS:localhost,IP:127.0.0.1"); [Listeners]
name=port (0: a free port); [Users] user=password (AUTH; 535 otherwise).
"""
import argparse
import asyncio
import configparser
import itertools
import json
import os
import signal
import ssl
import subprocess
import sys
import time
import warnings

from aiosmtpd.smtp import SMTP, AuthResult

# The library warns about its own use of a deprecated field on every AUTH.
warnings.filterwarnings("ignore", message="Session.login_data is deprecated")

LISTENER_KINDS = ("plain", "starttls", "tls", "nostarttls", "stall")


def make_certificates(folder, names):
    tls = os.path.join(folder, "tls")
    os.makedirs(tls, mode=0o700, exist_ok=True)
    ca_key, ca_pem = os.path.join(tls, "ca.key"), os.path.join(tls, "ca.pem")
    key, csr, pem = (os.path.join(tls, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(tls, "server.ext")
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=" + names + "\n")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda *args: subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
    old = os.umask(0o077)
    try:
        run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca_pem, "-days", "30",
            "-subj", "/CN=Sarvik SMTP stand-in CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
        run("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
        run("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
            "-out", pem, "-days", "30", "-extfile", ext)
    finally:
        os.umask(old)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(pem, key)
    return context


class SessionLog:
    def __init__(self, folder):
        self.path = os.path.join(folder, "sessions.jsonl")
        self.outbox = os.path.join(folder, "outbox")
        os.makedirs(self.outbox, exist_ok=True)
        self.counter = itertools.count(1)

    def write(self, record):
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")

    def save_message(self, content):
        name = "%d-%06d.eml" % (int(time.time()), next(self.counter))
        tmp = os.path.join(self.outbox, name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(content)
        os.replace(tmp, os.path.join(self.outbox, name))
        return name


class StandinSMTP(SMTP):
    """One connection; keeps its record across STARTTLS."""

    def __init__(self, handler, listener, log, **kwargs):
        super().__init__(handler, **kwargs)
        self.record = {"listener": listener, "peer": "", "tls": listener == "tls", "events": [],
                       "auth": "", "auth_user": "", "auth_ok": False, "mail_from": None,
                       "rcpt": [], "messages": []}
        self.log = log
        self.logged = False

    def connection_made(self, transport):
        if not self.record["peer"]:
            peer = transport.get_extra_info("peername")
            self.record["peer"] = "%s:%s" % (peer[0], peer[1]) if peer else ""
            if self.record["tls"]:
                self.record["events"].append("tls")
        super().connection_made(transport)

    def write_record(self):
        if not self.logged:
            self.logged = True
            self.log.write(self.record)

    def connection_lost(self, error):
        self.write_record()
        super().connection_lost(error)


class Handler:
    def __init__(self, log):
        self.log = log

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        server.record["events"].append("ehlo")
        session.host_name = hostname  # a hook of this form must keep it itself
        return responses

    def handle_STARTTLS(self, server, session, envelope):
        server.record["tls"] = True
        server.record["events"].append("starttls")
        return True

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        server.record["events"].append("mail")
        server.record["mail_from"] = address
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        server.record["events"].append("rcpt")
        server.record["rcpt"].append(address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        content = envelope.original_content or envelope.content
        if isinstance(content, str):
            content = content.encode("utf-8", "surrogateescape")
        server.record["events"].append("data")
        server.record["messages"].append(self.log.save_message(content))
        return "250 Message accepted"

    async def handle_QUIT(self, server, session, envelope):
        server.record["events"].append("quit")
        server.write_record()
        return "221 Bye"


def authenticator_for(users):
    def authenticate(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode("utf-8", "replace") if auth_data.login else ""
        password = auth_data.password.decode("utf-8", "replace") if auth_data.password else ""
        ok = login in users and users[login] == password
        server.record["events"].append("auth")
        server.record.update(auth=mechanism, auth_user=login, auth_ok=ok)
        return AuthResult(success=ok, handled=False)
    return authenticate


async def stall_session(reader, writer, log):
    peer = writer.get_extra_info("peername")
    record = {"listener": "stall", "peer": "%s:%s" % (peer[0], peer[1]) if peer else "",
              "tls": False, "events": ["greeting"], "auth": "", "auth_user": "", "auth_ok": False,
              "mail_from": None, "rcpt": [], "messages": []}
    writer.write(b"220 localhost ESMTP stand-in (stalls)\r\n")
    try:
        await writer.drain()
        while await reader.read(4096):
            pass
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        log.write(record)
        writer.close()


async def serve(config):
    server_cfg = config["Server"] if config.has_section("Server") else {}
    address = server_cfg.get("Address", "127.0.0.1")
    folder = server_cfg.get("Folder")
    port_file = server_cfg.get("PortFile", "")
    if not folder:
        raise SystemExit("kvr_smtp_standin: [Server] Folder is missing")
    os.makedirs(folder, exist_ok=True)
    listeners = dict(config["Listeners"]) if config.has_section("Listeners") else {}
    for name in listeners:
        if name not in LISTENER_KINDS:
            raise SystemExit("kvr_smtp_standin: unknown listener %r" % name)
    users = dict(config["Users"]) if config.has_section("Users") else {}
    log = SessionLog(folder)
    context = None
    if any(n in listeners for n in ("starttls", "tls")):
        context = make_certificates(folder, server_cfg.get("CertificateNames", "DNS:localhost,IP:127.0.0.1"))
    loop = asyncio.get_running_loop()
    handler = Handler(log)
    servers, ports = [], {}
    for name, port in listeners.items():
        if name == "stall":
            srv = await asyncio.start_server(lambda r, w: stall_session(r, w, log), address, int(port))
        else:
            options = dict(hostname="localhost", ident="Sarvik SMTP stand-in", enable_SMTPUTF8=True,
                           authenticator=authenticator_for(users), auth_require_tls=(name == "starttls"),
                           data_size_limit=33554432)
            if name == "starttls":
                options["tls_context"] = context

            def factory(name=name, options=options):
                return StandinSMTP(handler, name, log, **options)

            srv = await loop.create_server(factory, address, int(port),
                                           ssl=context if name == "tls" else None)
        servers.append(srv)
        ports[name] = srv.sockets[0].getsockname()[1]
    if port_file:
        tmp = port_file + ".tmp"
        with open(tmp, "w") as f:
            for name, port in ports.items():
                f.write("%s=%d\n" % (name, port))
        os.replace(tmp, port_file)
    print("kvr_smtp_standin: " + ", ".join("%s on %s:%d" % (n, address, p) for n, p in ports.items()),
          flush=True)
    stop = loop.create_future()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, lambda: stop.done() or stop.set_result(None))
    await stop
    for srv in servers:
        srv.close()


def main():
    parser = argparse.ArgumentParser(description="SMTP stand-in (test and demo peer)")
    parser.add_argument("--config", required=True)
    args = parser.parse_args()
    config = configparser.ConfigParser(interpolation=None)
    config.optionxform = str  # user names keep their letter case
    if not config.read(args.config, encoding="utf-8"):
        raise SystemExit("kvr_smtp_standin: cannot read " + args.config)
    asyncio.run(serve(config))


if __name__ == "__main__":
    sys.exit(main())
