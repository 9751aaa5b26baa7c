#!/usr/bin/env python3
# Broken messages the store must survive: each is shown as far as it parses, or skipped.
# Run from this folder: python3 make_malformed.py
CASES = {
    "unterminated_multipart.eml": b"From: A <a@x>\nSubject: cut\nContent-Type: multipart/mixed; boundary=zz\n\n--zz\nContent-Type: text/plain\n\nstill here\n",
    "no_boundary.eml": b"From: A <a@x>\nSubject: nb\nContent-Type: multipart/mixed\n\n--x\n\nbody\n",
    "bad_base64.eml": b"From: A <a@x>\nSubject: b64\nContent-Transfer-Encoding: base64\n\n!!!!@@@@####\n",
    "unknown_charset.eml": b"From: A <a@x>\nSubject: cs\nContent-Type: text/plain; charset=x-no-such-charset\n\ncaf\xe9\n",
    "broken_encoded_word.eml": b"From: =?utf-8?q?=FF=FE?= <a@x>\nSubject: =?bogus?x?zzz?= =?utf-8?b?####?=\n\nbody\n",
    "headers_only.eml": b"From: A <a@x>\nSubject: nothing else",
    "garbage.eml": bytes(range(256)) * 4,
    "nul_bytes.eml": b"From: A\x00 <a@x>\nSubject: n\x00ul\n\nte\x00xt\n",
    "deep_nesting.eml": b"From: A <a@x>\nSubject: deep\n" + b"".join(
        b"Content-Type: multipart/mixed; boundary=b%d\n\n--b%d\n" % (i, i) for i in range(200)) + b"Content-Type: text/plain\n\ndeep body\n",
    "empty.eml": b"",
    "long_header.eml": b"From: A <a@x>\nSubject: " + b"x" * 100000 + b"\n\nbody\n",
    "quoted_printable_soft_break_at_end.eml": b"From: A <a@x>\nSubject: qp\nContent-Transfer-Encoding: quoted-printable\n\nend=",
    "html_unclosed_tag.eml": b"From: A <a@x>\nSubject: html\nContent-Type: text/html\n\n<p>shown<script>hidden",
}
for name, data in CASES.items():
    with open(name, "wb") as out:
        out.write(data)
