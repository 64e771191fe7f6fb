#!/usr/bin/env python3
"""A web server on the loopback address for the application's tests.

Usage: FakeWebServer.py FOLDER. Prints "PORT <n>" once it listens on 127.0.0.1.
- GET serves the files of FOLDER; a file whose name starts with "short" is announced
  ten times longer than it is, and the connection closes after its bytes.
- POST appends the request line, the headers and the body to FOLDER/requests.log, each
  request introduced by a line "=== REQUEST <length of what follows>", and answers with
  the status in FOLDER/post_status (200 when missing) and the body in FOLDER/post_reply.
"""
import http.server
import os
import sys

FOLDER = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        name = os.path.basename(self.path.split("?")[0])
        path = os.path.join(FOLDER, name)
        if not name or not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        length = len(data) * 10 if name.startswith("short") else len(data)
        self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        head = (self.requestline + "\r\n" + str(self.headers)).encode("latin-1")
        record = head + body
        with open(os.path.join(FOLDER, "requests.log"), "ab") as f:
            f.write(b"=== REQUEST %d\n" % len(record) + record + b"\n")
        status = 200
        try:
            with open(os.path.join(FOLDER, "post_status")) as f:
                status = int(f.read().strip())
        except OSError:
            pass
        reply = b""
        try:
            with open(os.path.join(FOLDER, "post_reply"), "rb") as f:
                reply = f.read()
        except OSError:
            pass
        self.send_response(status)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
