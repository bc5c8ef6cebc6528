# Services the test command starts for its run and stops at its end. Each
# start_* function exports what the tests read to reach the service.

# shellcheck source=smtp.sh
source "$(dirname "${BASH_SOURCE[0]}")/smtp.sh"

# shellcheck source=mariadb.sh
source "$(dirname "${BASH_SOURCE[0]}")/mariadb.sh"

# A private MariaDB server, new for each run: its own data folder, a free port
# and a socket, never the system service. It compares table names without
# regard to case (lower_case_table_names=1), as the system's statements need:
# some tables are spelled in two cases.
# Its data folder is in memory (/dev/shm) when the machine has room there:
# the tests make hundreds of tenant schemas, and a disk's syncs take three
# times as long as the statements. Otherwise (or with KVR_TEST_MARIADB_ON_DISK
# set) it is $KVR_SERVICES_DIR/mariadb (default: build/services). The server
# is the run's own and its data dies with it, so InnoDB neither syncs its log
# at each commit nor writes its pages twice.
_test_mariadb_dir() {
  local shm=/dev/shm free
  if [ -z "${KVR_TEST_MARIADB_ON_DISK:-}" ] && [ -d "$shm" ] && [ -w "$shm" ]; then
    free=$(df -Pk "$shm" 2>/dev/null | awk 'NR == 2 { print $4 }')
    if [ "${free:-0}" -gt $((1024 * 1024)) ] && mktemp -d "$shm/kvr-test-mariadb.XXXXXX"; then
      return 0
    fi
  fi
  echo "${KVR_SERVICES_DIR:-$(pwd)/build/services}/mariadb"
}

start_test_mariadb() {
  local base
  base=$(_test_mariadb_dir)
  rm -rf "$base"
  export KVR_TEST_MARIADB_DIR=$base
  # The forms test that starts every registered form holds a session (and
  # its connection) per form until it ends; tests run beside it need room.
  MARIADB_MAX_CONNECTIONS=500 \
    MARIADB_EXTRA_OPTIONS="--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-flush-method=nosync" \
    mariadb_server_start "$base" 1 || return 1
  KVR_TEST_MARIADB_PID=$MARIADB_SERVER_PID
  local password="kvr-test-$RANDOM$RANDOM"
  mariadb_root "$base" -e \
    "CREATE USER 'kvrtest'@'127.0.0.1' IDENTIFIED BY '$password'; GRANT ALL ON *.* TO 'kvrtest'@'127.0.0.1'; FLUSH PRIVILEGES;" || {
    echo "services: MariaDB did not answer, see $base/error.log" >&2
    return 1
  }
  export KVR_TEST_MARIADB_HOST=127.0.0.1
  export KVR_TEST_MARIADB_PORT="$MARIADB_SERVER_PORT"
  export KVR_TEST_MARIADB_SOCKET="$base/mariadb.sock"
  export KVR_TEST_MARIADB_USER=kvrtest
  export KVR_TEST_MARIADB_PASSWORD="$password"
  export KVR_TEST_MARIADB_PID
  echo "services: MariaDB on 127.0.0.1:$MARIADB_SERVER_PORT ($base)"
}

stop_test_mariadb() {
  if [ -n "${KVR_TEST_MARIADB_PID:-}" ]; then
    mariadb_server_stop "$KVR_TEST_MARIADB_DIR"
    case "$KVR_TEST_MARIADB_DIR" in /dev/shm/kvr-test-mariadb.*) rm -rf "$KVR_TEST_MARIADB_DIR" ;; esac
  fi
  unset KVR_TEST_MARIADB_PID KVR_TEST_MARIADB_DIR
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
