"""A small HTTP server on 127.0.0.1 for the end-to-end tests, started and stopped by the test
that uses it. It answers each path from a table and remembers every request it was sent."""

import http.server
import threading


class Reply:
    """What the server answers for one path: a status, headers and a body. With stall_after, it
    sends only that many bytes of the body and then holds the connection open, silent, until the
    server stops."""

    def __init__(self, body=b"", headers=None, status=200, stall_after=None):
        self.body = body
        self.headers = dict(headers or {})
        self.status = status
        self.stall_after = stall_after


class LocalServer:
    """Serves routes ({path: Reply}) on a free port of 127.0.0.1 until stop(). Use it as a
    context manager, or call start() and stop()."""

    def __init__(self, routes):
        self.routes = dict(routes)
        self.requests = []
        self._stopping = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append((self.path, dict(self.headers)))
                reply = server.routes.get(self.path.split("?", 1)[0])
                if reply is None:
                    reply = Reply(b"not here", {"Content-Type": "text/plain"}, 404)
                self.send_response(reply.status)
                for name, value in reply.headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(reply.body)))
                self.end_headers()
                if reply.stall_after is None:
                    self.wfile.write(reply.body)
                    return
                self.wfile.write(reply.body[:reply.stall_after])
                self.wfile.flush()
                server._stopping.wait()

            def log_message(self, *args):
                pass

        self._http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._thread = threading.Thread(target=self._http.serve_forever, daemon=True)

    @property
    def port(self):
        return self._http.server_address[1]

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._stopping.set()
        self._http.shutdown()
        self._http.server_close()
        self._thread.join(10)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
