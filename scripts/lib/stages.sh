# Times the stages of a script: `stage <name> <command...>` runs the command,
# prints how long it took and keeps the figure; `stages_summary` prints every
# stage so far and, for each test log kept by `tee_log`, the seconds the tests
# of each label took (CTest's label summary: the sum of the tests' own times,
# which run side by side).

_stage_names=()
_stage_secs=()
_stage_logs=()

stage() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  echo "== $name"
  "$@" || rc=$?
  _stage_names+=("$name")
  _stage_secs+=($(( $(date +%s) - start )))
  if [ "$rc" -ne 0 ]; then
    echo "== $name failed after ${_stage_secs[-1]} s" >&2
    return "$rc"
  fi
  echo "== $name: ${_stage_secs[-1]} s"
}

# Runs a command with its output also kept in `log` (its folder is made).
tee_log() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  _stage_logs+=("$log")
  set -o pipefail
  "$@" 2>&1 | tee "$log"
}

stages_summary() {
  [ ${#_stage_names[@]} -gt 0 ] || return 0
  local i total=0
  echo
  echo "Stages (seconds):"
  for i in "${!_stage_names[@]}"; do
    printf '  %-28s %6d\n' "${_stage_names[$i]}" "${_stage_secs[$i]}"
    total=$(( total + _stage_secs[i] ))
  done
  printf '  %-28s %6d\n' "all" "$total"
  local log
  for log in "${_stage_logs[@]}"; do
    [ -f "$log" ] || continue
    echo "Test time by label in $log (sum of the tests' own seconds):"
    sed -n '/^Label Time Summary:/,/^$/p' "$log" | sed '1d;/^$/d;s/^/  /'
    sed -n 's/^Total Test time (real) = */  all tests, real: /p' "$log"
  done
}
