#!/usr/bin/env bash
# A MariaDB server of one folder, never the system service: its own data
# folder (made at its first start), a loopback port and a socket in the
# folder. The test services start a fresh one per test run; scripts/run keeps
# one in its run folder across starts. Source it for the functions.
#   mariadb_server_start DIR [LOWER_CASE [PORT]]   start (or make and start) it;
#       LOWER_CASE is lower_case_table_names (1: the system's statements spell
#       some tables in two cases); PORT 0 or empty: a free one, kept in DIR/port.
#       Exports MARIADB_SERVER_PID, MARIADB_SERVER_PORT, MARIADB_SERVER_SOCKET.
#       MARIADB_MAX_CONNECTIONS (400): connections at once; every signed-in
#       session of a front end holds one. MARIADB_EXTRA_OPTIONS: more options
#       of the server (the tests' own server trades durability for speed).
#   mariadb_server_stop DIR
#   mariadb_root DIR ARGS...   the mariadb client as the server's root, over its
#       socket (its password, random, is in DIR/root.cnf, mode 600)

mariadb_server_start() {
  local base=$1 lower=${2:-1} port=${3:-}
  if [ -z "$(_mariadb_daemon)" ]; then
    echo "mariadb: mariadbd not found (install mariadb-server; scripts/setup does)" >&2
    return 1
  fi
  mkdir -p "$base/tmp"
  chmod 700 "$base"
  if [ ! -f "$base/root.cnf" ]; then
    # Made here: its root gets a random password before the server listens
    # on any port (the first start serves only its socket).
    # Made again once when the first making fails (a machine short of
    # memory or descriptors at that moment); its log is shown if both fail.
    local try
    for try in 1 2; do
      rm -rf "$base/data"
      mkdir -p "$base/data"
      mariadb-install-db --no-defaults --datadir="$base/data" --tmpdir="$base/tmp" $(_mariadb_user) \
        --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names="$lower" \
        >"$base/install.log" 2>&1 && break
      if [ "$try" = 2 ]; then
        echo "mariadb: mariadb-install-db failed twice; its log ($base/install.log) ends:" >&2
        tail -n 15 "$base/install.log" >&2
        return 1
      fi
      sleep 1
    done
    _mariadb_run "$base" "$lower" --skip-networking || return 1
    local password
    password=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | head -c 24)
    mariadb --no-defaults --socket="$base/mariadb.sock" -uroot -e \
      "ALTER USER 'root'@'localhost' IDENTIFIED BY '$password'" || {
      echo "mariadb: the new server's root password could not be set, see $base/error.log" >&2
      return 1
    }
    (umask 077; printf '[client]\nuser=root\npassword=%s\nsocket=%s\n' "$password" "$base/mariadb.sock" > "$base/root.cnf")
    mariadb_server_stop "$base"
  fi
  if [ -z "$port" ] || [ "$port" = 0 ]; then
    port=$(cat "$base/port" 2>/dev/null || true)
    if [ -z "$port" ]; then
      port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
    fi
  fi
  echo "$port" > "$base/port"
  _mariadb_run "$base" "$lower" --port="$port" --bind-address=127.0.0.1 || return 1
  export MARIADB_SERVER_PID MARIADB_SERVER_PORT=$port MARIADB_SERVER_SOCKET=$base/mariadb.sock
}

_mariadb_daemon() { command -v mariadbd || ls /usr/sbin/mariadbd 2>/dev/null || true; }
_mariadb_user() { [ "$(id -u)" -eq 0 ] && echo --user=root; }

# Starts the daemon with the folder's settings and ARGS, waits for its socket.
_mariadb_run() {
  local base=$1 lower=$2
  shift 2
  "$(_mariadb_daemon)" --no-defaults --datadir="$base/data" --socket="$base/mariadb.sock" \
    --pid-file="$base/mariadb.pid" --tmpdir="$base/tmp" --skip-log-bin --innodb-buffer-pool-size=64M \
    --max-connections="${MARIADB_MAX_CONNECTIONS:-400}" --lower-case-table-names="$lower" --log-error="$base/error.log" \
    ${MARIADB_EXTRA_OPTIONS:-} $(_mariadb_user) "$@" >/dev/null 2>&1 &
  MARIADB_SERVER_PID=$!
  local i
  for i in $(seq 1 120); do
    if mariadb --no-defaults --socket="$base/mariadb.sock" -uroot -e "SELECT 1" >/dev/null 2>&1 ||
       { [ -f "$base/root.cnf" ] && mariadb_root "$base" -e "SELECT 1" >/dev/null 2>&1; }; then
      return 0
    fi
    if ! kill -0 "$MARIADB_SERVER_PID" 2>/dev/null; then
      echo "mariadb: the server did not start; its log ($base/error.log) ends:" >&2
      tail -n 15 "$base/error.log" >&2
      return 1
    fi
    sleep 0.25
  done
  echo "mariadb: the server did not answer; its log ($base/error.log) ends:" >&2
  tail -n 15 "$base/error.log" >&2
  return 1
}

mariadb_root() {
  local base=$1
  shift
  mariadb --defaults-file="$base/root.cnf" "$@"
}

mariadb_server_stop() {
  local base=$1 pid
  pid=$(cat "$base/mariadb.pid" 2>/dev/null || true)
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  local i
  for i in $(seq 1 80); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  rm -f "$base/mariadb.pid"
}
