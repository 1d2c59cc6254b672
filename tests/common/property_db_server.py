#!/usr/bin/python3
"""A property dictionary script on 127.0.0.1 for tests: prints its port, then serves until killed.

POST /db with the form field "action":
  read     the dictionary, lines joined by "{br}", after a UTF-8 byte-order mark
  addone   adds or replaces the entry data1value|data2value; replies "Запись добавлена"
  add      adds the entry (no reply)
  update   replaces the entry with the same canonical value, case ignored (no reply)
  delete   removes the entry whose line equals entrytodelete; replies "Запись удалена" or nothing
POST /fail        status 500 with a page
POST /flaky       status 500 for the first request, then as /db
POST /slow        the /db answer after 3 seconds
POST /log         JSON: the fields of every request to the other addresses, in order
POST /reset       the dictionary becomes the lines of the field "data"; the log is emptied
"""
import json
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
entries = []
log = []
flaky = {"failed": False}


def key(line):
    return line.split("|", 1)[0].strip().lower()


def act(fields):
    action = fields.get("action", "")
    d1 = fields.get("data1value", "")
    d2 = fields.get("data2value")
    line = d1 if d2 is None else d1 + "|" + d2
    if action == "read":
        return "\ufeff" + "{br}".join(entries)
    if action in ("addone", "update", "add"):
        for i, e in enumerate(entries):
            if action != "add" and key(e) == d1.strip().lower():
                entries[i] = line
                break
        else:
            entries.append(line)
        return "Запись добавлена" if action == "addone" else ""
    if action == "delete":
        target = fields.get("entrytodelete", "")
        for i, e in enumerate(entries):
            if e == target:
                del entries[i]
                return "Запись удалена"
        return ""
    return "unknown action"


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        path = self.path
        with lock:
            fields = {k: v[0] for k, v in urllib.parse.parse_qs(body.decode("ascii"), keep_blank_values=True).items()}
            if path == "/log":
                return self.reply(200, json.dumps(log, ensure_ascii=False))
            if path == "/reset":
                entries[:] = [l for l in fields.get("data", "").splitlines() if l]
                log.clear()
                flaky["failed"] = False
                return self.reply(200, "")
            fields["path"] = path
            fields["agent"] = self.headers.get("User-Agent", "")
            log.append(fields)
            if path == "/fail" or (path == "/flaky" and not flaky["failed"]):
                flaky["failed"] = True
                return self.reply(500, "<html>server error</html>")
            if path not in ("/slow", "/slow1"):
                return self.reply(200, act(fields))
        time.sleep(3 if path == "/slow" else 1)
        with lock:
            return self.reply(200, act(fields))


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
