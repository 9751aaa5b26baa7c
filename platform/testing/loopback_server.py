#!/usr/bin/env python3
"""A web server on the loopback address for the tests of the internet library and the HTML
dialog. It serves the files of --root and a few addresses that misbehave on purpose, prints
"PORT <n>" once it listens, and ends when its standard input closes (when the test ends)."""
import argparse, http.server, os, socketserver, ssl, sys, threading, time, urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = urllib.parse.urlparse(self.path).path
        if path == "/hang":
            time.sleep(3600)
            return
        if path == "/missing":
            self.reply(404, b"<html><body><h1>The server's own page</h1></body></html>")
            return
        if path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            chunk = b"<p>endless</p>" * 4096
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                return
        if path.startswith("/nolength/"):
            name = os.path.join(self.server.root, path[len("/nolength/"):])
            with open(name, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(name))
            self.end_headers()
            for i in range(0, len(body), 700):  # in pieces, so a reader sees them arrive
                self.wfile.write(body[i:i + 700])
                self.wfile.flush()
            return
        if path == "/redirect":
            target = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query).get("to", ["/"])[0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/agent":
            self.reply(200, ("<p>" + self.headers.get("User-Agent", "") + "</p>").encode())
            return
        super().do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        kind = self.headers.get("Content-Type", "")
        page = "<html><body><h1>Posted</h1><p id=type>%s</p><p id=body>%s</p></body></html>" % (
            kind, body.decode("latin-1"))
        self.reply(200, page.encode("latin-1"))

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def translate_path(self, path):
        path = urllib.parse.unquote(urllib.parse.urlparse(path).path)
        return os.path.join(self.server.root, *[p for p in path.split("/") if p not in ("", ".", "..")])


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.root = args.root
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    os._exit(0)


main()
