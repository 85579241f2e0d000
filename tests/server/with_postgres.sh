#!/usr/bin/env bash
# Runs a command inside a throwaway PostgreSQL cluster of its own (pg_virtualenv):
# in a temporary directory also when run as root, on a port that nothing else
# listens on, without a Unix socket, so that several runs can go at once.
set -euo pipefail
command -v pg_virtualenv >/dev/null || { echo "pg_virtualenv missing: run scripts/setup.sh" >&2; exit 1; }
for _ in $(seq 50); do
  port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    export PGPORT=$port
    exec pg_virtualenv -t -o "unix_socket_directories=" "$@"
  fi
done
echo "no free port found for the throwaway cluster" >&2
exit 1
