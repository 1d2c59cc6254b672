#!/usr/bin/python3
"""A small HTTP server on 127.0.0.1 for the tests of form posts: prints its port, then serves until killed.

POST paths:
  /echo      JSON of what arrived: content type, user agent, fields, files (name, file name, content),
             text parts and the raw body
  /value     the value of the field "data" as UTF-8
  /upper     the same in upper case
  /bom       the same after a UTF-8 byte-order mark
  /cp1251    the same in Windows-1251
  /fail      status 500 with an error page
  /flaky     status 500 the first time a value arrives, the value itself the second time
  /slow      the value after a pause of 3 seconds
GET /hits    JSON of the number of requests per path
"""
import email.parser
import email.policy
import json
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

hits = {}
seen = set()
lock = threading.Lock()


def parse(content_type, body):
    """(fields, files, texts) of a request body."""
    fields, files, texts = [], [], []
    main, _, params = content_type.partition(';')
    charset = 'cp1251'
    for p in params.split(';'):
        k, _, v = p.strip().partition('=')
        if k.lower() == 'charset' and v:
            charset = v
    main = main.strip().lower()
    if main == 'application/x-www-form-urlencoded':
        for piece in body.split(b'&'):
            if b'=' in piece:
                k, v = piece.split(b'=', 1)
                fields.append([urllib.parse.unquote_plus(k.decode('ascii'), encoding=charset),
                               urllib.parse.unquote_plus(v.decode('ascii'), encoding=charset)])
            elif piece:
                texts.append(piece.decode(charset))
    elif main == 'multipart/form-data':
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b'Content-Type: ' + content_type.encode() + b'\r\n\r\n' + body)
        for part in message.iter_parts():
            name = part.get_param('name', header='content-disposition')
            filename = part.get_param('filename', header='content-disposition')
            payload = part.get_payload(decode=True)
            part_charset = part.get_content_charset() or 'utf-8'
            if filename is not None:
                files.append([name, filename, payload.decode('utf-8', 'replace')])
            elif name is not None:
                fields.append([name, payload.decode('utf-8', 'replace')])
            else:
                texts.append(payload.decode(part_charset, 'replace'))
    else:
        texts.append(body.decode('utf-8', 'replace'))
    return fields, files, texts


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type='text/plain; charset=utf-8'):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def count(self):
        path = self.path.split('?')[0]
        with lock:
            hits[path] = hits.get(path, 0) + 1
        return path

    def do_GET(self):
        path = self.count()
        if path == '/hits':
            with lock:
                self.answer(200, json.dumps(hits).encode())
        else:
            self.answer(404, b'not found')

    def do_POST(self):
        path = self.count()
        body = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        content_type = self.headers.get('Content-Type', '')
        fields, files, texts = parse(content_type, body)
        value = next((v for k, v in fields if k == 'data'), '')
        if path == '/echo':
            self.answer(200, json.dumps({
                'content_type': content_type,
                'user_agent': self.headers.get('User-Agent', ''),
                'fields': fields, 'files': files, 'texts': texts,
                'body': body.decode('latin-1')}).encode())
        elif path == '/value':
            self.answer(200, value.encode())
        elif path == '/upper':
            self.answer(200, value.upper().encode())
        elif path == '/bom':
            self.answer(200, b'\xef\xbb\xbf' + value.encode())
        elif path == '/cp1251':
            self.answer(200, value.encode('cp1251'), 'text/plain; charset=windows-1251')
        elif path == '/fail':
            self.answer(500, b'<html>Internal Server Error</html>', 'text/html')
        elif path == '/flaky':
            with lock:
                first = value not in seen
                seen.add(value)
            if first:
                self.answer(500, b'try again')
            else:
                self.answer(200, value.encode())
        elif path == '/slow':
            time.sleep(3)
            self.answer(200, value.encode())
        else:
            self.answer(404, b'not found')


server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
