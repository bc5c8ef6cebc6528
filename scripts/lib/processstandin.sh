#!/usr/bin/env bash
# The process server's stand-in (standins/kvr_process_standin, a test and
# demo peer): started in the background on the front end's db.ini, in a
# folder of its own (process.pid, process.out, temp/); SIGTERM stops it.
# Source it for the functions. Settings: KVR_PROCESS_STANDIN_PROGRAM,
# KVR_PROCESS_STANDIN_INTERVAL_MS (2000), KVR_PROCESS_STANDIN_ID ("1").

_process_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KVR_PROCESS_STANDIN_PROGRAM=${KVR_PROCESS_STANDIN_PROGRAM:-$_process_root/build/release/standins/kvr_process_standin}

# process_standin_start FOLDER DB_INI
process_standin_start() {
  local folder=$1 db_ini=$2 pid
  mkdir -p "$folder/temp"
  "$KVR_PROCESS_STANDIN_PROGRAM" --db-ini "$db_ini" --server-id "${KVR_PROCESS_STANDIN_ID:-1}" \
    --interval-ms "${KVR_PROCESS_STANDIN_INTERVAL_MS:-2000}" --temp-dir "$folder/temp" \
    >>"$folder/process.out" 2>&1 &
  pid=$!
  echo "$pid" > "$folder/process.pid"
  for _ in $(seq 1 100); do
    grep -q "kvr_process_standin: server" "$folder/process.out" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the process stand-in did not start; see $folder/process.out" >&2
  return 1
}

# process_standin_stop FOLDER: SIGTERM, then waits until it is gone.
process_standin_stop() {
  local pid_file="$1/process.pid" pid
  [ -f "$pid_file" ] || return 0
  pid=$(cat "$pid_file")
  rm -f "$pid_file"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
}
