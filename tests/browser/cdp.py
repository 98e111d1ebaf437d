"""A small client of the Chrome DevTools protocol over its WebSocket, standard library only."""

import base64
import json
import os
import socket
import struct
import time
import urllib.parse


class ProtocolError(Exception):
    pass


class WebSocket:
    """The client side of RFC 6455, text frames only, enough for the DevTools endpoint."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlparse(url)
        self._sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {parts.path} HTTP/1.1\r\nHost: {parts.hostname}:{parts.port}\r\n"
                   "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self._sock.sendall(request.encode())
        self._buffer = b""
        while b"\r\n\r\n" not in self._buffer:
            chunk = self._sock.recv(4096)
            if not chunk:
                raise ProtocolError("the DevTools endpoint closed during the handshake")
            self._buffer += chunk
        head, self._buffer = self._buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ProtocolError("no WebSocket upgrade: " + head.decode(errors="replace"))

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self._sock.sendall(header + mask + masked)

    def _read(self, n):
        while len(self._buffer) < n:
            chunk = self._sock.recv(1 << 20)
            if not chunk:
                raise ProtocolError("the DevTools endpoint closed the connection")
            self._buffer += chunk
        data, self._buffer = self._buffer[:n], self._buffer[n:]
        return data

    def receive(self, timeout):
        """The next whole text message, or None when none arrives in time."""
        self._sock.settimeout(timeout)
        try:
            message = b""
            while True:
                first, second = self._read(2)
                n = second & 0x7F
                if n == 126:
                    n = struct.unpack(">H", self._read(2))[0]
                elif n == 127:
                    n = struct.unpack(">Q", self._read(8))[0]
                payload = self._read(n)
                opcode = first & 0x0F
                if opcode == 8:
                    raise ProtocolError("the DevTools endpoint closed the connection")
                if opcode in (0, 1, 2):
                    message += payload
                    if first & 0x80:
                        return message.decode()
        except socket.timeout:
            return None

    def close(self):
        try:
            self._sock.close()
        except OSError:
            pass


class Session:
    """Commands to one page (a flattened target session) and the events it sends."""

    def __init__(self, websocket, session_id=None, events=None):
        self._ws = websocket
        self._session = session_id
        self._next = 0
        self.events = [] if events is None else events

    def attach(self, session_id):
        """The session of an attached target; its events land in the same list."""
        return Session(self._ws, session_id, self.events)

    def call(self, method, timeout=30, **params):
        self._next += 1
        message = {"id": self._next, "method": method, "params": params}
        if self._session:
            message["sessionId"] = self._session
        self._ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProtocolError(f"{method}: no answer within {timeout} s")
            text = self._ws.receive(left)
            if text is None:
                continue
            answer = json.loads(text)
            if answer.get("id") == self._next and answer.get("sessionId") == self._session:
                if "error" in answer:
                    raise ProtocolError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def pump(self, seconds):
        """Collects the events that arrive in the next few seconds."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            text = self._ws.receive(left)
            if text:
                answer = json.loads(text)
                if "method" in answer:
                    self.events.append(answer)

    def evaluate(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise ProtocolError(f"script failed: {text}")
        return result.get("result", {}).get("value")
