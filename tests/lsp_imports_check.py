#!/usr/bin/env python3
"""Opens MODEL with the language server, in the workspace of the folder ROOT,
as an editor does, and checks what it shows: with --found, no diagnostic at
all (its imports found, and the warnings that the build's options turn off
left out); with --not-found, that it cannot find the import NAME.

    lsp_imports_check.py MCGEN_LSP ROOT MODEL (--found | --not-found NAME) [SERVER_ARGUMENT...]
"""
import json
import pathlib
import subprocess
import sys


def fail(message):
    print(f"FAILED: {sys.argv[0]}: {message}", file=sys.stderr)
    sys.exit(1)


def send(server, message):
    body = json.dumps(message).encode()
    server.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    server.stdin.flush()


def receive(server):
    length = None
    while True:
        line = server.stdout.readline()
        if not line:
            fail("the server ended before it sent the model's diagnostics")
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.lower() == b"content-length":
            length = int(value)
    return json.loads(server.stdout.read(length))


def main():
    arguments = sys.argv[1:]
    if len(arguments) < 4 or arguments[3] not in ("--found", "--not-found"):
        fail("usage: lsp_imports_check.py MCGEN_LSP ROOT MODEL (--found | --not-found NAME) [SERVER_ARGUMENT...]")
    program, root, model, want = arguments[:4]
    missing = arguments[4] if want == "--not-found" else None
    server_arguments = arguments[5:] if missing else arguments[4:]
    uri = pathlib.Path(model).resolve().as_uri()
    server = subprocess.Popen([program, *server_arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    send(server, {"jsonrpc": "2.0", "id": 1, "method": "initialize",
                  "params": {"processId": None, "capabilities": {},
                             "rootUri": pathlib.Path(root).resolve().as_uri()}})
    send(server, {"jsonrpc": "2.0", "method": "initialized", "params": {}})
    send(server, {"jsonrpc": "2.0", "method": "textDocument/didOpen",
                  "params": {"textDocument": {"uri": uri, "languageId": "mc", "version": 1,
                                              "text": pathlib.Path(model).read_text()}}})
    while True:
        message = receive(server)
        if message.get("method") == "textDocument/publishDiagnostics" and message["params"]["uri"] == uri:
            diagnostics = message["params"]["diagnostics"]
            break
    send(server, {"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    send(server, {"jsonrpc": "2.0", "method": "exit"})
    server.stdin.close()
    server.stdout.read()
    if server.wait(timeout=30) != 0:
        fail(f"the server exited with status {server.returncode}")
    messages = [d["message"] for d in diagnostics]
    if missing is None and messages:
        fail(f"{model}: the server shows {messages}")
    if missing is not None and not any(m.startswith(f"cannot find '{missing}'") for m in messages):
        fail(f"{model}: the server does not say that it cannot find '{missing}': {messages}")


if __name__ == "__main__":
    main()
