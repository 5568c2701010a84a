#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and the benchmark (Debian's postgresql package).
#
#   pg-cluster.sh start STATE [--durable]   initdb into a new folder under /tmp, start the server
#                                           on a free port of 127.0.0.1 and a socket in that folder
#   pg-cluster.sh stop STATE                stop it and remove the folder
#
# STATE is a file this script writes: the folder, then the address of the cluster's "postgres"
# database over the socket (trusted: the folder is the cluster owner's alone), then the same over
# TCP with the password. As root the cluster runs as the user "postgres", which PostgreSQL
# demands. Without --durable the cluster skips fsync, as nothing in it outlives the run.
set -euo pipefail

command=${1:-}
state=${2:-}
[ -n "$command" ] && [ -n "$state" ] || {
    echo "usage: $0 start|stop STATE [--durable]" >&2
    exit 2
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || {
    echo "pg-cluster: PostgreSQL is not installed (scripts/setup-debian.sh installs it)" >&2
    exit 1
}

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_cluster() {
    local folder=$1
    [ -d "$folder" ] || return 0
    if [ -f "$folder/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 ||
            as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
}

case "$command" in
stop)
    [ -f "$state" ] && stop_cluster "$(sed -n 1p "$state")"
    rm -f "$state"
    ;;
start)
    # A cluster left by a run that was killed goes first.
    [ -f "$state" ] && stop_cluster "$(sed -n 1p "$state")"
    folder=$(mktemp -d /tmp/zentrix-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    chmod 700 "$folder"
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$password" >"$folder/password"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder/password"
    as_owner "$bindir/initdb" -D "$folder/data" -U postgres -E UTF8 --no-locale --no-sync \
        --auth-local=trust --auth-host=scram-sha-256 --pwfile="$folder/password" >"$folder/initdb.log"
    settings=(-c "unix_socket_directories=$folder" -c listen_addresses=127.0.0.1
        -c max_connections=300 -c shared_buffers=64MB)
    [ "${3:-}" = "--durable" ] ||
        settings+=(-c fsync=off -c synchronous_commit=off -c full_page_writes=off)
    started=
    for _ in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
        if as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
            -o "-p $port $(printf "%q " "${settings[@]}")" start >/dev/null; then
            started=1
            break
        fi
    done
    if [ -z "$started" ]; then
        cat "$folder/server.log" >&2 || true
        stop_cluster "$folder"
        echo "pg-cluster: the server did not start" >&2
        exit 1
    fi
    {
        echo "$folder"
        echo "postgresql://postgres@/postgres?host=$folder&port=$port"
        echo "postgresql://postgres:$password@127.0.0.1:$port/postgres"
    } >"$state"
    ;;
*)
    echo "usage: $0 start|stop STATE [--durable]" >&2
    exit 2
    ;;
esac
