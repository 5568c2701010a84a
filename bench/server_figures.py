#!/usr/bin/env python3
"""The figures of zentrix-server under strangers, slow clients and floods, for one server binary.

Run by hand, against a build of the server (the same build type for figures to compare):

    bench/server_figures.py build/test/src/zentrix-server [--only NAME ...]

Every figure starts the server anew on a free port of 127.0.0.1 with its own database (and its
own test CA for the TLS figures), sends only to loopback addresses, and bounds its own time.
Prints one line per figure: name, value, and what it means. Options only a newer server knows are
never passed, so an older binary is measured the same way.
"""
import argparse
import json
import os
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

CERTS = None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certs(folder):
    """A CA and a server certificate for 127.0.0.1 that it signed."""
    def run(*args):
        subprocess.run(args, check=True, capture_output=True, cwd=folder)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
        "ca.pem", "-days", "2", "-subj", "/CN=figures CA")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
        "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "ext.cnf"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    run("openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf")
    return {k: os.path.join(folder, v) for k, v in
            {"ca": "ca.pem", "cert": "server.pem", "key": "server.key"}.items()}


class Server:
    def __init__(self, binary, tls=False, updates=None, args=()):
        self.folder = tempfile.mkdtemp(prefix="zentrix-figures-")
        self.db = os.path.join(self.folder, "catalog.db")
        self.port = free_port()
        cmd = [binary, "--db", self.db, "--port", str(self.port)]
        if tls:
            cmd += ["--cert", CERTS["cert"], "--key", CERTS["key"]]
        if updates:
            cmd += ["--updates", updates]
        cmd += list(args)
        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(500):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.02)
        self.baseline = self.status("VmRSS")

    def status(self, field):
        """A memory figure of the server in MiB (VmRSS, VmHWM)."""
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024
        return 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        subprocess.run(["rm", "-rf", self.folder])


def connect(port, source="127.0.0.1", timeout=20):
    s = socket.socket()
    s.bind((source, 0))
    s.settimeout(timeout)
    s.connect(("127.0.0.1", port))
    return s


def form(fields):
    return "&".join(k + "=" + urllib.parse.quote(v if isinstance(v, bytes) else str(v), safe="")
                    for k, v in fields.items())


def post_text(script, fields, extra=""):
    body = form(fields).encode()
    return (f"POST /scripts/{script} HTTP/1.1\r\nHost: 127.0.0.1\r\n{extra}"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            f"Content-Length: {len(body)}\r\n\r\n").encode() + body


def read_reply(s):
    """(status, body) of one reply on a kept-alive socket; (0, '') when closed or timed out."""
    data = b""
    try:
        while b"\r\n\r\n" not in data:
            chunk = s.recv(65536)
            if not chunk:
                return 0, ""
            data += chunk
        head, rest = data.split(b"\r\n\r\n", 1)
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        while len(rest) < length:
            chunk = s.recv(65536)
            if not chunk:
                return 0, ""
            rest += chunk
        return int(head[9:12]), rest[:length].decode("utf-8", "replace")
    except OSError:
        return 0, ""


def request(port, script, fields, source="127.0.0.1", extra=""):
    with connect(port, source) as s:
        s.sendall(post_text(script, fields, extra))
        return read_reply(s)


def user(name, mail=None, key=None):
    return {"appid": "Zentrix_8x20", "appver": "1", "hwdid": "h",
            "cl_name": name.encode("cp1251", "replace"),
            "cl_mail": mail or name + "@example.org", "cl_lcid": "1049",
            "cl_key": key or os.urandom(32).hex()}


def error_of(body):
    if "<error>" in body:
        return body.split("<error>")[1].split("</error>")[0]
    return ""


def publish(port, who, title, public=True, script="FULL:0#RAND| | | | | | | |", source="127.0.0.1"):
    fields = {"del_mode": 0, "scr_id": -1, "scr_uniapps": 0, "scr_publics": 1 if public else 0,
              "scr_title": title, "scr_descr": "", "scr_script": script}
    fields.update(who)
    return request(port, "scr_putscript.php", fields, source)[1]


def entry_id(body):
    return body.split("<id_scripts>")[1].split("</id_scripts>")[0] if "<id_scripts>" in body else ""


# The figures -----------------------------------------------------------------------------------

def old_entries(binary):
    """1: a stranger who types an old author's address deletes his pre-account entry."""
    with Server(binary) as srv:
        request(srv.port, "scr_getlist.php", {"fltid": 1})
        db = sqlite3.connect(srv.db, timeout=10)
        db.execute("INSERT INTO scripts (title, title_key, descr, script, author, author_mail, "
                   "mail_key, lcid, app_name, app_ver, app_guid, universal, public, created) "
                   "VALUES ('Old', 'old', '', 'x', 'ann', 'ann@example.org', 'ann@example.org', "
                   "1049, 'Zentrix_8x20', '1', 'Zentrix_8x20', 0, 1, '2024-01-01 00:00:00')")
        db.commit()
        old = db.execute("SELECT max(id) FROM scripts").fetchone()[0]
        db.close()
        fields = {"del_mode": 1, "scr_id": old, "scr_uniapps": 0, "scr_publics": 1,
                  "scr_title": "", "scr_descr": ""}
        fields.update(user("stranger", "ann@example.org"))
        body = request(srv.port, "scr_putscript.php", fields)[1]
        return ("deleted by a stranger" if not error_of(body) else "refused: " + error_of(body))


def oracles(binary):
    """3: what a stranger learns: an address taken, another's private title."""
    with Server(binary) as srv:
        publish(srv.port, user("ann", "ann@example.org"), "Private", public=False)
        taken = error_of(publish(srv.port, user("eve", "ann@example.org"), "Probe1"))
        free = error_of(publish(srv.port, user("eve2", "nobody@example.org"), "Probe2"))
        code = request(srv.port, "scr_chktitle.php", {"scr_id": -1, "scr_title": "Private"})[1]
        code = code.split("<ret_code>")[1].split("</ret_code>")[0] if "<ret_code>" in code else "?"
        return (f"registered address: '{taken or 'accepted'}' vs unknown: '{free or 'accepted'}'; "
                f"chktitle of another's private title: {code}")


def look_alikes(binary):
    """4: names that look like "Анна" and are taken as other names."""
    with Server(binary) as srv:
        publish(srv.port, user("Анна", "anna@example.org"), "Hers")
        variants = ["Анна\u00a0", "Ан\u00adна", "Aнна", "AHHA", "Ан на"]
        accepted = 0
        for i, name in enumerate(variants):
            accepted += not error_of(publish(srv.port, user(name, f"x{i}@example.org"), f"T{i}"))
        return f"{accepted} of {len(variants)} look-alikes of \"Анна\" accepted"


def rating_flood(binary):
    """5: 300 ratings with fresh keys on one entry over one kept-alive connection."""
    with Server(binary) as srv:
        target = entry_id(publish(srv.port, user("owner"), "Target"))
        accepted = connections = 0
        start = time.time()
        s = None
        for i in range(300):
            fields = {"scr_id": target, "rate_value": 5, "rate_notes": ""}
            fields.update(user(f"r{i}", f"r{i}@example.org"))
            for _ in range(2):  # a connection the server closed is opened again
                if s is None:
                    s = connect(srv.port)
                    connections += 1
                s.sendall(post_text("scr_setrate.php", fields))
                status, body = read_reply(s)
                if status:
                    break
                s.close()
                s = None
            accepted += status == 200 and not error_of(body)
        if s:
            s.close()
        return (f"{accepted} of 300 ratings accepted in {time.time() - start:.1f} s "
                f"({connections} connection(s))")


def upload_flood(binary):
    """5: one key publishes 100 small scenarios in a row, another 25 of ~0.95 MiB."""
    with Server(binary) as srv:
        start = time.time()
        small = user("quick")
        fast = sum(bool(entry_id(publish(srv.port, small, f"Q{i}"))) for i in range(100))
        took = time.time() - start
        key = os.urandom(32).hex()
        script = ("FULL:0#RAND| | | | | | | |\r\n" * 36000)[:1000000]
        stored = 0
        for i in range(25):
            body = publish(srv.port, user("hoarder", key=key), f"H{i}", public=False, script=script)
            stored += len(script) if entry_id(body) else 0
        return (f"{fast} of 100 small uploads in a row accepted ({took:.1f} s); "
                f"{stored / 2**20:.1f} MiB of 25 x 0.95 MiB stored by one key")


def slow_clients(binary):
    """6: 32 clients (own addresses) send requests a byte every 2 s; another user's listing."""
    with Server(binary) as srv:
        text = post_text("scr_getlist.php", {"fltid": 1})
        slow = [connect(srv.port, f"127.0.1.{i + 1}") for i in range(32)]
        stop = threading.Event()

        def dribble():
            at = 0
            while not stop.is_set():
                for s in slow:
                    try:
                        s.send(text[at % len(text):at % len(text) + 1])
                    except OSError:
                        pass
                at += 1
                stop.wait(2)
        t = threading.Thread(target=dribble)
        t.start()
        time.sleep(3)
        start = time.time()
        with connect(srv.port, timeout=30) as s:
            s.sendall(text)
            status, _ = read_reply(s)
        took = time.time() - start
        stop.set()
        t.join()
        for s in slow:
            s.close()
        return (f"listing answered in {took:.2f} s" if status == 200
                else f"listing not answered within {took:.0f} s")


def silent_handshake(binary):
    """7: a TLS socket that never sends its handshake: seconds until the server drops it."""
    with Server(binary, tls=True) as srv:
        start = time.time()
        with connect(srv.port, timeout=45) as s:
            try:
                closed = s.recv(1) == b""
            except (socket.timeout, ConnectionResetError):
                closed = False
        took = time.time() - start
        return f"dropped after {took:.1f} s" if closed or took < 44 else "not dropped in 45 s"


def parallel_one_address(binary):
    """7: 20 requests at once from one address."""
    with Server(binary) as srv:
        socks = [connect(srv.port) for _ in range(20)]
        text = post_text("scr_getlist.php", {"fltid": 1})
        for s in socks:
            try:
                s.sendall(text)
            except OSError:
                pass
        served = sum(read_reply(s)[0] == 200 for s in socks)
        for s in socks:
            s.close()
        return f"{served} served, {20 - served} reset"


def many_headers(binary):
    """8: 60,000 headers of 8 KB on one request: the server's memory growth."""
    with Server(binary) as srv:
        header = b"X-Fill: " + b"v" * 8000 + b"\r\n"
        sent = 0
        start = time.time()
        # Bounded: a server that reads them all slowly is measured after 90 s of sending.
        with connect(srv.port, timeout=30) as s:
            try:
                s.sendall(b"POST /scripts/scr_getlist.php HTTP/1.1\r\nHost: x\r\n")
                while sent < 60000 and time.time() - start < 90:
                    s.sendall(header)
                    sent += 1
                if sent == 60000:
                    s.sendall(b"Content-Length: 7\r\n\r\nfltid=1")
            except OSError:
                pass
            peak = srv.status("VmHWM") - srv.baseline
            status = read_reply(s)[0] if sent == 60000 or time.time() - start < 90 else 0
        return (f"{sent} headers sent in {time.time() - start:.0f} s, status {status or 'none'}, "
                f"memory +{peak:.0f} MiB")


def big_downloads(binary, folder):
    """8: 8 parallel downloads of a 200 MB update file: the server's memory growth."""
    with Server(binary, updates=folder) as srv:
        done = []

        def download():
            got = 0
            with connect(srv.port, timeout=60) as s:
                s.sendall(b"GET /updates/big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                while True:
                    chunk = s.recv(1 << 20)
                    if not chunk:
                        break
                    got += len(chunk)
            done.append(got)
        threads = [threading.Thread(target=download) for _ in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        peak = srv.status("VmHWM") - srv.baseline
        whole = sum(g >= 200 * 2**20 for g in done)
        return f"{whole} of 8 downloads whole, memory +{peak:.0f} MiB"


def kept_alive(binary):
    """9: requests a second, one after another on one kept-alive connection."""
    with Server(binary) as srv:
        text = post_text("scr_getlist.php", {"fltid": 1})
        with connect(srv.port) as s:
            start = time.time()
            n = 0
            while time.time() - start < 5 and n < 2000:
                s.sendall(text)
                if read_reply(s)[0] != 200:
                    break
                n += 1
            took = time.time() - start
        return f"{n / took:.0f} requests/s ({n} in {took:.1f} s)"


def strict_edges(binary, folder):
    """10: two lengths, a chunked body with extension and trailer, a script link, a dot-file,
    a CBC suite over TLS 1.2."""
    results = []
    with Server(binary, updates=folder) as srv:
        head = b"POST /scripts/scr_getlist.php HTTP/1.1\r\nHost: x\r\n"
        for what, req in [
                ("two Content-Length", head + b"Content-Length: 7\r\nContent-Length: 8\r\n\r\nfltid=1x"),
                ("chunked+ext+trailer", head + b"Transfer-Encoding: chunked\r\n\r\n"
                 b"3;a=b\r\nflt\r\n4\r\nid=1\r\n0\r\nX-T: 1\r\n\r\n")]:
            with connect(srv.port) as s:
                s.sendall(req)
                results.append(f"{what}: {read_reply(s)[0] or 'closed'}")
        fields = {"del_mode": 0, "sys_id": -1, "nums": 9, "clen": 8, "olap": 3, "title": "S",
                  "descr": "d", "csize": 1, "clist": "MSAyIDMgNCA1IDYgNyA4DQo=",
                  "url": "javascript:alert(1)"}
        fields.update(user("sys"))
        body = request(srv.port, "sys_putdata.php", fields)[1]
        results.append("javascript: link " + ("refused" if error_of(body) else "stored"))
        with connect(srv.port) as s:
            s.sendall(b"GET /updates/.secret HTTP/1.1\r\nHost: x\r\n\r\n")
            results.append(f"dot-file: {read_reply(s)[0]}")
    with Server(binary, tls=True) as srv:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        ctx.check_hostname = False
        ctx.verify_mode = ssl.CERT_NONE
        ctx.maximum_version = ssl.TLSVersion.TLSv1_2
        accepted = []
        for suite in ["ECDHE-RSA-AES128-SHA", "ECDHE-RSA-AES256-SHA384", "AES128-GCM-SHA256",
                      "AES256-SHA"]:
            ctx.set_ciphers(suite + ":@SECLEVEL=0")
            try:
                with ctx.wrap_socket(connect(srv.port)) as t:
                    accepted.append(suite)
            except (ssl.SSLError, OSError):
                pass
        results.append("weak TLS 1.2 suites accepted: " + (", ".join(accepted) or "none"))
    return "; ".join(results)


def main():
    global CERTS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("server")
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    binary = os.path.abspath(args.server)
    work = tempfile.mkdtemp(prefix="zentrix-figures-data-")
    CERTS = make_certs(work)
    updates = os.path.join(work, "updates")
    os.makedirs(updates)
    with open(os.path.join(updates, "big.bin"), "wb") as f:
        block = b"z" * (1 << 20)
        for _ in range(200):
            f.write(block)
    with open(os.path.join(updates, ".secret"), "w") as f:
        f.write("secret")
    figures = {
        "1 old entries": lambda: old_entries(binary),
        "3 oracles": lambda: oracles(binary),
        "4 look-alikes": lambda: look_alikes(binary),
        "5 rating flood": lambda: rating_flood(binary),
        "5 upload flood": lambda: upload_flood(binary),
        "6 slow clients": lambda: slow_clients(binary),
        "7 silent handshake": lambda: silent_handshake(binary),
        "7 parallel from one address": lambda: parallel_one_address(binary),
        "8 many headers": lambda: many_headers(binary),
        "8 big downloads": lambda: big_downloads(binary, updates),
        "9 kept-alive": lambda: kept_alive(binary),
        "10 strict edges": lambda: strict_edges(binary, updates),
    }
    try:
        for name, run in figures.items():
            if args.only and not any(o in name for o in args.only):
                continue
            try:
                value = run()
            except Exception as e:  # a figure that fails says so and the others go on
                value = f"failed: {e!r}"
            print(f"{name}\t{value}", flush=True)
    finally:
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())
