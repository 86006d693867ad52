# Starts and stops a Firebird server on 127.0.0.1 for the host:path tests.
# Debian's server cannot start itself without an init system: fbguard is
# started by hand as the firebird user, and stopped by process id.
FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

fb_server_pids() { pgrep -u firebird -x fbguard; pgrep -u firebird -x firebird; }

fb_server_stop() {
  local guard child
  guard=$(pgrep -u firebird -x fbguard || true)
  [ -n "$guard" ] && kill $guard 2>/dev/null
  sleep 0.5
  child=$(pgrep -u firebird -x firebird || true)
  [ -n "$child" ] && kill $child 2>/dev/null
  for _ in $(seq 50); do [ -z "$(fb_server_pids)" ] && return 0; sleep 0.1; done
  kill -9 $(fb_server_pids) 2>/dev/null || true
}

# Sets a fresh SYSDBA password (exported as REVORAR_TESTE_FB_SENHA) and
# starts the server; returns non-zero when it does not come up.
fb_server_start() {
  fb_server_stop   # a server left from an earlier run holds the security database
  REVORAR_TESTE_FB_SENHA=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$REVORAR_TESTE_FB_SENHA" |
    isql-fb -q -user SYSDBA "$FB_SECURITY_DB" >/dev/null || return 1
  chown firebird:firebird "$FB_SECURITY_DB"
  su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever" || return 1
  for _ in $(seq 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
      export REVORAR_TESTE_FB_SENHA
      return 0
    fi
    sleep 0.1
  done
  return 1
}
