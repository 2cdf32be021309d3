#!/usr/bin/env python3
"""A remote cache for Bazel's HTTP caching protocol, for the Bazel test.

    http_cache.py STORE PORT_FILE LIFETIME_SECONDS

Serves GET, HEAD and PUT of /ac/HASH and /cas/HASH (HASH: 64 hex digits) on
127.0.0.1, on a port that the system picks and that is written to PORT_FILE
once the server listens. Entries are files in STORE. It answers in HTTP/1.1
with keep-alive, as Bazel's client expects, and stops by itself after
LIFETIME_SECONDS so that a test that dies cannot leave it running.
"""

import http.server
import os
import re
import sys
import threading

KEY = re.compile(r"^/(ac|cas)/([0-9a-f]{64})$")


class CacheHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _entry(self):
        match = KEY.match(self.path)
        if not match:
            return None
        return os.path.join(self.server.store, match.group(1) + "-" + match.group(2))

    def _answer(self, status, body=b""):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body and self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        entry = self._entry()
        if entry is None:
            self._answer(400)
            return
        try:
            with open(entry, "rb") as file:
                body = file.read()
        except FileNotFoundError:
            self._answer(404)
            return
        self._answer(200, body)

    do_HEAD = do_GET

    def _body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def do_PUT(self):
        body = self._body()
        entry = self._entry()
        if entry is None:
            self._answer(400)
            return
        # Whole or not at all: a reader never gets part of an entry.
        partial = "%s.%d.%d.part" % (entry, os.getpid(), threading.get_ident())
        with open(partial, "wb") as file:
            file.write(body)
        os.replace(partial, entry)
        self._answer(200)

    def log_message(self, format, *args):
        pass


def main():
    store, port_file, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
    os.makedirs(store, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), CacheHandler)
    server.daemon_threads = True
    server.store = store
    timer = threading.Timer(lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    with open(port_file + ".part", "w") as file:
        file.write("%d\n" % server.server_address[1])
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
