#!/usr/bin/env python3
"""Serves the browser build of Petek on this machine's loopback and prints its address.

    tools/web/serve.py [--dir build/web/www] [--port 8741] [--record-server BIN --record-db FILE]

The page reads the record server's address from petek-config.json beside it, which this server
answers from its own settings. With --record-server it starts that server on a free loopback
port, allowed to answer this page's origin (CORS), and stops it on exit. Also a module: the
browser test starts the same server in its own process.
"""
import argparse
import http.server
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time

RECORD_PATH = "/Tarvino/Database_Operation.php"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({".wasm": "application/wasm", ".js": "text/javascript",
                           ".data": "application/octet-stream", ".json": "application/json"})
    config = {}
    quiet = False

    def end_headers(self):
        # A rebuilt page must never run against a stale module or data file.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "No listing")
        return None

    def do_GET(self):
        if self.path.split("?", 1)[0] == "/petek-config.json":
            body = json.dumps(self.config).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def free_port(host="127.0.0.1"):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((host, 0))
        return s.getsockname()[1]


def wait_for_port(host, port, proc=None, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if proc is not None and proc.poll() is not None:
            raise RuntimeError("the record server exited with %d" % proc.returncode)
        try:
            with socket.create_connection((host, port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("nothing answers on %s:%d after %.0f s" % (host, port, timeout))


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that goes away in the middle of a download (a closed tab) is no fault.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


class PageServer:
    """The static page server, with the record server when one is named."""

    def __init__(self, directory, host="127.0.0.1", port=0, record_server=None, record_db=None,
                 record_args=(), quiet=False):
        self.host = host
        self.config = {}
        handler = type("Handler", (PageHandler,), {"config": self.config, "quiet": quiet})
        self.httpd = QuietServer((host, port),
                                 lambda *a, **k: handler(*a, directory=directory, **k))
        self.port = self.httpd.server_address[1]
        self.origin = "http://%s:%d" % (host, self.port)
        self.record = None
        self.record_log = None
        if record_server:
            rport = free_port(host)
            cmd = [record_server, "--listen", "%s:%d" % (host, rport), "--db",
                   "sqlite:" + record_db, "--cors-origin", self.origin] + list(record_args)
            self.record_log = open(record_db + ".log", "w")
            self.record = subprocess.Popen(cmd, stdout=self.record_log,
                                           stderr=subprocess.STDOUT)
            wait_for_port(host, rport, self.record)
            self.config["recordUrl"] = "http://%s:%d%s" % (host, rport, RECORD_PATH)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return self.origin + "/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        if self.record:
            self.record.terminate()
            try:
                self.record.wait(10)
            except subprocess.TimeoutExpired:
                self.record.kill()
                self.record.wait()
            self.record_log.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dir", default=os.path.join("build", "web", "www"))
    ap.add_argument("--host", default="127.0.0.1", help="a loopback address")
    # One port for every run: the saved game lives in IndexedDB, which belongs to an origin.
    ap.add_argument("--port", type=int, default=8741,
                    help="0 picks a free one (and a fresh saved game)")
    ap.add_argument("--record-server", help="petek-record-server to start beside the page")
    ap.add_argument("--record-db", default=os.path.join("build", "web", "records.sqlite3"))
    args = ap.parse_args()
    if not args.host.startswith("127.") and args.host not in ("localhost", "::1"):
        sys.exit("serve.py: the page is served on loopback only, not on " + args.host)
    if not os.path.isfile(os.path.join(args.dir, "petek.wasm")):
        sys.exit("serve.py: no petek.wasm in %s: build it with tools/web/build.sh" % args.dir)
    server = PageServer(args.dir, args.host, args.port, args.record_server,
                        os.path.abspath(args.record_db) if args.record_server else None,
                        record_args=["--threads", "2", "--hash-threads", "1"])
    print("Petek in the browser: %s" % server.url, flush=True)
    if server.record:
        print("Record server: %s" % server.config["recordUrl"], flush=True)
    print("Ctrl+C stops it.", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    try:
        stop.wait()
    except KeyboardInterrupt:
        pass
    finally:
        server.close()


if __name__ == "__main__":
    main()
