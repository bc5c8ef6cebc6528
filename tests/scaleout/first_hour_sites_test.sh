#!/usr/bin/env bash
# The first-hour chromium flow against the system as scripts/run starts it
# on MariaDB: once with KVR_DB=mariadb (one front end on the run folder's
# private MariaDB server), once with KVR_FRONTENDS=2 on the same run folder
# (two front ends behind HAProxy; the flow's two sizes go to the two front
# ends and each session stays on its own). The start is scripts/run's own
# functions on the test build's programs, without the build and without the
# process server (a report asked for stays pending, as the flow expects).
# Programs from the environment (KVR_FRONTEND_PROGRAM, KVR_DEMO_DB_PROGRAM,
# KVR_STANDIN_PROGRAM); KVR_WEB_DIR and KVR_ARTIFACTS for the flow.
set -euo pipefail
: "${KVR_SOURCE_DIR:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v haproxy >/dev/null || fail "haproxy is not installed (scripts/setup installs it)"
umask 077
dir=$(mktemp -d "${TMPDIR:-/tmp}/kvr_sites_XXXXXX")
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
export KVR_RUN_DIR=$dir/run KVR_DB=mariadb KVR_FRONTEND_PORT KVR_STANDIN_PORT KVR_SMTP_PORT
KVR_FRONTEND_PORT=$(free_port)
KVR_STANDIN_PORT=$(free_port)
KVR_SMTP_PORT=$(free_port)
unset KVR_STANDIN_DIR KVR_DEMO_USERS KVR_MARIADB_HOST KVR_FRONTENDS
source "$KVR_SOURCE_DIR/scripts/lib/runfolder.sh"
cleanup() {
  run_stop
  [ -n "${KVR_KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT

site() {  # FRONT_ENDS
  KVR_FRONTENDS=$1
  run_prepare > "$dir/prepare$1.out" || { tail -20 "$dir/prepare$1.out"; fail "the run folder was not prepared"; }
  run_start_standin
  run_ensure_server_ini
  local sticky=""
  if [ "$1" -gt 1 ]; then
    run_start_frontends
    sticky=KVRFE
  else
    run_start_frontend
  fi
  local admin
  admin=$(standin_print_passwords | sed -n 's/^  admin: //p')
  KVR_BASE_URL=$KVR_FRONTEND_URL KVR_ADMIN_PASSWORD=$admin KVR_ACCOUNT_SUFFIX=fe$1 KVR_STICKY_COOKIE=$sticky \
    KVR_ARTIFACTS=${KVR_ARTIFACTS:-$dir/artifacts}/frontends$1 \
    node "$KVR_SOURCE_DIR/tests/e2e/first_hour_browser_test.cjs" || fail "the first hour failed with $1 front end(s)"
  run_stop
  local out
  for out in "$KVR_RUN_DIR"/frontend.out "$KVR_RUN_DIR"/frontend*/frontend.out; do
    [ -f "$out" ] || continue
    if grep -E "Sanitizer|runtime error:" "$out"; then fail "$out: the front end reported an error"; fi
  done
}
site 1
grep -q "demo data loaded" "$dir/prepare1.out" || fail "the first start loaded no demo data"
site 2
grep -q "nothing to do" "$dir/prepare2.out" || fail "the second start provisioned again: $(head -3 "$dir/prepare2.out")"
echo "OK"
