#!/usr/bin/env bash
# The run folder of the embedded default: SQLite data, db.ini, server.ini and
# the back-end stand-in's folder, made at the first start and reused after.
# Source it for the functions (scripts/run and the start-up test use them).
# Settings: KVR_RUN_DIR (default var/), KVR_FRONTEND_PORT (8888, written into
# server.ini at its first writing), KVR_STANDIN_PORT (see standin.sh),
# KVR_SMTP_PORT (8825, the SMTP stand-in's port at its first start), and the
# programs KVR_FRONTEND_PROGRAM, KVR_DEMO_DB_PROGRAM, KVR_STANDIN_PROGRAM,
# KVR_PROCESS_STANDIN_PROGRAM (default: the release build).

_run_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KVR_RUN_DIR=${KVR_RUN_DIR:-$_run_root/var}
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
  if [ ! -f "$KVR_DB_INI" ]; then
    printf '[DatabaseConnection]\nProvider=SQLLITE\nServer=%s\n[GlobalDatabase]\nDatabase=%s\n' \
      "$KVR_RUN_DIR/data" "$KVR_GLOBAL_DATABASE" > "$KVR_DB_INI.tmp"
    mv "$KVR_DB_INI.tmp" "$KVR_DB_INI"
  fi
  standin_ensure_config
  "$KVR_DEMO_DB_PROGRAM" --db-ini "$KVR_DB_INI" --entity-database "$KVR_DEMO_DATABASE"
  run_prepare_smtp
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
    return 0
  fi
  (
    umask 077
    {
      echo "[SarvikFrontEnd]"
      echo "uri=/Sarvik/FrontEnd/"
      echo "uriPort=${KVR_FRONTEND_PORT:-8888}"
      echo "; The demo answers this machine only; see the README to open it to a network."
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
  local out=$KVR_RUN_DIR/frontend.out url=""
  : > "$out"
  "$KVR_FRONTEND_PROGRAM" --config-dir "$KVR_RUN_DIR" >>"$out" 2>&1 &
  KVR_FRONTEND_PID=$!
  export KVR_FRONTEND_PID
  for _ in $(seq 1 600); do
    if [ -z "$url" ]; then
      url=$(sed -n 's|^SarvikFrontEnd: \(http://localhost:[0-9]*/.*\)$|\1|p' "$out" | head -n 1)
      url=${url/localhost/127.0.0.1}
    fi
    if [ -n "$url" ] && curl -fsS -o /dev/null --max-time 5 "$url"; then
      export KVR_FRONTEND_URL=$url
      return 0
    fi
    kill -0 "$KVR_FRONTEND_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the front end did not start; see $out:" >&2
  tail -n 20 "$out" >&2
  return 1
}

run_stop() {
  if [ -n "${KVR_FRONTEND_PID:-}" ]; then
    kill "$KVR_FRONTEND_PID" 2>/dev/null || true
    wait "$KVR_FRONTEND_PID" 2>/dev/null || true
    KVR_FRONTEND_PID=""
  fi
  smtp_standin_stop "$KVR_SMTP_DIR"
  process_standin_stop "$KVR_PROCESS_DIR"
  local pid_file=$KVR_STANDIN_DIR/standin.pid pid=""
  [ -f "$pid_file" ] && pid=$(cat "$pid_file")
  standin_stop
  # Gone before the caller goes on, so that its port is free again.
  if [ -n "$pid" ]; then
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
}
