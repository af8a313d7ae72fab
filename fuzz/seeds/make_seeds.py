#!/usr/bin/env python3
"""Writes the seed datagrams of the fuzzers beside this script."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


def frame(code, payload):
    return bytes([0xA1, code, len(payload)]) + payload + b"\xff"


def h(text):
    return bytes.fromhex(text)


REPLY_FRAMES = [
    frame(0x04, h("00 1A 2B 3C 4D 5E")),
    frame(0x05, h("C0 A8 01 64")),
    frame(0x06, h("FF FF FF 00")),
    frame(0x07, h("C0 A8 01 01")),
    frame(0x16, b"led.example.com".ljust(64, b"\0")),
    frame(0x17, h("0A 00 00 05")),
    frame(0x18, h("1F 90")),
    frame(0x19, h("3F")),
    frame(0x1A, h("08 08 04 04 00 00 00 00")),
    frame(0x20, h("36")),
    frame(0x21, h("10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F")),
    frame(0x22, h("0A 1B 2C 3D 4E 5F 60 71")),
]


def write(name, data):
    (HERE / name).parent.mkdir(parents=True, exist_ok=True)
    (HERE / name).write_bytes(data)


complete = b"".join(REPLY_FRAMES)
assert len(complete) == 171
write("parameter_reply/complete_reply.bin", complete)

# Server by IP, no domain frame, padded to parameter-reply length: writes back as 86 bytes.
by_ip = [f for f in REPLY_FRAMES if f[1] not in (0x16, 0x19)] + [frame(0x19, h("0F"))]
by_ip = b"".join(by_ip)
write("parameter_reply/server_by_ip.bin", by_ip + bytes(171 - len(by_ip)))

discovery = b"".join([
    frame(0x02, b"LC-200"),
    frame(0x04, h("00 0A 35 01 02 03")),
    frame(0x05, h("C0 A8 01 64")),
    frame(0x06, h("FF FF FF 00")),
    frame(0x20, h("36")),
])
write("discovery/card_reply.bin", discovery)
write("discovery/no_frames.bin", h("00 01 02"))

# Write requests as the tool sends them: IP addressing without the domain, MAC addressing with it.
DISPLAY = h("10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F")
MAC = h("02 4C 43 00 00 01")


def write_request(by_mac, domain):
    shift = 0x30 if by_mac else 0
    frames = [frame(0x30, MAC)] if by_mac else []
    frames += [
        frame(0x21 + shift, DISPLAY),
        frame(0x05 + shift, h("C0 A8 01 64")),
        frame(0x06 + shift, h("FF FF FF 00")),
        frame(0x07 + shift, h("C0 A8 01 01")),
        frame(0x17 + shift, h("0A 00 00 05")),
        frame(0x18 + shift, h("1F 90")),
        frame(0x02 + shift, MAC),
        frame(0x49, h("3F" if domain else "00")),
        frame(0x4A, h("08 08 04 04 00 00 00 00")),
    ]
    if domain:
        frames.append(frame(0x46, b"led.example.com".ljust(64, b"\0")))
    return b"".join(frames)


write("write_request/by_ip.bin", write_request(False, False))
write("write_request/by_mac_with_domain.bin", write_request(True, True))
assert len(write_request(False, False)) == 86 and len(write_request(True, True)) == 164
