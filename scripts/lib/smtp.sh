# The SMTP stand-in (standins/kvr_smtp_standin.py, a test and demo peer on
# Debian's python3-aiosmtpd): its config, start and stop, in a folder of its
# own (smtp.ini, ports, sessions.jsonl, outbox/, tls/ca.pem, smtp.out).
# Source it for the functions.

_smtp_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# smtp_standin_write_config FOLDER "LISTENER=PORT ..." [USER PASSWORD]
#   Writes FOLDER/smtp.ini (mode 600); port 0 picks a free one.
smtp_standin_write_config() {
  local folder=$1 listeners=$2 user=${3:-} password=${4:-} l
  mkdir -p "$folder"
  (
    umask 077
    {
      echo "; SMTP stand-in (test and demo peer)."
      echo "[Server]"
      echo "Address=127.0.0.1"
      echo "Folder=$folder"
      echo "PortFile=$folder/ports"
      echo "[Listeners]"
      for l in $listeners; do echo "$l"; done
      echo "[Users]"
      [ -n "$user" ] && echo "$user=$password"
    } > "$folder/smtp.ini.tmp"
    mv "$folder/smtp.ini.tmp" "$folder/smtp.ini"
  )
}

# smtp_standin_start FOLDER: starts it in the background and waits until every
# listener listens (FOLDER/ports written); the pid goes to FOLDER/smtp.pid.
smtp_standin_start() {
  local folder=$1 pid
  rm -f "$folder/ports"
  /usr/bin/python3 "$_smtp_root/standins/kvr_smtp_standin.py" --config "$folder/smtp.ini" \
    >>"$folder/smtp.out" 2>&1 &
  pid=$!
  echo "$pid" > "$folder/smtp.pid"
  for _ in $(seq 1 200); do
    [ -s "$folder/ports" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the SMTP stand-in did not start; see $folder/smtp.out" >&2
  return 1
}

# smtp_standin_port FOLDER LISTENER: the port it listens on.
smtp_standin_port() { sed -n "s/^$2=//p" "$1/ports"; }

smtp_standin_stop() {
  local pid_file="$1/smtp.pid" pid
  [ -f "$pid_file" ] || return 0
  pid=$(cat "$pid_file")
  rm -f "$pid_file"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
}
