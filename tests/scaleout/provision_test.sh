#!/usr/bin/env bash
# scripts/provision-mariadb on fresh private MariaDB servers of its own (not
# the test server: a site's server, with nothing of the system on it): run
# twice, the second run changes no row of either database; a front end on
# the db.ini it wrote signs in and lists the demo currencies; and what it
# refuses, refused with nothing made: a server that compares table names
# with their case, names that are no names, an account whose password it
# cannot know, a db.ini of another site.
# Programs from the environment (KVR_FRONTEND_PROGRAM, KVR_DEMO_DB_PROGRAM,
# KVR_STANDIN_PROGRAM).
set -euo pipefail
: "${KVR_SOURCE_DIR:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
umask 077
dir=$(mktemp -d "${TMPDIR:-/tmp}/kvr_provision_XXXXXX")
source "$KVR_SOURCE_DIR/scripts/lib/mariadb.sh"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  mariadb_server_stop "$dir/site" 2>/dev/null || true
  mariadb_server_stop "$dir/cased" 2>/dev/null || true
  [ -n "${KVR_KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT
provision() { "$KVR_SOURCE_DIR/scripts/provision-mariadb" "$@"; }

mariadb_server_start "$dir/site" 1 >/dev/null
export KVR_MARIADB_HOST=127.0.0.1 KVR_MARIADB_PORT=$MARIADB_SERVER_PORT KVR_MARIADB_SOCKET=$MARIADB_SERVER_SOCKET
export KVR_MARIADB_ADMIN_CNF=$dir/site/root.cnf
# Every table of both databases, with its checksum.
tables() {
  mariadb_root "$dir/site" -N -B -e "SELECT CONCAT(TABLE_SCHEMA, '.', TABLE_NAME) FROM information_schema.TABLES
    WHERE TABLE_SCHEMA IN ('sarvik_global', 'sarvik_demo') ORDER BY 1" |
    while read -r t; do mariadb_root "$dir/site" -N -B -e "CHECKSUM TABLE $t"; done
}

provision --demo "$dir/db.ini" > "$dir/first.out" || { cat "$dir/first.out"; fail "the first run failed"; }
grep -q "account sarvik@127.0.0.1 made" "$dir/first.out" || fail "no account made: $(head -5 "$dir/first.out")"
grep -q "demo data loaded" "$dir/first.out" || fail "no demo data loaded"
[ "$(stat -c %a "$dir/db.ini")" = 600 ] || fail "db.ini is readable by others"
grep -q '^Provider=MYSQL$' "$dir/db.ini" || fail "db.ini names no MYSQL provider"
tables > "$dir/before"
[ "$(wc -l < "$dir/before")" -gt 100 ] || fail "only $(wc -l < "$dir/before") tables"
cp "$dir/db.ini" "$dir/db.ini.first"
provision --demo "$dir/db.ini" > "$dir/second.out" || { cat "$dir/second.out"; fail "the second run failed"; }
grep -q "nothing to do" "$dir/second.out" || fail "the second run did something: $(cat "$dir/second.out")"
tables > "$dir/after"
diff "$dir/before" "$dir/after" > /dev/null || fail "the second run changed rows: $(diff "$dir/before" "$dir/after" | head -5)"
cmp -s "$dir/db.ini" "$dir/db.ini.first" || fail "the second run rewrote db.ini"

# The account reaches its two databases and nothing else.
password=$(sed -n 's/^Password=//p' "$dir/db.ini")
seen=$(MYSQL_PWD=$password mariadb --no-defaults -h 127.0.0.1 -P "$MARIADB_SERVER_PORT" -u sarvik -N -B -e "SHOW DATABASES" |
  grep -v information_schema | sort | tr '\n' ' ')
[ "$seen" = "sarvik_demo sarvik_global " ] || fail "the account sees: $seen"

# A front end and the back-end stand-in on that db.ini: sign in, a list with rows.
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
export KVR_RUN_DIR=$dir/run KVR_DB=mariadb KVR_FRONTEND_PORT KVR_STANDIN_PORT KVR_STANDIN_PASSWORD_ITERATIONS=1000
KVR_FRONTEND_PORT=$(free_port)
KVR_STANDIN_PORT=$(free_port)
unset KVR_STANDIN_DIR KVR_DEMO_USERS
source "$KVR_SOURCE_DIR/scripts/lib/runfolder.sh"
mkdir -p "$KVR_RUN_DIR/temp" "$KVR_RUN_DIR/files"
cp "$dir/db.ini" "$KVR_DB_INI"
run_start_standin
pids+=("$(cat "$KVR_STANDIN_DIR/standin.pid")")
run_ensure_server_ini
run_start_frontend
pids+=("$KVR_FRONTEND_PID")
admin=$(standin_print_passwords | sed -n 's/^  admin: //p')
/usr/bin/python3 - "$KVR_FRONTEND_URL" "$admin" <<'EOF'
import asyncio, os, sys
sys.path.insert(0, os.path.join(os.environ["KVR_SOURCE_DIR"], "bench", "load"))
import kvrclient

async def main(url, password):
    s = kvrclient.Session(url)
    await s.start()
    a = await s.sign_in("admin", password)
    if s.form != "frmEntitiesQuerySelect":
        sys.exit(f"FAIL: no company list after the sign-in ({s.form}): {kvrclient.notices(a)}")
    await s.choose_company()
    await s.open_menu("frmCurrenciesQuery")
    keys = s.grid_keys("gridDataQuery")
    if s.form != "frmCurrenciesQuery" or not keys:
        sys.exit(f"FAIL: no currencies listed ({s.form}, {len(keys)} rows)")
    print(f"signed in on MariaDB, {len(keys)} currencies listed")
    s.close()

asyncio.run(main(*sys.argv[1:3]))
EOF
run_stop
pids=()

# Refused, each with nothing made: a server comparing names with their case,
# names that are no names, an account it does not know the password of, a
# db.ini of another site.
mariadb_server_start "$dir/cased" 0 >/dev/null
refused() {  # WHAT TEXT SETTINGS... -- ARGS...: refused, saying TEXT
  local what=$1 text=$2 out status=0
  shift 2
  local settings=()
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  out=$(env "${settings[@]}" "$KVR_SOURCE_DIR/scripts/provision-mariadb" "$@" 2>&1) || status=$?
  [ "$status" != 0 ] || fail "$what: not refused: $out"
  grep -qF -- "$text" <<<"$out" || fail "$what: refused without saying \"$text\": $out"
}
cased=(KVR_MARIADB_PORT=$MARIADB_SERVER_PORT KVR_MARIADB_SOCKET=$MARIADB_SERVER_SOCKET KVR_MARIADB_ADMIN_CNF=$dir/cased/root.cnf)
refused "names with their case" "lower_case_table_names=0" "${cased[@]}" -- --demo "$dir/cased.ini"
[ ! -e "$dir/cased.ini" ] || fail "a db.ini was written for the refused server"
made=$(mariadb_root "$dir/cased" -N -B -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 'sarvik%'")
users=$(mariadb_root "$dir/cased" -N -B -e "SELECT COUNT(*) FROM mysql.user WHERE User = 'sarvik'")
[ "$made$users" = 00 ] || fail "the refused server got $made databases and $users accounts"
refused "a database name" "is no name" KVR_ENTITY_DATABASE='x`; DROP DATABASE mysql; --' -- "$dir/other.ini"
refused "an account name" "is no name" KVR_MARIADB_USER="root'@'%" -- "$dir/other.ini"
refused "a known account without db.ini" "its password is not known here" -- "$dir/other.ini"
printf '[DatabaseConnection]\nProvider=SQLLITE\nServer=/tmp\n[GlobalDatabase]\nDatabase=sarvik_global\n' > "$dir/sqlite.ini"
refused "another site's db.ini" "not MYSQL" -- "$dir/sqlite.ini"
[ ! -e "$dir/other.ini" ] || fail "a refused run wrote db.ini"
echo "OK"
