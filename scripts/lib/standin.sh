#!/usr/bin/env bash
# The back-end stand-in's config, start and stop. The config is made once per
# machine: random master PINs, token key, share-token key and demo passwords,
# kept only in that file (mode 600). Source it for the functions, or run it:
#   scripts/lib/standin.sh config            write the config when missing; print its path
#   scripts/lib/standin.sh passwords         print the demo users' passwords
#   scripts/lib/standin.sh get SECTION KEY   print one setting
#   scripts/lib/standin.sh start|stop        run the built stand-in in the background
# Settings read at the first set-up: KVR_STANDIN_DIR (default var/standin),
# KVR_DB_INI (var/db.ini: the front end's db.ini, so that the stand-in reads
# the same databases), KVR_STANDIN_PORT (8890), KVR_DEMO_USERS (the seed's
# accounts "admin usuario super"), KVR_STANDIN_PASSWORD_ITERATIONS (the
# password hash's rounds; cheaper ones for load runs only, see bench/).

_standin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KVR_STANDIN_DIR=${KVR_STANDIN_DIR:-$_standin_root/var/standin}

standin_config_file() { echo "$KVR_STANDIN_DIR/backend.ini"; }

# N random letters and digits.
standin_random() {
  local n=$1 s=""
  while [ ${#s} -lt "$n" ]; do
    s+=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
  done
  echo "${s:0:$n}"
}

standin_ensure_config() {
  local file db_ini port
  file=$(standin_config_file)
  [ -f "$file" ] && return 0
  db_ini=${KVR_DB_INI:-$_standin_root/var/db.ini}
  port=${KVR_STANDIN_PORT:-8890}
  mkdir -p "$KVR_STANDIN_DIR"
  (
    umask 077
    {
      echo "; Back-end stand-in (test and demo peer). Made once on $(date -u +%F); keep it private."
      echo "[Server]"
      echo "Address=127.0.0.1"
      echo "Port=$port"
      echo "PortFile=$KVR_STANDIN_DIR/port"
      echo "[Security]"
      echo "SystemMasterPIN=$(standin_random 28)"
      echo "UserMasterPIN=$(standin_random 27)"
      echo "TokenKey=$(standin_random 48)"
      echo "SystemTokenSeconds=3600"
      echo "UserTokenSeconds=43200"
      if [ -n "${KVR_STANDIN_PASSWORD_ITERATIONS:-}" ]; then
        echo "; Cheaper password hashes: for load runs only, never for real accounts."
        echo "PasswordIterations=$KVR_STANDIN_PASSWORD_ITERATIONS"
      fi
      echo "[Paths]"
      echo "DbIni=$db_ini"
      echo "StoreFile=$KVR_STANDIN_DIR/credentials.sqlite"
      echo "LogDir=$KVR_STANDIN_DIR/logs"
      echo "OutboxDir=$KVR_STANDIN_DIR/outbox"
      echo "[Mail]"
      echo "From=sarvik-standin@localhost"
      echo "[IPCheck]"
      echo "Block="
      echo "Delay="
      echo "; First passwords of the demo accounts (users.User_Account)."
      echo "[DemoUsers]"
      local user
      for user in ${KVR_DEMO_USERS:-admin usuario super}; do echo "$user=$(standin_random 16)"; done
      echo "; The front end's own secret of server.ini, made here with the rest."
      echo "[FrontEnd]"
      echo "ShareAccessTokenKey=$(standin_random 22)"
    } > "$file.tmp"
    mv "$file.tmp" "$file"
  )
}

# standin_value SECTION KEY: one setting of the config.
standin_value() {
  awk -v section="$1" -v key="$2" '
    /^[[:space:]]*[;#]/ { next }
    /^[[:space:]]*\[/ { gsub(/[][[:space:]]/, ""); current = $0; next }
    current == section {
      i = index($0, "="); if (i == 0) next
      k = substr($0, 1, i - 1); gsub(/^[[:space:]]+|[[:space:]]+$/, "", k)
      if (tolower(k) == tolower(key)) { v = substr($0, i + 1); gsub(/^[[:space:]]+|[[:space:]]+$/, "", v); print v; exit }
    }' "$(standin_config_file)"
}

standin_print_passwords() {
  echo "Demo users of the back-end stand-in (account: password):"
  awk '/^[[:space:]]*\[/ { s = $0; next } s ~ /DemoUsers/ && index($0, "=") > 1 {
         i = index($0, "="); print "  " substr($0, 1, i - 1) ": " substr($0, i + 1) }' "$(standin_config_file)"
}

# standin_start PROGRAM: starts it in the background, waits until it listens,
# exports KVR_BACKEND_URL.
standin_start() {
  local program=$1 port_file pid
  standin_ensure_config
  port_file=$(standin_value Server PortFile)
  rm -f "$port_file"
  "$program" --config "$(standin_config_file)" >>"$KVR_STANDIN_DIR/standin.out" 2>&1 &
  pid=$!
  echo "$pid" > "$KVR_STANDIN_DIR/standin.pid"
  for _ in $(seq 1 200); do
    if [ -s "$port_file" ]; then
      export KVR_BACKEND_URL="http://127.0.0.1:$(cat "$port_file")"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the back-end stand-in did not start; see $KVR_STANDIN_DIR/standin.out" >&2
  return 1
}

standin_stop() {
  local pid_file="$KVR_STANDIN_DIR/standin.pid"
  [ -f "$pid_file" ] || return 0
  kill "$(cat "$pid_file")" 2>/dev/null || true
  rm -f "$pid_file"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    config) standin_ensure_config; standin_config_file ;;
    passwords) standin_ensure_config; standin_print_passwords ;;
    get) standin_ensure_config; standin_value "$2" "$3" ;;
    start) standin_start "${2:-$_standin_root/build/release/standins/kvr_backend_standin}"; echo "$KVR_BACKEND_URL" ;;
    stop) standin_stop ;;
    *) echo "usage: $0 config|passwords|get SECTION KEY|start [PROGRAM]|stop" >&2; exit 2 ;;
  esac
fi
