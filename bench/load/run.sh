#!/usr/bin/env bash
# The front end's load report. Starts the system as scripts/run starts it
# (release build, the back-end stand-in, the SQLite demo data) in a run
# folder of its own, with cheaper password hashes (for load runs only), a
# list of 250 certificates and a short session time-out, then runs the load
# generator for one user (the reference of every step) and for each N, with
# idle connections held open beside them; at the end it waits out the
# time-out and says where the server's memory went.
#   bench/load/run.sh [N ...]              (default: 50 200 1000)
# Settings: KVR_LOAD_IDLE (300 idle connections), KVR_LOAD_THINK (2 s between
# a user's steps), KVR_LOAD_RAMP (60 s over which the users start),
# KVR_LOAD_TIMEOUT (2: the session time-outs in minutes), KVR_LOAD_RUN_DIR
# (default: a new folder under /tmp, removed at the end), KVR_LOAD_ITERATIONS
# (1000: the password hash rounds of the load run), KVR_LOAD_AFTER (0: leave
# out the wait after the runs), KVR_DB (mariadb: on a MariaDB server of the
# run folder, as scripts/run starts it) and KVR_FRONTENDS (2 or more: that
# many front ends on MariaDB behind HAProxy, the users through the proxy;
# memory figures are the sum of the front ends'), KVR_LOAD_PROCS (the
# processes the users are shared out over: one per thousand users, at most
# 8) and KVR_LOAD_CONNECTIONS (2 kept-alive connections per user; 1 when the
# users' connections through the proxy would not fit its descriptors).
#   KVR_FRONTENDS=2 bench/load/run.sh 10000    ten thousand users on two front
#                                               ends on MariaDB behind HAProxy
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50 200 1000)
idle=${KVR_LOAD_IDLE:-300}
think=${KVR_LOAD_THINK:-2}
ramp=${KVR_LOAD_RAMP:-60}
timeout_min=${KVR_LOAD_TIMEOUT:-2}

# Only the programs of the run: the tests of the release build are not needed.
[ -f "$here/build/release/build.ninja" ] || (cd "$here" && cmake --preset release >/dev/null)
(cd "$here" && cmake --build --preset release -j "${KVR_JOBS:-$(nproc)}" \
  --target SarvikFrontEnd kvr_backend_standin kvr_demo_databases >/dev/null)
export KVR_FRONTEND_PROGRAM=${KVR_FRONTEND_PROGRAM:-$here/build/release/program/SarvikFrontEnd}
export KVR_DEMO_DB_PROGRAM=${KVR_DEMO_DB_PROGRAM:-$here/build/release/standins/kvr_demo_databases}
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
keep_dir=${KVR_LOAD_RUN_DIR:-}
export KVR_RUN_DIR=${KVR_LOAD_RUN_DIR:-$(mktemp -d /tmp/kvr_load_XXXXXX)}
export KVR_FRONTEND_PORT=${KVR_FRONTEND_PORT:-$(free_port)}
export KVR_STANDIN_PORT=${KVR_STANDIN_PORT:-$(free_port)}
export KVR_STANDIN_PASSWORD_ITERATIONS=${KVR_LOAD_ITERATIONS:-1000}
unset KVR_STANDIN_DIR
source "$here/scripts/lib/runfolder.sh"
cleanup() {
  run_stop
  [ -n "$keep_dir" ] || rm -rf "$KVR_RUN_DIR"
}
trap cleanup EXIT

run_prepare >/dev/null
run_start_standin
run_ensure_server_ini
# Every simulated user comes from this machine's address; the time-outs are
# short so that the memory of ended sessions shows within the run.
if ! grep -q '^MaxSessionsPerAddress=' "$KVR_RUN_DIR/server.ini"; then
  sed -i "s|^\[SarvikFrontEnd\][[:space:]]*$|&\nMaxSessionsPerAddress=100000\nSessionTimeOut=$timeout_min\nUserSessionTimeOut=$timeout_min|" \
    "$KVR_RUN_DIR/server.ini"
fi
# A list to page through: 250 certificates of the demo company.
if [ "$KVR_DB" = mariadb ]; then
  for i in $(seq 1 250); do
    printf "('ld%08d','cmp0000001','30001000000400%06d','CSD','2024-01-01 00:00:00','2028-01-01 00:00:00'),\n" "$i" "$i"
  done | sed '$ s/,$/;/' | { echo "INSERT IGNORE INTO certificates (Id, Company, Number, Type, ValidFrom, ValidTo) VALUES"; cat; } |
    mariadb_root "$KVR_RUN_DIR/mariadb" "$KVR_DEMO_DATABASE"
else
/usr/bin/python3 - "$KVR_RUN_DIR/data/$KVR_DEMO_DATABASE.db" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
# The data layer's collation: without case, trailing blanks ignored.
db.create_collation("KVR_CI", lambda a, b: (a.rstrip(" ").lower() > b.rstrip(" ").lower()) - (a.rstrip(" ").lower() < b.rstrip(" ").lower()))
db.executemany("INSERT OR IGNORE INTO certificates (Id, Company, Number, Type, ValidFrom, ValidTo) VALUES (?, ?, ?, ?, ?, ?)",
               [("ld%08d" % i, "cmp0000001", "30001000000400%06d" % i, "CSD", "2024-01-01 00:00:00", "2028-01-01 00:00:00")
                for i in range(1, 251)])
db.commit()
EOF
fi
if [ "$KVR_FRONTENDS" -gt 1 ]; then
  # The proxy holds every user's connection: room for all of them (its
  # descriptors allowing), and kept-alive connections to the front ends
  # shared between the users' requests.
  export KVR_PROXY_MAXCONN=${KVR_PROXY_MAXCONN:-19000}
  run_start_frontends
  pid=$(echo $KVR_FRONTEND_PIDS | tr ' ' ',')
else
  run_start_frontend
  pid=$KVR_FRONTEND_PID
fi
password=$(standin_print_passwords | sed -n 's/^  admin: //p')
echo "front end $KVR_FRONTEND_URL (pid $pid; $KVR_FRONTENDS front end(s) on $KVR_DB), $(nproc) cores, run folder $KVR_RUN_DIR"
gen() { /usr/bin/python3 "$here/bench/load/loadgen.py" --base "$KVR_FRONTEND_URL" --password "$password" --pid "$pid" "$@"; }
limit=$(ulimit -n)
procs_for() { local p=${KVR_LOAD_PROCS:-$(( ($1 + 999) / 1000 ))}; [ "$p" -le 8 ] || p=8; [ "$p" -ge 1 ] || p=1; echo "$p"; }
connections_for() {
  if [ -n "${KVR_LOAD_CONNECTIONS:-}" ]; then echo "$KVR_LOAD_CONNECTIONS"
  elif [ "$KVR_FRONTENDS" -gt 1 ] && [ $(( $1 * 2 + idle + 100 )) -gt $(( limit - 1000 )) ]; then echo 1
  else echo 2; fi
}

echo
echo "== sign-ins side by side"
/usr/bin/python3 "$here/bench/load/signins.py" "$KVR_FRONTEND_URL" "$KVR_BACKEND_URL" \
  "$(standin_value Security SystemMasterPIN)" "$(standin_value Security UserMasterPIN)" 16
echo
echo "== reference: one user at a time (20 of them), no idle connections"
gen --users 20 --sequential --idle 0 --think 0.2 --ramp 0 --no-probe
for n in "${sizes[@]}"; do
  echo
  echo "== $n users, $idle idle connections"
  gen --users "$n" --idle "$idle" --think "$think" --ramp "$ramp" --procs "$(procs_for "$n")" \
    --connections "$(connections_for "$n")"
  echo "uptime after the run: $(uptime)"
done
[ "${KVR_LOAD_AFTER:-1}" = 1 ] || exit 0
rss() { local t=0 p; for p in ${pid//,/ }; do t=$(( t + $(awk '/VmRSS/ {print $2}' "/proc/$p/status") )); done; awk -v t="$t" 'BEGIN {printf "%.1f MB", t/1024}'; }
fdcount() { local t=0 p; for p in ${pid//,/ }; do t=$(( t + $(ls "/proc/$p/fd" | wc -l) )); done; echo "$t"; }
echo
echo "== after the sessions time out ($timeout_min min) and 2 minutes more"
echo "resident memory now $(rss)"
sleep $(( (timeout_min + 2) * 60 + 15 ))
echo "resident memory $(rss), descriptors $(fdcount)"
