# Services the test command starts for its run and stops at its end. Each
# start_* function exports what the tests read to reach the service.

# shellcheck source=smtp.sh
source "$(dirname "${BASH_SOURCE[0]}")/smtp.sh"

# A private MariaDB server: its own data folder, a free port and a socket
# under $KVR_SERVICES_DIR (default: build/services), never the system service.
# It compares table names without regard to case (lower_case_table_names=1),
# as the system's statements need: some tables are spelled in two cases.
start_test_mariadb() {
  local base="${KVR_SERVICES_DIR:-$(pwd)/build/services}/mariadb"
  local mariadbd mysqld_user=()
  mariadbd=$(command -v mariadbd || ls /usr/sbin/mariadbd 2>/dev/null || true)
  if [ -z "$mariadbd" ]; then
    echo "services: mariadbd not found (install mariadb-server)" >&2
    return 1
  fi
  [ "$(id -u)" -eq 0 ] && mysqld_user=(--user=root)
  rm -rf "$base"
  mkdir -p "$base/data" "$base/tmp"
  mariadb-install-db --no-defaults --datadir="$base/data" "${mysqld_user[@]}" \
    --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names=1 >"$base/install.log" 2>&1 || {
    echo "services: mariadb-install-db failed, see $base/install.log" >&2
    return 1
  }
  local port
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
  # The forms test that starts every registered form holds a session (and
  # its connection) per form until it ends; tests run beside it need room.
  "$mariadbd" --no-defaults --datadir="$base/data" --socket="$base/mariadb.sock" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$base/mariadb.pid" --tmpdir="$base/tmp" \
    --skip-log-bin --innodb-buffer-pool-size=64M --max-connections=500 --lower-case-table-names=1 \
    --log-error="$base/error.log" "${mysqld_user[@]}" >/dev/null 2>&1 &
  KVR_TEST_MARIADB_PID=$!
  local i
  for i in $(seq 1 60); do
    if mariadb --no-defaults --socket="$base/mariadb.sock" -uroot -e "SELECT 1" >/dev/null 2>&1; then
      break
    fi
    if ! kill -0 "$KVR_TEST_MARIADB_PID" 2>/dev/null; then
      echo "services: MariaDB did not start, see $base/error.log" >&2
      return 1
    fi
    sleep 0.5
  done
  local password="kvr-test-$RANDOM$RANDOM"
  mariadb --no-defaults --socket="$base/mariadb.sock" -uroot -e \
    "CREATE USER 'kvrtest'@'127.0.0.1' IDENTIFIED BY '$password'; GRANT ALL ON *.* TO 'kvrtest'@'127.0.0.1'; FLUSH PRIVILEGES;" || {
    echo "services: MariaDB did not answer, see $base/error.log" >&2
    return 1
  }
  export KVR_TEST_MARIADB_HOST=127.0.0.1
  export KVR_TEST_MARIADB_PORT="$port"
  export KVR_TEST_MARIADB_SOCKET="$base/mariadb.sock"
  export KVR_TEST_MARIADB_USER=kvrtest
  export KVR_TEST_MARIADB_PASSWORD="$password"
  export KVR_TEST_MARIADB_PID
  echo "services: MariaDB on 127.0.0.1:$port"
}

stop_test_mariadb() {
  if [ -n "${KVR_TEST_MARIADB_PID:-}" ] && kill -0 "$KVR_TEST_MARIADB_PID" 2>/dev/null; then
    kill "$KVR_TEST_MARIADB_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 40); do
      kill -0 "$KVR_TEST_MARIADB_PID" 2>/dev/null || break
      sleep 0.25
    done
  fi
  unset KVR_TEST_MARIADB_PID
}

# The SMTP stand-in with every listener on free loopback ports, one account
# with a random password, under $KVR_SERVICES_DIR/smtp.
start_test_smtp() {
  local base="${KVR_SERVICES_DIR:-$(pwd)/build/services}/smtp"
  local password="kvr-smtp-$RANDOM$RANDOM" l
  stop_test_smtp
  rm -rf "$base"
  smtp_standin_write_config "$base" "plain=0 starttls=0 tls=0 nostarttls=0 stall=0" kvrtest "$password"
  smtp_standin_start "$base" || return 1
  export KVR_TEST_SMTP_HOST=127.0.0.1
  for l in plain starttls tls nostarttls stall; do
    export "KVR_TEST_SMTP_PORT_${l^^}=$(smtp_standin_port "$base" "$l")"
  done
  export KVR_TEST_SMTP_USER=kvrtest
  export KVR_TEST_SMTP_PASSWORD="$password"
  export KVR_TEST_SMTP_CA_FILE="$base/tls/ca.pem"
  export KVR_TEST_SMTP_DIR="$base"
  echo "services: SMTP stand-in on 127.0.0.1 (plain $KVR_TEST_SMTP_PORT_PLAIN, STARTTLS $KVR_TEST_SMTP_PORT_STARTTLS, TLS $KVR_TEST_SMTP_PORT_TLS)"
}

stop_test_smtp() {
  smtp_standin_stop "${KVR_SERVICES_DIR:-$(pwd)/build/services}/smtp"
}

start_test_services() {
  # The MariaDB runs of the data-layer tests fail rather than skip here.
  export KVR_REQUIRE_MARIADB=1
  start_test_mariadb
  start_test_smtp
}

stop_test_services() {
  stop_test_smtp
  stop_test_mariadb
}
