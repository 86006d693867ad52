#!/usr/bin/env bash
# A Firebird server of the tests' own on 127.0.0.1: its own root folder (its
# firebird.conf with its own port and security database, a copy of the
# system's, and its own lock folder: the machine's /tmp/firebird would let
# any other Firebird process's trace sessions reach it), started and stopped
# by process id. It never touches a server, a configuration or a security
# database of the machine.
#
# Sourced:   fb_server_start [root] [port]; fb_server_stop
#            (sets FB_RAIZ, FB_PID, REVORAR_TESTE_FB_PORTA, REVORAR_TESTE_FB_SENHA)
# Run:       firebird-server.sh start ROOT [PORT]   prints "pid port password"
#            firebird-server.sh stop ROOT
FB_SISTEMA=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SEGURANCA_SISTEMA=/var/lib/firebird/3.0/system/security3.fdb

# A TCP port of 127.0.0.1 that nothing listens on.
fb_porta_livre() {
  local p
  for _ in $(seq 200); do
    p=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return 0; }
  done
  return 1
}

# Lays out ROOT: configuration, a copy of the security database, links to
# the system's modules (the charset module must be a real copy: a linked
# one is refused).
fb_raiz_preparar() {
  local raiz=$1 porta=$2
  mkdir -p "$raiz" || return 1
  cat >"$raiz/firebird.conf" <<EOF
RemoteServicePort = $porta
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $raiz/security3.fdb
UdfAccess = None
EOF
  for item in plugins lib firebird.msg plugins.conf; do ln -sfn "$FB_SISTEMA/$item" "$raiz/$item"; done
  rm -rf "$raiz/intl" && cp -r "$FB_SISTEMA/intl" "$raiz/intl" || return 1
  cp "$FB_SEGURANCA_SISTEMA" "$raiz/security3.fdb" || return 1
  mkdir -p "$raiz/lock" || return 1
  chown -R firebird:firebird "$raiz" && chmod 0750 "$raiz"
}

# Starts the server on ROOT (default: a new folder) and PORT (default: a free
# one) with a fresh SYSDBA password; returns non-zero when it does not come up.
fb_server_start() {
  FB_RAIZ=${1:-$(mktemp -d /tmp/revorar-fb.XXXXXX)}
  REVORAR_TESTE_FB_PORTA=${2:-$(fb_porta_livre)} || return 1
  fb_raiz_preparar "$FB_RAIZ" "$REVORAR_TESTE_FB_PORTA" || return 1
  REVORAR_TESTE_FB_SENHA=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$REVORAR_TESTE_FB_SENHA" |
    setpriv --reuid=firebird --regid=firebird --init-groups env FIREBIRD="$FB_RAIZ" FIREBIRD_LOCK="$FB_RAIZ/lock" \
      isql-fb -q -user SYSDBA "$FB_RAIZ/security3.fdb" >/dev/null || return 1
  setpriv --reuid=firebird --regid=firebird --init-groups env FIREBIRD="$FB_RAIZ" FIREBIRD_LOCK="$FB_RAIZ/lock" \
    /usr/sbin/firebird \
    </dev/null >"$FB_RAIZ/servidor.log" 2>&1 &
  FB_PID=$!
  disown "$FB_PID" 2>/dev/null  # stopped by its id below, not as a job of this shell
  echo "$FB_PID" >"$FB_RAIZ/servidor.pid"
  # Up to 30 s: a machine busy with builds can be slow to start it.
  for _ in $(seq 300); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$REVORAR_TESTE_FB_PORTA") 2>/dev/null; then
      export REVORAR_TESTE_FB_SENHA REVORAR_TESTE_FB_PORTA
      return 0
    fi
    kill -0 "$FB_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Stops the server started on ROOT (default: the last one started here), by
# the process id it was started with, and removes ROOT.
fb_server_stop() {
  local raiz=${1:-${FB_RAIZ:-}} pid
  [ -n "$raiz" ] && [ -f "$raiz/servidor.pid" ] || return 0
  pid=$(cat "$raiz/servidor.pid")
  kill -CONT "$pid" 2>/dev/null  # a test may have frozen it
  kill "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  rm -rf "$raiz"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case "${1:-}" in
    start) fb_server_start "${2:?root}" "${3:-}" && echo "$FB_PID $REVORAR_TESTE_FB_PORTA $REVORAR_TESTE_FB_SENHA" ;;
    stop) fb_server_stop "${2:?root}" ;;
    *) echo "usage: $0 start ROOT [PORT] | stop ROOT" >&2; exit 2 ;;
  esac
fi
