#!/usr/bin/env python3
"""Checks of the account server in tools/: how it keeps passwords, the links for a forgotten
password, and requests it refuses. The game's own requests to it are tested from C++.

    test_account_server.py --server tools/account_server/blubbermere-account-server [TEST...]
"""

import argparse
import http.client
import importlib.machinery
import json
import os
import re
import shutil
import sqlite3
import ssl
import sys
import tempfile
import threading
import types
import unittest
import urllib.parse

ARGS = None
server_module = None


def load_server(path):
    # The server is a script without a .py ending, so it is loaded from its file by name.
    module = types.ModuleType("account_server")
    module.__file__ = path
    importlib.machinery.SourceFileLoader("account_server", path).exec_module(module)
    return module


class Running:
    """The server on a free port in this process, with a database file and a fresh certificate."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="bm_account_server_")
        cert, key = server_module.make_self_signed(self.folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.db = os.path.join(self.folder, "accounts.sqlite3")
        self.accounts = server_module.Accounts(self.db)
        self.server = server_module.Server(("127.0.0.1", 0), context, self.accounts, "normal")
        self.port = self.server.server_address[1]
        self.client_context = ssl.create_default_context(cafile=cert)
        self.printed = []
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.stopping.set()
        self.server.server_close()
        self.accounts.db.close()
        shutil.rmtree(self.folder)

    def request(self, method, path, body=b"", headers=None):
        connection = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=10,
                                                 context=self.client_context)
        connection.request(method, path, body=body, headers=headers or {})
        answer = connection.getresponse()
        data = answer.read()
        connection.close()
        return answer.status, data

    def json(self, path, user):
        status, data = self.request("POST", path, json.dumps({"user": user}).encode(),
                                    {"Content-Type": "application/json"})
        return status, json.loads(data)

    def form(self, path, fields):
        return self.request("POST", path, urllib.parse.urlencode(fields).encode(),
                            {"Content-Type": "application/x-www-form-urlencoded"})


class AccountServerTest(unittest.TestCase):
    def setUp(self):
        self.running = Running()
        self.printed = []
        self.real_print = server_module.print if hasattr(server_module, "print") else None
        # What the server prints stands in for its mails; the tests read it.
        server_module.print = lambda *a, **k: self.printed.append(" ".join(map(str, a)))

    def tearDown(self):
        if self.real_print is None:
            del server_module.print
        else:
            server_module.print = self.real_print
        self.running.close()

    def register(self, name="Ann", email="ann@example.com", password="correct horse 1"):
        return self.running.json("/users.json", {"name": name, "email": email,
                                                 "password": password,
                                                 "passwordConfirmation": password})

    def test_passwords_are_kept_as_salted_scrypt_hashes_only(self):
        self.assertEqual(self.register()[0], 201)
        self.assertEqual(self.register("Bo", "bo@example.com")[0], 201)  # the same password
        with sqlite3.connect(self.running.db) as db:
            hashes = [row[0] for row in db.execute("SELECT password_hash FROM users")]
        with open(self.running.db, "rb") as f:
            self.assertNotIn(b"correct horse 1", f.read())
        self.assertEqual(len(hashes), 2)
        for stored in hashes:
            self.assertRegex(stored, r"^scrypt\$32768\$8\$1\$[A-Za-z0-9+/=]{24}\$[A-Za-z0-9+/=]{44}$")
        self.assertNotEqual(hashes[0], hashes[1], "each hash has its own salt")
        self.assertTrue(server_module.check_password("correct horse 1", hashes[0]))
        self.assertFalse(server_module.check_password("correct horse 2", hashes[0]))
        self.assertFalse(server_module.check_password("x", "not a hash"))

    def test_a_login_answers_the_user_or_one_text_for_any_mistake(self):
        self.register()
        status, user = self.running.json("/users/sign_in.json", {"email": "ANN@example.com",
                                                                 "password": "correct horse 1"})
        self.assertEqual((status, user), (200, {"id": 1, "name": "Ann", "role": "player",
                                                "email": "ann@example.com"}))
        for email, password in [("ann@example.com", "wrong"), ("nobody@example.com", "x"),
                                ("ann@example.com", ""), (None, None)]:
            status, answer = self.running.json("/users/sign_in.json",
                                               {"email": email, "password": password})
            self.assertEqual((status, answer), (401, {"error": "Invalid email or password."}))

    def test_a_forgotten_password_is_reset_once_by_the_link(self):
        self.register()
        status, _ = self.running.form("/users/password", {"email": "ann@example.com"})
        self.assertEqual(status, 200)
        status, page = self.running.form("/users/password", {"email": "nobody@example.com"})
        self.assertEqual(status, 200, "the same answer for an e-mail without an account")
        links = [line for line in self.printed if line.startswith("reset link")]
        self.assertEqual(len(links), 1)
        token = re.search(r"reset_password_token=([\w-]+)", links[0]).group(1)
        with sqlite3.connect(self.running.db) as db:
            stored = [row[0] for row in db.execute("SELECT token_hash FROM password_resets")]
        self.assertNotIn(token, stored, "only a hash of the token is kept")

        new = {"reset_password_token": token, "password": "new horse 22",
               "password_confirmation": "new horse 22"}
        self.assertEqual(self.running.form("/users/password/edit", new)[0], 200)
        self.assertEqual(self.running.form("/users/password/edit", new)[0], 422, "used once")
        status, _ = self.running.json("/users/sign_in.json", {"email": "ann@example.com",
                                                              "password": "new horse 22"})
        self.assertEqual(status, 200)

    def test_the_reset_page_escapes_what_it_is_given(self):
        status, page = self.running.request(
            "GET", "/users/password/edit?reset_password_token=" +
            urllib.parse.quote('"><script>alert(1)</script>'))
        self.assertEqual(status, 200)
        self.assertNotIn(b"<script>", page)
        self.assertIn(b"&quot;&gt;&lt;script&gt;", page)

    def test_requests_without_a_user_or_too_large_are_refused(self):
        for body in [b"{}", b"not json", b"[1]"]:
            with self.subTest(body=body):
                status, data = self.running.request("POST", "/users.json", body,
                                                    {"Content-Type": "application/json"})
                self.assertEqual(status, 400)
                self.assertIn("error", json.loads(data))
        # Refused on its stated length, before a byte of the body is read.
        connection = http.client.HTTPSConnection("127.0.0.1", self.running.port, timeout=10,
                                                 context=self.running.client_context)
        connection.putrequest("POST", "/users.json")
        connection.putheader("Content-Length", str(17 * 1024))
        connection.endheaders()
        answer = connection.getresponse()
        self.assertEqual(answer.status, 413)
        answer.read()
        connection.close()


def main():
    global ARGS, server_module
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    ARGS, rest = parser.parse_known_args()
    server_module = load_server(ARGS.server)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
