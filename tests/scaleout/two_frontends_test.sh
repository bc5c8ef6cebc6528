#!/usr/bin/env bash
# Two front ends behind HAProxy on one MariaDB database, all on loopback, as
# a site grows past one machine: the proxy sticks each session to the front
# end that made it (its cookie), each front end has its own IdStartPart so
# that the record ids of the two never collide, and the proxy is their
# TrustedProxies entry, so that the IP gate sees the client's address.
# Needs the test MariaDB server (KVR_TEST_MARIADB_*) and haproxy; programs
# from the environment (KVR_FRONTEND_PROGRAM, KVR_DEMO_DB_PROGRAM,
# KVR_STANDIN_PROGRAM).
set -euo pipefail
: "${KVR_SOURCE_DIR:?}"
: "${KVR_TEST_MARIADB_PORT:?the test MariaDB server is not running (scripts/test starts it)}"
command -v haproxy >/dev/null || { echo "FAIL: haproxy is not installed (scripts/setup installs it)" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }
umask 077
dir=$(mktemp -d "${TMPDIR:-/tmp}/kvr_scaleout_XXXXXX")
pids=()
suffix=$$$RANDOM
global=kvr_so_g$suffix
entity=kvr_so_e$suffix
export MYSQL_PWD=$KVR_TEST_MARIADB_PASSWORD
sql() { mariadb --no-defaults -h "$KVR_TEST_MARIADB_HOST" -P "$KVR_TEST_MARIADB_PORT" -u "$KVR_TEST_MARIADB_USER" -N -B "$@"; }
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  sql -e "DROP DATABASE IF EXISTS $global; DROP DATABASE IF EXISTS $entity" 2>/dev/null || true
  [ -n "${KVR_KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_http() {  # URL PID LOG: an asset answers (no session is made)
  for _ in $(seq 1 300); do
    curl -fsS -o /dev/null --max-time 2 "$1" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || { tail -n 20 "$3" >&2; fail "$3: the program ended"; }
    sleep 0.1
  done
  fail "$1 does not answer"
}

# One database for both: the demo's global and entity databases on MariaDB.
cat > "$dir/db.ini" <<EOF
[DatabaseConnection]
Provider=MYSQL
Server=$KVR_TEST_MARIADB_HOST
Port=$KVR_TEST_MARIADB_PORT
User=$KVR_TEST_MARIADB_USER
Password=$KVR_TEST_MARIADB_PASSWORD
[GlobalDatabase]
Database=$global
EOF
"$KVR_DEMO_DB_PROGRAM" --db-ini "$dir/db.ini" --entity-database "$entity" > "$dir/prepare.out"
sql "$entity" -e "INSERT INTO certificates (Id, Company, Number, Type) VALUES ('so00000001','cmp0000001','30001000000400000001','CSD')"

# The back end they share.
export KVR_STANDIN_DIR=$dir/standin KVR_DB_INI=$dir/db.ini KVR_STANDIN_PORT KVR_STANDIN_PASSWORD_ITERATIONS=1000
KVR_STANDIN_PORT=$(free_port)
unset KVR_DEMO_USERS
source "$KVR_SOURCE_DIR/scripts/lib/standin.sh"
standin_start "$KVR_STANDIN_PROGRAM"
pids+=("$(cat "$KVR_STANDIN_DIR/standin.pid")")

# Two front ends, each with its own id start part, trusting the proxy.
ports=()
for n in 1 2; do
  fe=$dir/fe$n
  mkdir -p "$fe/temp" "$fe/files"
  cp "$dir/db.ini" "$fe/db.ini"
  ports+=("$(free_port)")
  cat > "$fe/server.ini" <<EOF
[SarvikFrontEnd]
uri=/Sarvik/FrontEnd/
uriPort=${ports[$((n - 1))]}
BindAddress=127.0.0.1
IdStartPart=$((11 * n))
TrustedProxies=127.0.0.1
APIRestServer_uriFull=$KVR_BACKEND_URL
SystemMasterPIN=$(standin_value Security SystemMasterPIN)
UserMasterPIN=$(standin_value Security UserMasterPIN)
ShareAccessTokenKey=$(standin_value FrontEnd ShareAccessTokenKey)
DefaultLanguage=sp
[Path]
TempDir=$fe/temp/
CertificatesDir=$fe/files/
InBox=$fe/files/
GlobalFilesDir=$fe/files/
EntitiesFilesDir=$fe/files/
DeliveryFilesDir=$fe/files/
EOF
  "$KVR_FRONTEND_PROGRAM" --config-dir "$fe" > "$fe/out" 2>&1 &
  pids+=("$!")
  wait_http "http://127.0.0.1:${ports[$((n - 1))]}/Sarvik/FrontEnd/assets/kvr.js" "$!" "$fe/out"
done

# The proxy: round robin for new sessions, then its cookie keeps each on its front end.
proxy_port=$(free_port)
cat > "$dir/haproxy.cfg" <<EOF
global
  maxconn 2000
defaults
  mode http
  timeout connect 5s
  timeout client 60s
  timeout server 60s
  option forwardfor
frontend web
  bind 127.0.0.1:$proxy_port
  default_backend fronts
backend fronts
  balance roundrobin
  cookie KVRFE insert indirect nocache httponly
  server fe1 127.0.0.1:${ports[0]} cookie fe1
  server fe2 127.0.0.1:${ports[1]} cookie fe2
EOF
haproxy -f "$dir/haproxy.cfg" -db > "$dir/haproxy.out" 2>&1 &
pids+=("$!")
wait_http "http://127.0.0.1:$proxy_port/Sarvik/FrontEnd/assets/kvr.js" "$!" "$dir/haproxy.out"

password=$(standin_print_passwords | sed -n 's/^  admin: //p')
: > "$KVR_STANDIN_DIR/logs/security-ip-log.jsonl"
/usr/bin/python3 "$KVR_SOURCE_DIR/tests/scaleout/two_frontends.py" "http://127.0.0.1:$proxy_port/Sarvik/FrontEnd/" \
  "http://127.0.0.1:${ports[0]}/Sarvik/FrontEnd/" "$password" "$KVR_STANDIN_DIR/logs/security-ip-log.jsonl"

# The comments' ids: every one different, each front end's start part in its
# last two digits (the ids are base 35, without "w").
sql "$entity" -e "SELECT Id FROM comments" > "$dir/ids"
/usr/bin/python3 - "$dir/ids" <<'EOF'
import sys
digits = "0123456789abcdefghijklmnopqrstuvxyz"
ids = [l.strip() for l in open(sys.argv[1]) if l.strip()]
parts = set()
for i in ids:
    n = 0
    for c in i:
        n = n * 35 + digits.index(c)
    parts.add(n % 100)
if len(ids) != 12 or len(set(ids)) != len(ids):
    sys.exit(f"FAIL: {len(ids)} comment ids, {len(set(ids))} of them different")
if parts != {11, 22}:
    sys.exit(f"FAIL: the ids' start parts are {sorted(parts)}, not 11 and 22")
print(f"{len(ids)} ids, start parts {sorted(parts)}")
EOF
for n in 1 2; do
  if grep -E "Sanitizer|runtime error:" "$dir/fe$n/out"; then fail "front end $n reported an error"; fi
done
echo "OK"
