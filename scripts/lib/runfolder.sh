#!/usr/bin/env bash
# The run folder of the embedded default: SQLite data, db.ini, server.ini and
# the back-end stand-in's folder, made at the first start and reused after.
# Source it for the functions (scripts/run and the start-up test use them).
# Settings: KVR_DB (sqlite, or mariadb: the databases on a MariaDB server,
# see run_prepare_mariadb), KVR_FRONTENDS (1; 2 or more: that many front
# ends on MariaDB behind HAProxy, see run_start_frontends), KVR_RUN_DIR
# (default var/, var-mariadb/ for KVR_DB=mariadb), KVR_FRONTEND_PORT (8888,
# written into server.ini at its first writing; the proxy's port when there
# are several front ends, front end n on the port + 10 + n), KVR_STANDIN_PORT (see standin.sh),
# KVR_SMTP_PORT (8825, the SMTP stand-in's port at its first start), and the
# programs KVR_FRONTEND_PROGRAM, KVR_DEMO_DB_PROGRAM, KVR_STANDIN_PROGRAM,
# KVR_PROCESS_STANDIN_PROGRAM (default: the release build).

_run_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KVR_FRONTENDS=${KVR_FRONTENDS:-1}
if ! [[ $KVR_FRONTENDS =~ ^[1-9]$ ]]; then
  echo "run: KVR_FRONTENDS takes 1 to 9 front ends, not \"$KVR_FRONTENDS\"" >&2
  return 1
fi
# Several front ends share one database server: MariaDB.
if [ "$KVR_FRONTENDS" -gt 1 ]; then KVR_DB=mariadb; fi
KVR_DB=${KVR_DB:-sqlite}
case "$KVR_DB" in
  sqlite) KVR_RUN_DIR=${KVR_RUN_DIR:-$_run_root/var} ;;
  mariadb) KVR_RUN_DIR=${KVR_RUN_DIR:-$_run_root/var-mariadb} ;;
  *) echo "run: KVR_DB is sqlite or mariadb, not \"$KVR_DB\"" >&2; return 1 ;;
esac
KVR_FRONTEND_PROGRAM=${KVR_FRONTEND_PROGRAM:-$_run_root/build/release/program/SarvikFrontEnd}
KVR_DEMO_DB_PROGRAM=${KVR_DEMO_DB_PROGRAM:-$_run_root/build/release/standins/kvr_demo_databases}
KVR_STANDIN_PROGRAM=${KVR_STANDIN_PROGRAM:-$_run_root/build/release/standins/kvr_backend_standin}
# The stand-in lives in the run folder and reads the front end's db.ini.
export KVR_STANDIN_DIR=${KVR_STANDIN_DIR:-$KVR_RUN_DIR/standin}
export KVR_DB_INI=$KVR_RUN_DIR/db.ini
# Names of the demo databases (files <name>.db in the data folder).
KVR_GLOBAL_DATABASE=sarvik_global
KVR_DEMO_DATABASE=sarvik_demo
# shellcheck source=standin.sh
source "$_run_root/scripts/lib/standin.sh"
# shellcheck source=smtp.sh
source "$_run_root/scripts/lib/smtp.sh"
KVR_SMTP_DIR=$KVR_RUN_DIR/smtp
# shellcheck source=processstandin.sh
source "$_run_root/scripts/lib/processstandin.sh"
# shellcheck source=mariadb.sh
source "$_run_root/scripts/lib/mariadb.sh"
KVR_PROCESS_DIR=$KVR_RUN_DIR/process

# Folders, db.ini, the stand-in's config; then the databases: created and
# seeded the first time, brought up to the schema files every time. Nothing
# of the run folder is for other users: databases, settings and logs are
# mode 600 and folders 700 (also those of a folder made before).
run_prepare() {
  local d
  umask 077
  for d in data temp certificates inbox files/global files/entities files/delivery; do
    mkdir -p "$KVR_RUN_DIR/$d"
  done
  chmod -R go-rwx "$KVR_RUN_DIR"
  if [ "$KVR_DB" = mariadb ]; then
    run_prepare_mariadb
  else
    if [ ! -f "$KVR_DB_INI" ]; then
      printf '[DatabaseConnection]\nProvider=SQLLITE\nServer=%s\n[GlobalDatabase]\nDatabase=%s\n' \
        "$KVR_RUN_DIR/data" "$KVR_GLOBAL_DATABASE" > "$KVR_DB_INI.tmp"
      mv "$KVR_DB_INI.tmp" "$KVR_DB_INI"
    fi
    "$KVR_DEMO_DB_PROGRAM" --db-ini "$KVR_DB_INI" --entity-database "$KVR_DEMO_DATABASE"
  fi
  standin_ensure_config
  run_prepare_smtp
}

# The databases on MariaDB, through scripts/provision-mariadb with the demo
# data: on the server the settings name (KVR_MARIADB_HOST and the other
# KVR_MARIADB_* settings of scripts/provision-mariadb), or else on a private
# server of the run folder (mariadb/: its data, socket, port and a random
# root password in root.cnf; made at the first start, started and stopped
# with the run).
run_prepare_mariadb() {
  if [ -n "${KVR_MARIADB_HOST:-}" ]; then
    KVR_GLOBAL_DATABASE=$KVR_GLOBAL_DATABASE KVR_ENTITY_DATABASE=$KVR_DEMO_DATABASE \
      "$_run_root/scripts/provision-mariadb" --demo "$KVR_DB_INI"
    return
  fi
  # A front end holds a connection per request at work, not per session
  # (its pool keeps a few open between requests): ample room for two front
  # ends and the stand-ins.
  MARIADB_MAX_CONNECTIONS=${KVR_MARIADB_MAX_CONNECTIONS:-2500} \
    mariadb_server_start "$KVR_RUN_DIR/mariadb" 1 "${KVR_MARIADB_PORT:-}"
  KVR_RUN_MARIADB=$KVR_RUN_DIR/mariadb
  KVR_MARIADB_HOST=127.0.0.1 KVR_MARIADB_PORT=$MARIADB_SERVER_PORT KVR_MARIADB_SOCKET=$MARIADB_SERVER_SOCKET \
    KVR_MARIADB_ADMIN_CNF=$KVR_RUN_DIR/mariadb/root.cnf \
    KVR_GLOBAL_DATABASE=$KVR_GLOBAL_DATABASE KVR_ENTITY_DATABASE=$KVR_DEMO_DATABASE \
    "$_run_root/scripts/provision-mariadb" --demo "$KVR_DB_INI"
}

# The SMTP stand-in's folder, made once: a plain listener, and its address as
# the [EMail] section of the demo's global parameters, so that the tools
# form's mail test sends to it (messages land in smtp/outbox/).
run_prepare_smtp() {
  [ -f "$KVR_SMTP_DIR/smtp.ini" ] && return 0
  local port=${KVR_SMTP_PORT:-8825}
  mkdir -p "$KVR_SMTP_DIR"
  printf '[EMail]\nHost=127.0.0.1\nPort=%s\nUseTLS=STD\nConnectTimeout=1000\nFrom_Name=Sarvik Demo\nFrom_EMail=sarvik-demo@localhost\n' \
    "$port" > "$KVR_SMTP_DIR/email-parameters.ini"
  "$KVR_DEMO_DB_PROGRAM" --db-ini "$KVR_DB_INI" --entity-database "$KVR_DEMO_DATABASE" \
    --merge-global-config "$KVR_SMTP_DIR/email-parameters.ini"
  smtp_standin_write_config "$KVR_SMTP_DIR" "plain=$port"
}

run_start_smtp() { smtp_standin_start "$KVR_SMTP_DIR"; }

# server.ini at its first writing: the stand-in's address and the secrets the
# stand-in shares with the front end. Call after run_start_standin.
run_ensure_server_ini() {
  local file=$KVR_RUN_DIR/server.ini r=$KVR_RUN_DIR
  if [ -f "$file" ]; then
    # A folder made before the demo kept to loopback: it does from now on.
    if ! grep -qi '^[[:space:]]*BindAddress[[:space:]]*=' "$file"; then
      sed -i 's|^\[SarvikFrontEnd\][[:space:]]*$|&\nBindAddress=127.0.0.1|' "$file"
    fi
    # A folder made before the closing's cash drawer gets the demo's password.
    if ! grep -qi '^[[:space:]]*\[DailyOperationReview\]' "$file"; then
      printf '[DailyOperationReview]\nCashDrawerPassword=cajon-demo\n' >> "$file"
    fi
    return 0
  fi
  (
    umask 077
    {
      echo "[SarvikFrontEnd]"
      echo "uri=/Sarvik/FrontEnd/"
      echo "uriPort=${KVR_FRONTEND_PORT:-8888}"
      echo "; The demo answers this machine only; see docs/running.md to open it to a network."
      echo "BindAddress=127.0.0.1"
      echo "APIRestServer_uriFull=$KVR_BACKEND_URL"
      echo "SystemMasterPIN=$(standin_value Security SystemMasterPIN)"
      echo "UserMasterPIN=$(standin_value Security UserMasterPIN)"
      echo "ShareAccessTokenKey=$(standin_value FrontEnd ShareAccessTokenKey)"
      echo "DefaultLanguage=sp"
      echo "[Path]"
      echo "TempDir=$r/temp/"
      echo "CertificatesDir=$r/certificates/"
      echo "InBox=$r/inbox/"
      echo "GlobalFilesDir=$r/files/global/"
      echo "EntitiesFilesDir=$r/files/entities/"
      echo "DeliveryFilesDir=$r/files/delivery/"
      echo "[DailyOperationReview]"
      echo "; The demo's cash drawer (the daily closing's \"Abrir Cajón\")."
      echo "CashDrawerPassword=cajon-demo"
    } > "$file.tmp"
    mv "$file.tmp" "$file"
  )
}

run_start_standin() { standin_start "$KVR_STANDIN_PROGRAM"; }

# The process server's stand-in on the run folder's databases: it runs the
# queued reports and answers every other job.
run_start_process_standin() { process_standin_start "$KVR_PROCESS_DIR" "$KVR_DB_INI"; }

# Starts the front end in the background on the run folder's server.ini and
# waits until its start page answers; exports KVR_FRONTEND_URL and
# KVR_FRONTEND_PID.
run_start_frontend() {
  _run_start_one "$KVR_RUN_DIR" || return 1
  KVR_FRONTEND_PID=$_run_pid KVR_FRONTEND_URL=$_run_url
  export KVR_FRONTEND_PID KVR_FRONTEND_URL
}

# One front end on the server.ini of DIR, its output in DIR/frontend.out;
# sets _run_pid and _run_url once its start page answers.
_run_start_one() {
  local dir=$1 out=$1/frontend.out url=""
  : > "$out"
  "$KVR_FRONTEND_PROGRAM" --config-dir "$dir" >>"$out" 2>&1 &
  _run_pid=$!
  for _ in $(seq 1 600); do
    if [ -z "$url" ]; then
      url=$(sed -n 's|^SarvikFrontEnd: \(http://localhost:[0-9]*/.*\)$|\1|p' "$out" | head -n 1)
      url=${url/localhost/127.0.0.1}
    fi
    if [ -n "$url" ] && curl -fsS -o /dev/null --max-time 5 "$url"; then
      _run_url=$url
      return 0
    fi
    kill -0 "$_run_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the front end did not start; see $out:" >&2
  tail -n 20 "$out" >&2
  return 1
}

# KVR_FRONTENDS front ends behind HAProxy on loopback, as a site past one
# machine runs them (docs/scaling-out.md): front end n in frontend<n>/ with
# the run folder's server.ini and db.ini, its own port (the proxy's + 10 + n,
# or a free one when that is taken),
# IdStartPart 11 * n (the record ids of the front ends never collide), its
# own temp/ and the proxy as its TrustedProxies; the proxy on the port of
# server.ini keeps each session on the front end that made it by its cookie
# "KVRFE" and appends the client's address (X-Forwarded-For); it takes
# KVR_PROXY_MAXCONN connections at once (4000). Exports
# KVR_FRONTEND_URL and KVR_FRONTEND_PID (the proxy's) and KVR_FRONTEND_PIDS;
# each start writes the front ends' files and the proxy's anew.
run_start_frontends() {
  command -v haproxy >/dev/null || { echo "run: haproxy is missing (scripts/setup installs it)" >&2; return 1; }
  local base=$KVR_RUN_DIR/server.ini proxy_port n dir servers="" port
  proxy_port=$(sed -n 's/^[[:space:]]*uriPort[[:space:]]*=[[:space:]]*\([0-9]*\).*/\1/p' "$base" | head -n 1)
  KVR_FRONTEND_PIDS=""
  for n in $(seq 1 "$KVR_FRONTENDS"); do
    dir=$KVR_RUN_DIR/frontend$n
    mkdir -p "$dir/temp"
    cp "$KVR_DB_INI" "$dir/db.ini"
    # Only the proxy is reached from outside: a taken port gives way to a free one.
    port=$(/usr/bin/python3 -c 'import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    s.close(); s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])' "$((proxy_port + 10 + n))")
    grep -viE '^[[:space:]]*(uriPort|IdStartPart|TrustedProxies|TempDir)[[:space:]]*=' "$base" |
      sed "s|^\[SarvikFrontEnd\][[:space:]]*$|&\nuriPort=$port\nIdStartPart=$((11 * n))\nTrustedProxies=127.0.0.1|; s|^\[Path\][[:space:]]*$|&\nTempDir=$dir/temp/|" \
      > "$dir/server.ini.tmp"
    mv "$dir/server.ini.tmp" "$dir/server.ini"
    _run_start_one "$dir" || return 1
    KVR_FRONTEND_PIDS+="$_run_pid "
    servers+="  server fe$n 127.0.0.1:$port cookie fe$n"$'\n'
  done
  {
    echo "# Made by scripts/run at each start with KVR_FRONTENDS=$KVR_FRONTENDS."
    # A proxy of more connections than its descriptors allow twice (the
    # connections to the front ends are shared between the users' requests)
    # starts all the same.
    printf 'global\n  maxconn %s\n  no strict-limits\ndefaults\n  mode http\n  timeout connect 5s\n  timeout client 120s\n  timeout server 120s\n  option forwardfor\n' "${KVR_PROXY_MAXCONN:-4000}"
    printf 'frontend web\n  bind 127.0.0.1:%s\n  default_backend fronts\n' "$proxy_port"
    printf 'backend fronts\n  balance roundrobin\n  cookie KVRFE insert indirect nocache httponly\n%s' "$servers"
  } > "$KVR_RUN_DIR/haproxy.cfg"
  haproxy -f "$KVR_RUN_DIR/haproxy.cfg" -db > "$KVR_RUN_DIR/haproxy.out" 2>&1 &
  KVR_FRONTEND_PID=$!
  KVR_FRONTEND_URL=http://127.0.0.1:$proxy_port/Sarvik/FrontEnd/
  export KVR_FRONTEND_PID KVR_FRONTEND_URL KVR_FRONTEND_PIDS
  for _ in $(seq 1 100); do
    curl -fsS -o /dev/null --max-time 2 "${KVR_FRONTEND_URL}assets/kvr.js" 2>/dev/null && return 0
    kill -0 "$KVR_FRONTEND_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "run: HAProxy did not start; see $KVR_RUN_DIR/haproxy.out:" >&2
  tail -n 20 "$KVR_RUN_DIR/haproxy.out" >&2
  return 1
}

run_stop() {
  local p
  for p in ${KVR_FRONTEND_PID:-} ${KVR_FRONTEND_PIDS:-}; do kill "$p" 2>/dev/null || true; done
  for p in ${KVR_FRONTEND_PID:-} ${KVR_FRONTEND_PIDS:-}; do wait "$p" 2>/dev/null || true; done
  KVR_FRONTEND_PID="" KVR_FRONTEND_PIDS=""
  smtp_standin_stop "$KVR_SMTP_DIR"
  process_standin_stop "$KVR_PROCESS_DIR"
  local pid_file=$KVR_STANDIN_DIR/standin.pid pid=""
  [ -f "$pid_file" ] && pid=$(cat "$pid_file")
  standin_stop
  # Gone before the caller goes on, so that its port is free again.
  if [ -n "$pid" ]; then
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  if [ -n "${KVR_RUN_MARIADB:-}" ]; then
    mariadb_server_stop "$KVR_RUN_MARIADB"
    KVR_RUN_MARIADB=""
  fi
}
