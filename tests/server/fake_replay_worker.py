#!/usr/bin/env python3
# A stand-in for floebolt-replay in the replay pool's failure tests: it speaks the worker's protocol and
# answers each job from the recording's own header, unless a "fake MODE" header line asks it to
# misbehave: hang, die, garbage, twice (an extra answer line), slow (0.3 s more), fds (its score is
# the number of descriptors open beyond 0-2, its fish 1 when any signal is blocked).
import os
import sys
import time

args = sys.argv[1:]
content = "0123456789abcdef"
max_frames = None
i = 0
while i < len(args):
    if args[i] == "--content":
        folder = args[i + 1]
        version_file = os.path.join(folder, "version")
        if os.path.exists(version_file):
            content = open(version_file).read().strip()
        i += 2
    elif args[i] == "--max-frames":
        max_frames = int(args[i + 1])
        i += 2
    elif args[i] == "--content-version":
        print(content, flush=True)
        sys.exit(0)
    else:
        i += 1

stdin = sys.stdin.buffer
out = sys.stdout.buffer


def read_exact(count):
    data = b""
    while len(data) < count:
        chunk = stdin.read(count - len(data))
        if not chunk:
            sys.exit(0)
        data += chunk
    return data


def open_descriptors():
    # Beyond 0-2, still open once the listing's own descriptor has closed.
    found = []
    for name in os.listdir("/proc/self/fd"):
        if int(name) > 2:
            try:
                os.fstat(int(name))
                found.append(int(name))
            except OSError:
                pass
    return found


def signals_blocked():
    # (Python itself ignores SIGPIPE, so only the blocked set says what the worker was started with.)
    for line in open("/proc/self/status"):
        if line.startswith("SigBlk:"):
            return int(line.split()[1], 16) != 0
    return False


while True:
    line = stdin.readline()
    if not line:
        break
    word, size, track = line.decode().split()
    text = read_exact(int(size)).decode()
    header = {}
    for row in text.splitlines():
        parts = row.split(" ", 1)
        if len(parts) == 2 and not row[:1].isdigit():
            header[parts[0]] = parts[1]
    mode = header.get("fake", "")
    if mode == "hang":
        time.sleep(3600)
    if mode == "die":
        sys.exit(3)
    if mode == "garbage":
        out.write(b"\x00\xffnot an answer\n")
        out.flush()
        continue
    if mode == "slow":
        time.sleep(0.3)
    frames = int(header.get("frames", "0"))
    if max_frames is not None and frames > max_frames:
        out.write(b"error toolong the run passes the frame cap\n")
        out.flush()
        continue
    if header.get("content", content) != content:
        out.write(b"error content not this program's content\n")
        out.flush()
        continue
    score, fish = header.get("score", "0"), header.get("fish", "0")
    if mode == "fds":
        score = str(len(open_descriptors()))
        fish = "1" if signals_blocked() else "0"
    if mode == "cheat":
        score = str(int(score) - 1)
    answer = "ok frames=%d end=%s score=%s fish=%s content=%s\n" % (frames, header.get("end", "obstacle"), score, fish, content)
    if mode == "twice":
        answer += answer
    out.write(answer.encode())
    if track == "1":
        ghost = "# floebolt ghost track\nstep 2\n0 0.000 0.000 run\n%d 10.000 0.000 die\n" % frames
        if mode == "bigtrack":
            ghost += "0 0.000 0.000 run\n" * 20000
        out.write(b"track %d\n" % len(ghost))
        out.write(ghost.encode())
    out.flush()
