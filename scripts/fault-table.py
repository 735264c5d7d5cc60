#!/usr/bin/env python3
"""Runs vocora-tool's writers and readers under faults and prints one row each.

    python3 scripts/fault-table.py [BUILD]      (BUILD defaults to build/)

Each row runs one command against one fault and checks three things:
  - the target: the old file intact, or the new file complete (it loads as an
    undamaged song), or the device still a device;
  - nothing left behind: no hidden temporary file beside the target and
    nothing of ours in the temporary folder once the next command has started;
  - a message naming the file, whenever the command fails.
A full disk is a small tmpfs, which needs root; read-only for a user runs the
command as `nobody` (root only). Rows that need root say so when skipped.
"""

import hashlib
import os
import random
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "build"))
TOOL = os.path.join(BUILD, "bin", "vocora-tool")
DEMO = os.path.join(HERE, "samples", "twinkle.vrd")
IS_ROOT = os.geteuid() == 0

rows = []


def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except OSError:
        return None


def run(args, env_extra=None, timeout=60, user=None, stdin=None):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
    env.update(env_extra or {})
    cmd = [TOOL] + args
    if user:
        cmd = ["setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "--"] + cmd
    try:
        p = subprocess.run(cmd, env=env, capture_output=True, timeout=timeout, stdin=stdin)
        return p.returncode, p.stderr.decode(errors="replace") + p.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return "hung", ""


def leftovers(folder, tmpdir):
    """Hidden temporaries beside targets and anything but our lock files in TMPDIR."""
    found = []
    for name in os.listdir(folder):
        if name.startswith("."):
            found.append(name)
    for root, _, files in os.walk(tmpdir):
        for name in files:
            if not name.endswith(".lock"):
                found.append(os.path.relpath(os.path.join(root, name), tmpdir))
    return found


def add(fault, command, code, target_state, left, message, file_named):
    ok_message = code == 0 or (file_named and file_named in message)
    # Faults are spelt in capitals in the target's state (CORRUPT, REPLACED...).
    shouted = any(w.isupper() and len(w) > 3 for w in target_state.replace(",", " ").split())
    verdict = "ok" if target_state.startswith(("old intact", "new complete", "device kept", "refused")) and \
        not shouted and not left and ok_message and code != "hung" else "FAULT"
    first = message.strip().splitlines()[0] if message.strip() else ""
    rows.append((fault, command, str(code), target_state, ", ".join(left) or "nothing", first[:90], verdict))


def song_state(path, old_digest, new_size):
    """A resaved song differs from another resave only in its media copy's
    temporary name, so "complete" is: the size of a good resave, and it loads
    whole."""
    d = digest(path)
    if d is None:
        return "MISSING"
    if d == old_digest:
        return "old intact"
    code, out = run(["info", path])
    if code == 0 and "damaged" not in out and os.path.getsize(path) == new_size:
        return "new complete"
    return "CORRUPT"


def write_midi_with_padding(path, megabytes):
    """A KAR whose lyrics track is followed by a large chunk MIDI readers skip."""
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out)
    events = b""
    for i, word in enumerate(["Twin", "kle ", "/lit", "tle ", "/star", "light"]):
        events += vlq(0 if i == 0 else 480) + b"\xff\x05" + vlq(len(word)) + word.encode()
    events += vlq(480) + b"\x90\x3c\x40" + vlq(480) + b"\x80\x3c\x00" + b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)
        pad = megabytes << 20
        f.write(b"XPAD" + struct.pack(">I", pad))
        f.write(os.urandom(pad))


def main():
    if not os.access(TOOL, os.X_OK):
        sys.exit(f"fault-table: {TOOL} is not built (make build)")
    work = tempfile.mkdtemp(prefix="vocora-faults-")
    tmpdir = os.path.join(work, "tmp")
    os.makedirs(tmpdir)
    os.chmod(work, 0o755)
    env = {"TMPDIR": tmpdir}
    full = os.path.join(work, "full")
    os.makedirs(full)
    mounted = False
    if IS_ROOT:
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", full]).returncode == 0
    try:
        fixtures(work, env)
        disk_full_rows(work, full, mounted, env, tmpdir)
        read_only_rows(work, env, tmpdir)
        device_rows(work, env, tmpdir)
        fifo_rows(work, env, tmpdir)
        oversized_rows(work, env, tmpdir)
        kill_rows(work, env, tmpdir)
    finally:
        if mounted:
            subprocess.run(["umount", "-l", full])
        shutil.rmtree(work, ignore_errors=True)
    print("| fault | command | exit | target | left behind | message | |")
    print("|---|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(x.replace("|", "\\|") for x in r) + " |")
    faults = sum(1 for r in rows if r[-1] != "ok")
    print(f"\n{len(rows)} rows, {faults} faults")
    return 1 if faults else 0


def fixtures(work, env):
    shutil.copy(DEMO, os.path.join(work, "song.vrd"))
    with open(os.path.join(work, "song.lrc"), "w") as f:
        f.write("[00:01.00]Twinkle twinkle\n[00:03.00]little star\n")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", os.path.join(work, "song.wav"),
                    "synth", "3", "sine", "440"], check=True)
    write_midi_with_padding(os.path.join(work, "big.kar"), 24)
    code, out = run(["import", os.path.join(work, "big.kar"), "-o", os.path.join(work, "big.vrd")], env)
    if code != 0:
        sys.exit("fault-table: cannot make the large song: " + out)
    # A complete resave of it: what a killed resave may leave besides the old file.
    code, out = run(["resave", os.path.join(work, "big.vrd"), os.path.join(work, "big-ref.vrd")], env)
    if code != 0:
        sys.exit("fault-table: cannot resave the large song: " + out)


# Every writer, as (name, args for a target path).
def writers(work):
    return [
        ("resave", lambda t: ["resave", os.path.join(work, "song.vrd"), t], ".vrd"),
        ("import", lambda t: ["import", os.path.join(work, "song.lrc"), "-o", t], ".vrd"),
        ("export-lrc", lambda t: ["export-lrc", os.path.join(work, "song.vrd"), "-o", t], ".lrc"),
        ("suppress", lambda t: ["suppress", os.path.join(work, "song.wav"), t], ".wav"),
        ("render", lambda t: ["render", os.path.join(work, "song.vrd"), "--time", "2000", "-o", t], ".png"),
        ("export-video", lambda t: ["export-video", os.path.join(work, "song.vrd"), "-o", t, "--size", "320x240",
                                    "--fps", "10"], ".mp4"),
    ]


def old_file(path, size=4096):
    with open(path, "wb") as f:
        f.write(b"old " * (size // 4))
    return digest(path)


def file_state(path, old):
    d = digest(path)
    if d is None:
        return "missing"
    if d == old:
        return "old intact"
    return "new complete" if os.path.getsize(path) > 0 else "EMPTY"


def fill_disk(full):
    """Fills the small tmpfs to its last byte; answers the filler's path."""
    filler = os.path.join(full, "filler")
    with open(filler, "wb") as f:
        try:
            f.write(b"\0" * (8 << 20))
        except OSError:
            pass
    return filler


def disk_full_rows(work, full, mounted, env, tmpdir):
    if not mounted:
        rows.append(("full disk", "all", "-", "skipped (needs root to mount a small tmpfs)", "-", "-", "ok"))
        return
    for name, args, ext in writers(work) + [("codes", None, ".csv")]:
        target = os.path.join(full, "out" + ext)
        old = old_file(target)
        filler = fill_disk(full)
        if name == "codes":
            songs = os.path.join(work, "codes-full")
            os.makedirs(songs, exist_ok=True)
            for i in range(5):
                shutil.copy(DEMO, os.path.join(songs, f"song {i}.vrd"))
            before = sorted(os.listdir(songs))
            code, msg = run(["codes", songs, "-o", target, "--force"], env)
            names = "names kept" if sorted(os.listdir(songs)) == before else "songs renamed"
            state = file_state(target, old) + ", " + names
        else:
            code, msg = run(args(target), env)
            state = file_state(target, old)
        os.remove(filler)
        add("full disk", name, code, state, leftovers(full, tmpdir), msg, "out" + ext)
        os.remove(target)
    # A full temporary folder under a resave of a song with embedded media.
    target = os.path.join(work, "resaved.vrd")
    old = old_file(target)
    filler = fill_disk(full)
    code, msg = run(["resave", os.path.join(work, "big.vrd"), target], {"TMPDIR": full})
    os.remove(filler)
    new_size = os.path.getsize(os.path.join(work, "big-ref.vrd"))
    add("full temporary folder", "resave (24 MB media)", code, song_state(target, old, new_size),
        leftovers(work, full),
        msg, "big.vrd")


def read_only_rows(work, env, tmpdir):
    ro = os.path.join(work, "ro")
    os.makedirs(ro, exist_ok=True)
    os.chmod(ro, 0o777)
    # nobody gets a temporary folder it may write, as every user has one.
    nobody_tmp = os.path.join(work, "tmp-nobody")
    os.makedirs(nobody_tmp, exist_ok=True)
    if IS_ROOT:
        os.chown(nobody_tmp, 65534, 65534)
    for who in (["nobody"] if IS_ROOT else []) + [None]:
        for name, args, ext in writers(work):
            target = os.path.join(ro, "out" + ext)
            old = old_file(target)
            os.chmod(target, 0o444)
            code, msg = run(args(target), dict(env, TMPDIR=nobody_tmp) if who else env,
                            user="65534" if who else None)
            state = file_state(target, old)
            add("read-only target" + (" (as nobody)" if who else ""), name, code,
                "refused, old intact" if state == "old intact" and code != 0 else "READ-ONLY FILE REPLACED",
                leftovers(ro, nobody_tmp if who else tmpdir), msg, "out" + ext)
            os.chmod(target, 0o644)
            os.remove(target)


def device_rows(work, env, tmpdir):
    if IS_ROOT:
        dev = os.path.join(work, "null")
        os.mknod(dev, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    else:
        dev = "/dev/null"
    for name, args, ext in writers(work):
        code, msg = run(args(dev), env)
        kept = stat.S_ISCHR(os.stat(dev).st_mode)
        add("character device", name, code, "device kept" if kept else "DEVICE REPLACED", leftovers(work, tmpdir),
            msg, os.path.basename(dev))
    d = os.path.join(work, "a-folder")
    os.makedirs(d, exist_ok=True)
    for name, args, ext in writers(work):
        code, msg = run(args(d), env)
        add("folder as target", name, code, "refused" if os.path.isdir(d) and code != 0 else "FOLDER CHANGED",
            leftovers(work, tmpdir), msg, "a-folder")


def fifo_rows(work, env, tmpdir):
    fifo = os.path.join(work, "pipe")
    os.mkfifo(fifo)
    for name, args in [("info", ["info", fifo]), ("import", ["import", fifo, "-o", os.path.join(work, "x.vrd")]),
                       ("dump", ["dump", fifo]), ("suppress", ["suppress", fifo, os.path.join(work, "x.wav")])]:
        code, msg = run(args, env, timeout=10)
        add("FIFO as input", name, code, "refused" if code not in (0, "hung") else "READ", leftovers(work, tmpdir),
            msg, "pipe")
    # A FIFO as output is written into: read its other end meanwhile.
    got = {"bytes": 0}
    stop = threading.Event()

    def reader():
        # Opened without waiting for a writer, so a tool that never opens the
        # FIFO cannot leave this thread behind.
        fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            while not stop.is_set():
                try:
                    chunk = os.read(fd, 65536)
                except BlockingIOError:
                    chunk = None
                if chunk:
                    got["bytes"] += len(chunk)
                else:
                    time.sleep(0.01)
        finally:
            os.close(fd)
    t = threading.Thread(target=reader)
    t.start()
    code, msg = run(["export-lrc", os.path.join(work, "song.vrd"), "-o", fifo], env, timeout=10)
    time.sleep(0.2)
    stop.set()
    t.join()
    add("FIFO as output", "export-lrc", code,
        "device kept" if stat.S_ISFIFO(os.stat(fifo).st_mode) and got.get("bytes") else "FIFO REPLACED",
        leftovers(work, tmpdir), msg, "pipe")
    os.remove(fifo)


def oversized_rows(work, env, tmpdir):
    lrc = os.path.join(work, "long.lrc")
    with open(lrc, "w") as f:
        for i in range(40000):
            f.write(f"[{i // 6000:02d}:{i // 100 % 60:02d}.{i % 100:02d}]line {i}\n")
    cases = [("40,000-line LRC", ["import", lrc, "-o", os.path.join(work, "long.vrd")], "long.lrc")]
    kok = os.path.join(work, "huge.kok")
    with open(kok, "w") as f:
        f.write("line,0,100\n" * 1_000_000)
    cases.append(("1-million-line KOK", ["import", kok, "-o", os.path.join(work, "huge.vrd")], "huge.kok"))
    empty = os.path.join(work, "empty.lrc")
    open(empty, "w").close()
    cases.append(("empty LRC", ["import", empty, "-o", os.path.join(work, "empty.vrd")], "empty.lrc"))
    noise = os.path.join(work, "noise.kok")
    with open(noise, "wb") as f:
        f.write(os.urandom(4096))
    cases.append(("random KOK", ["import", noise, "-o", os.path.join(work, "noise.vrd")], "noise.kok"))
    for fault, args, named in cases:
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        code, msg = run(args, env)
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        # None of these is a song: each must be refused, nothing written.
        out = args[-1]
        state = "refused" if code != 0 and not os.path.exists(out) else "IMPORTED ANYWAY"
        add(fault + (f" (peak {peak // 1024} MB)" if peak > before else ""), "import", code, state,
            leftovers(work, tmpdir), msg, named)


def kill_rows(work, env, tmpdir):
    source = os.path.join(work, "big.vrd")
    new_size = os.path.getsize(os.path.join(work, "big-ref.vrd"))
    target = os.path.join(work, "killed.vrd")
    random.seed(7)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGKILL):
        results = {"old intact": 0, "new complete": 0}
        bad, left_total = [], []
        for i in range(10):
            shutil.copy(DEMO, target)
            old = digest(target)
            p = subprocess.Popen([TOOL, "resave", source, target], env=dict(os.environ, **env),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(random.uniform(0.0, 0.4))
            p.send_signal(sig)
            p.wait()
            state = song_state(target, old, new_size)
            if state in results:
                results[state] += 1
            else:
                bad.append(state)
            # The next command sweeps what a killed one could not remove.
            run(["info", DEMO], env)
            left_total += leftovers(work, tmpdir)
        add(f"{signal.Signals(sig).name} at random (10 runs)", "resave (24 MB media)", 0,
            f"old intact {results['old intact']}, new complete {results['new complete']}" +
            (f", {len(bad)} {bad[0]}" if bad else ""), sorted(set(left_total)), "", None)


if __name__ == "__main__":
    sys.exit(main())
