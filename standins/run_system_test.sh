#!/usr/bin/env bash
# Start-up of the whole system as scripts/run does it, in a temporary run
# folder: databases, stand-in, front end; the start page must come from a
# server that holds its system token, and a second start must reuse the run
# folder. Programs from the environment (KVR_FRONTEND_PROGRAM, ...).
set -euo pipefail
: "${KVR_SOURCE_DIR:?}"
unset KVR_STANDIN_DIR KVR_DEMO_USERS
export KVR_RUN_DIR
KVR_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kvr_run_XXXXXX")
# A port nothing listens on now; the front end takes any free one.
KVR_STANDIN_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
KVR_SMTP_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
export KVR_STANDIN_PORT KVR_SMTP_PORT KVR_FRONTEND_PORT=0
source "$KVR_SOURCE_DIR/scripts/lib/runfolder.sh"
cleanup() { run_stop; rm -rf "$KVR_RUN_DIR"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_and_check() {
  run_prepare > "$KVR_RUN_DIR/prepare.out"
  run_start_standin
  run_start_smtp
  run_start_process_standin
  run_ensure_server_ini
  run_start_frontend
  local page
  page=$(curl -fsS -L --max-time 10 "$KVR_FRONTEND_URL")
  grep -q "Service.TokenCreate error" <<<"$page" && fail "the front end holds no system token"
  grep -q "Error: base de datos" <<<"$page" && fail "the session could not open its databases: $page"
  grep -q "Sarvik FrontEnd" <<<"$page" || fail "not the start page: $page"
  # The served folder beside the program answers too.
  curl -fsS -o /dev/null --max-time 10 "${KVR_FRONTEND_URL}assets/kvr.js" || fail "the browser assets are not served"
  # One "Start" record per start of the front end.
  [ "$(grep -c '"Notes":"Start"' "$KVR_STANDIN_DIR/logs/debug-log.jsonl")" = "$1" ] ||
    fail "not $1 Start record(s) in the stand-in's log"
  return 0
}

# Both programs end cleanly on their stop signal (no sanitizer report).
check_clean_stop() {
  run_stop
  if grep -E "Sanitizer|runtime error:" "$KVR_RUN_DIR/frontend.out" "$KVR_STANDIN_DIR/standin.out" \
    "$KVR_PROCESS_DIR/process.out"; then
    fail "a program reported an error"
  fi
  return 0
}

start_and_check 1
grep -q "demo data loaded" "$KVR_RUN_DIR/prepare.out" || fail "the first start did not seed the demo data"
# The demo payment request names the supplier's CFDI stamped at that load
# (compared without the data layer's collation, which sqlite3 lacks).
[ "$(sqlite3 "$KVR_RUN_DIR/data/sarvik_demo.db" "SELECT COUNT(*) FROM treasury_payment_request R, electronic_invoice E WHERE length(R.UUID)=36 AND length(E.UUID)=36 AND instr(E.UUID,R.UUID)=1 AND instr(E.Type_Code,'InR')>0")" = 1 ] ||
  fail "the demo payment request names no received CFDI"
# The payroll engine answered one process row of each movement file.
for kind in PayIMSSAlt PayIMSSBaj PayIMSSMod PaySUAMod; do
  grep -q "demo payroll: $kind " "$KVR_RUN_DIR/prepare.out" || fail "the demo has no $kind row"
done
# The demo run approved and its payslips stamped.
grep -Eq "demo payroll: run [^ ]+ approved, ([1-9][0-9]*) of \\1 payslip CFDI stamped" "$KVR_RUN_DIR/prepare.out" ||
  fail "the demo run's payslips were not stamped: $(grep -E 'approved|not stamped' "$KVR_RUN_DIR/prepare.out")"
# Its print request answered with a PDF of each payslip.
grep -Eq "demo payroll: PayVoucher [^ ]+ at 70 with [1-9][0-9]* PDF" "$KVR_RUN_DIR/prepare.out" ||
  fail "the demo print request is not answered with its PDFs: $(grep 'PayVoucher' "$KVR_RUN_DIR/prepare.out")"
# Those payslips as an outside party checks them: seals, payroll complement,
# the PDFs' text.
# The test PAC's key the demo seeding stamped with, beside the db.ini.
pac=$(dirname "$KVR_DB_INI")/kvr_standin_pac.txt
checked=$(/usr/bin/python3 "$KVR_SOURCE_DIR/standins/check_demo_payslips.py" "$KVR_RUN_DIR/data/sarvik_demo.db" \
  "$pac" "$KVR_SOURCE_DIR/tests/fixtures/cfdi-reference" 2>&1) ||
  fail "the demo payslips do not pass the outside checks: $(grep -v '^OK' <<<"$checked")"
# Nothing of the run folder is for other users: files 600, folders 700.
others=$(find "$KVR_RUN_DIR" ! -name prepare.out \( \( -type f ! -perm 600 \) -o \( -type d ! -perm 700 \) \) | sed "s|$KVR_RUN_DIR|var|")
[ -z "$others" ] || fail "run files open to others: $others"
for f in server.ini db.ini data/sarvik_global.db standin/backend.ini standin/logs/debug-log.jsonl frontend.out; do
  [ -f "$KVR_RUN_DIR/$f" ] || fail "no $f"
done
# The demo answers this machine only.
port=$(sed -n 's|^http://127.0.0.1:\([0-9]*\)/.*|\1|p' <<<"$KVR_FRONTEND_URL")
listen=$(ss -Hltn "sport = :$port" | awk '{print $4}')
[ "$listen" = "127.0.0.1:$port" ] || fail "the front end listens on $listen, not on loopback only"
# A scripted session (sign-in, company, a list): no session id in any log.
admin_password=$(standin_print_passwords | sed -n 's/^  admin: //p')
ids=$(/usr/bin/python3 - "$KVR_FRONTEND_URL" "$admin_password" "$KVR_SOURCE_DIR/bench/load" <<'PY'
import asyncio, sys
sys.path.insert(0, sys.argv[3])
import kvrclient
async def main():
    s = kvrclient.Session(sys.argv[1], connections=1)
    seen = set()
    for step in (s.start(), s.sign_in("admin", sys.argv[2]), s.choose_company(), s.open_menu("frmCertificatesQuery")):
        a = await step
        seen.add(s.cookie)
        assert a.status == 200, (a.status, a.body[:200])
    assert s.form == "frmCertificatesQuery", s.form
    assert len(seen) == 3, "the id is not new after the sign-in and the company choice"
    print(" ".join(seen))
asyncio.run(main())
PY
) || fail "the scripted session did not reach the list"
for id in $ids; do
  if grep -rqF "$id" "$KVR_STANDIN_DIR/logs" "$KVR_RUN_DIR/frontend.out" "$KVR_RUN_DIR/ExceptionLogs" 2>/dev/null; then
    fail "a session id reached a log"
  fi
done
pin=$(standin_value Security SystemMasterPIN)
grep -qx "SystemMasterPIN=$pin" "$KVR_RUN_DIR/server.ini" || fail "server.ini lacks the stand-in's system PIN"
grep -q "$pin" "$KVR_RUN_DIR/frontend.out" "$KVR_RUN_DIR/prepare.out" && fail "a PIN was printed"
# The printed demo password signs in on the seeded tenant and company.
token_status() {
  curl -sS -o /dev/null -w '%{http_code}' -X POST -H 'Content-Type: application/json' \
    -d "{\"TokenType\":\"UserFrontEnd\",\"MasterPIN\":\"$(standin_value Security UserMasterPIN)\",\"User\":\"$1\",\"Password\":\"$2\",\"EntityId\":\"$3\",\"CompanyId\":\"$4\"}" \
    "$KVR_BACKEND_URL/Auth/AuthTokens/TokenCreate"
}
[ "$(token_status admin "$admin_password" ent0000001 cmp0000001)" = 200 ] || fail "the demo admin cannot enter the demo company"
[ "$(token_status admin "x$admin_password" "" "")" = 401 ] || fail "a wrong password was taken"
# The mail test's settings point at the run folder's SMTP stand-in, which takes a message.
sqlite3 "$KVR_RUN_DIR/data/sarvik_global.db" "SELECT Config_File FROM config" | grep -q "^Port=$KVR_SMTP_PORT" ||
  fail "the global parameters do not name the SMTP stand-in"
/usr/bin/python3 -c 'import smtplib, sys; s = smtplib.SMTP("127.0.0.1", int(sys.argv[1]), timeout=10); s.sendmail("a@demo.example", ["b@demo.example"], b"Subject: x\r\n\r\ny\r\n"); s.quit()' "$KVR_SMTP_PORT" ||
  fail "the SMTP stand-in does not take a message"
ls "$KVR_SMTP_DIR"/outbox/*.eml >/dev/null 2>&1 || fail "the SMTP stand-in kept no .eml"
# The process stand-in keeps its heartbeat in the global database (its ids
# compare through the data layer's own collation, which sqlite3 lacks: the
# ids are read and compared here).
heartbeat() { sqlite3 "$KVR_RUN_DIR/data/sarvik_global.db" "SELECT Id FROM process_server" | grep -qx 1; }
for _ in $(seq 1 100); do
  heartbeat && break
  sleep 0.1
done
heartbeat || fail "the process stand-in wrote no heartbeat"
ini_before=$(md5sum "$KVR_RUN_DIR/server.ini" "$KVR_DB_INI" "$(standin_config_file)" "$KVR_SMTP_DIR/smtp.ini")
check_clean_stop

# Second start on the same folder: nothing made anew, nothing seeded twice.
start_and_check 2
[ -s "$KVR_RUN_DIR/prepare.out" ] && fail "the second start applied something: $(cat "$KVR_RUN_DIR/prepare.out")"
[ "$(md5sum "$KVR_RUN_DIR/server.ini" "$KVR_DB_INI" "$(standin_config_file)" "$KVR_SMTP_DIR/smtp.ini")" = "$ini_before" ] ||
  fail "the second start rewrote the configuration"
check_clean_stop
echo "OK"
