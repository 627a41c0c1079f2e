# A private PostgreSQL 15 for one test run: a fresh cluster in a temporary folder, reachable only
# through a Unix socket in that folder (no TCP), tuned for throwaway data. PostgreSQL refuses to
# run as root, so a root run starts it as an unprivileged system user.
PG_BIN=/usr/lib/postgresql/15/bin
PG_TEST_USER=zentrel-test
pg_run_as=()

start_test_postgres() {
  local port="${ZENTREL_TEST_PG_PORT:-55422}"
  pg_dir="$(mktemp -d /tmp/zentrel-pg.XXXXXX)"
  if [ "$(id -u)" -eq 0 ]; then
    id -u "$PG_TEST_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PG_TEST_USER"
    chown "$PG_TEST_USER" "$pg_dir"
    pg_run_as=(runuser -u "$PG_TEST_USER" --)
  fi
  if ! "${pg_run_as[@]}" "$PG_BIN/initdb" -D "$pg_dir/data" -U zentrel --auth=trust --no-locale -E UTF8 \
    >"$pg_dir/initdb.log" 2>&1; then
    cat "$pg_dir/initdb.log" >&2
    return 1
  fi
  # Each test makes and drops databases of its own, many at once.
  local settings="-c listen_addresses='' -c unix_socket_directories='$pg_dir' -p $port -c max_connections=400"
  settings+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=64MB"
  if ! "${pg_run_as[@]}" "$PG_BIN/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 -o "$settings" \
    start >/dev/null; then
    cat "$pg_dir/server.log" >&2
    return 1
  fi
  export ZENTREL_TEST_POSTGRES="postgresql://zentrel@localhost:$port/postgres?host=$pg_dir"
}

stop_test_postgres() {
  [ -n "${pg_dir:-}" ] || return 0
  "${pg_run_as[@]}" "$PG_BIN/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
}
