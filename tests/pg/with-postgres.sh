#!/usr/bin/env bash
# Runs a command against a throw-away PostgreSQL cluster and removes the cluster afterwards.
#   tests/pg/with-postgres.sh <command> [args...]
# The command finds the database in ZRREQ_TEST_PG (postgresql://zrtest@127.0.0.1:<port>/zrtest),
# and in ZRREQ_TEST_PG_SECRET the same database for a user who must give a password
# (postgresql://zrsecret:<password>@127.0.0.1:<port>/zrtest).
# The cluster lives in a temporary folder, listens on a free port of 127.0.0.1 only, trusts local
# connections but those of zrsecret, and runs as an unprivileged user (nobody when started by root).
# Without the server binaries the command runs alone and its PostgreSQL cases skip.
set -euo pipefail

bindir=${PG_BINDIR:-}
if [ -z "$bindir" ]; then
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "with-postgres: no PostgreSQL server binaries; running without PostgreSQL" >&2
    exec "$@"
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    as_owner=(runuser -u "${ZR_PG_USER:-nobody}" --)
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/zrpg.XXXXXX")
chmod 755 "$dir"
if [ ${#as_owner[@]} -gt 0 ]; then
    chown "${ZR_PG_USER:-nobody}" "$dir"
fi

cleanup() {
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# A port below the kernel's ephemeral range (32768 and up), so no client socket holds it; another
# cluster started beside this one may still take it between the choice and the bind, hence the retries.
free_port() {
    local candidate
    for _ in $(seq 1 50); do
        candidate=$(( 15000 + RANDOM % 17000 ))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

origin=$PWD
cd "$dir"
"${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U zrtest --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
# The one user who must give a password: the first line that matches decides.
sed -i '1i host all zrsecret 127.0.0.1/32 scram-sha-256' "$dir/data/pg_hba.conf"
port=
for _ in $(seq 1 10); do
    candidate=$(free_port) || { echo "with-postgres: no free port" >&2; exit 1; }
    if "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $candidate -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off" start >/dev/null; then
        port=$candidate
        break
    fi
    grep -q "Address already in use" "$dir/server.log" || { cat "$dir/server.log" >&2; exit 1; }
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    : >"$dir/server.log"
done
[ -n "$port" ] || { cat "$dir/server.log" >&2; exit 1; }
"$bindir/createdb" -h 127.0.0.1 -p "$port" -U zrtest zrtest
secret=Zr-S3cret-Pw
psql -q -h 127.0.0.1 -p "$port" -U zrtest -d zrtest -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE zrsecret LOGIN PASSWORD '$secret'" -c "GRANT ALL ON SCHEMA public TO zrsecret" >/dev/null

cd "$origin"
export ZRREQ_TEST_PG="postgresql://zrtest@127.0.0.1:$port/zrtest"
export ZRREQ_TEST_PG_SECRET="postgresql://zrsecret:$secret@127.0.0.1:$port/zrtest"
status=0
"$@" || status=$?
exit $status
