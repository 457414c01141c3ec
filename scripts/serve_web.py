"""Serves the page's folder on this machine only (the game loads its files over http;
a page opened as a file cannot): serve_web.py FOLDER [PORT]."""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # The packed files are plain bytes; the rest of the table is Python's own.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".data": "application/octet-stream", ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"Krel is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
