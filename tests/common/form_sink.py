#!/usr/bin/env python3
"""A form-to-mail stand-in for the report tests, on 127.0.0.1 only.

Prints "PORT <n>" once listening, then one line "REQUEST <json>" for every
request it has read: method, path, the headers as sent (name spelling kept),
the body size and the form decoded with urllib.parse.parse_qs.

Modes:
  answer    read the request, record it, answer 200 "OK" (after --reply-delay),
            or, with --reply-size, a body of that many bytes written in 64 KiB pieces
  silent    accept connections and never read or answer
  dribble   record the request, then answer with --chunks chunks, one every
            --chunk-delay seconds
--read-delay slows the reading of the body down (--read-chunk bytes at a time).

Stops by itself after --lifetime seconds, or when its stdin closes (the test
that started it has gone).
"""
import argparse
import json
import os
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

args = None
out_lock = threading.Lock()


def emit(line):
    with out_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *a):  # keep stderr quiet
        pass

    def handle(self):
        if args.mode == "silent":
            time.sleep(args.lifetime)
            return
        super().handle()

    def read_body(self, length):
        chunks = []
        remaining = length
        while remaining > 0:
            want = remaining if args.read_delay <= 0 else min(remaining, args.read_chunk)
            data = self.rfile.read(want)
            if not data:
                break
            chunks.append(data)
            remaining -= len(data)
            if args.read_delay > 0:
                time.sleep(args.read_delay)
        return b"".join(chunks)

    def record(self, body, length):
        record = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "content_length": length,
            "body_length": len(body),
            "complete": len(body) == length,
            "form": None,
            "form_error": "",
            "raw": body.decode("latin-1") if len(body) <= 65536 else "",
        }
        if record["complete"]:
            try:
                record["form"] = urllib.parse.parse_qs(
                    body.decode("ascii"), keep_blank_values=True, strict_parsing=True,
                    encoding="utf-8", errors="strict")
            except (ValueError, UnicodeDecodeError) as e:
                record["form_error"] = str(e)
        emit("REQUEST " + json.dumps(record))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.read_body(length)
        self.record(body, length)
        if len(body) < length:
            self.close_connection = True
            return
        if args.mode == "dribble":
            payload = b"x" * 16
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(payload) * args.chunks))
            self.end_headers()
            self.wfile.flush()
            for _ in range(args.chunks):
                time.sleep(args.chunk_delay)
                self.wfile.write(payload)
                self.wfile.flush()
            return
        if args.reply_delay > 0:
            time.sleep(args.reply_delay)
        if args.reply_size > 0:
            piece = b"x" * 65536
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(args.reply_size))
            self.end_headers()
            left = args.reply_size
            try:
                while left > 0:
                    n = min(left, len(piece))
                    self.wfile.write(piece[:n])
                    left -= n
                self.wfile.flush()
            except OSError:  # the client went away
                self.close_connection = True
            return
        reply = b"OK"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    do_GET = do_POST


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def server_bind(self):
        if args.rcvbuf > 0:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, args.rcvbuf)
        super().server_bind()


def watch_stdin():
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except (OSError, ValueError):
        pass
    os._exit(0)


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["answer", "silent", "dribble"], default="answer")
    p.add_argument("--lifetime", type=float, default=120.0)
    p.add_argument("--reply-delay", type=float, default=0.0)
    p.add_argument("--read-delay", type=float, default=0.0)
    p.add_argument("--read-chunk", type=int, default=65536)
    p.add_argument("--rcvbuf", type=int, default=0)
    p.add_argument("--reply-size", type=int, default=0)
    p.add_argument("--chunks", type=int, default=5)
    p.add_argument("--chunk-delay", type=float, default=0.3)
    args = p.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    threading.Thread(target=watch_stdin, daemon=True).start()
    emit("PORT %d" % server.server_address[1])
    time.sleep(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    main()
