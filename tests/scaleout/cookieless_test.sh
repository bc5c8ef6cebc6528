#!/usr/bin/env bash
# 20 000 requests without a cookie against the system started as scripts/run
# starts it (a run folder of its own, a one-minute time-out for sessions that
# never sign in, this machine as a trusted proxy so that the requests can
# come from addresses of their own): signed-in users are answered
# throughout, and descriptors and memory come back once the sessions are
# swept. Minutes long: label load (scripts/test load).
set -euo pipefail
: "${KVR_SOURCE_DIR:?}"
unset KVR_STANDIN_DIR KVR_DEMO_USERS
export KVR_RUN_DIR KVR_STANDIN_PASSWORD_ITERATIONS=1000
KVR_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kvr_cookieless_XXXXXX")
KVR_STANDIN_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
export KVR_STANDIN_PORT KVR_FRONTEND_PORT=0
source "$KVR_SOURCE_DIR/scripts/lib/runfolder.sh"
cleanup() { run_stop; rm -rf "$KVR_RUN_DIR"; }
trap cleanup EXIT
run_prepare > "$KVR_RUN_DIR/prepare.out"
run_start_standin
run_ensure_server_ini
sed -i 's|^\[SarvikFrontEnd\][[:space:]]*$|&\nSessionTimeOut=1\nTrustedProxies=127.0.0.1|' "$KVR_RUN_DIR/server.ini"
/usr/bin/python3 - "$KVR_RUN_DIR/data/$KVR_DEMO_DATABASE.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.create_collation("KVR_CI", lambda a, b: (a.rstrip(" ").lower() > b.rstrip(" ").lower()) - (a.rstrip(" ").lower() < b.rstrip(" ").lower()))
db.executemany("INSERT OR IGNORE INTO certificates (Id, Company, Number, Type) VALUES (?, 'cmp0000001', ?, 'CSD')",
               [("ck%08d" % i, "30001000000400%06d" % i) for i in range(1, 41)])
db.commit()
PY
run_start_frontend
password=$(standin_print_passwords | sed -n 's/^  admin: //p')
/usr/bin/python3 "$KVR_SOURCE_DIR/tests/scaleout/cookieless.py" "$KVR_FRONTEND_URL" "$password" "$KVR_FRONTEND_PID" 1
