#!/usr/bin/env python3
"""How close dumper-cli comes to the line rate against the simulated handset.

Runs by hand (never from scripts/test), after a build:
    bench/line_rate.py [--build build]

Prints one table. Each row is a measurement, its limit and whether it holds:
- a 64-block NOR dump (512 KiB) with pacing on, at speed indices 1, 2 and 8,
  timed from the first read command to the last block's checksum against
  the line time of its bytes (8207 byte times a block, 10 bits a byte);
- the boot with a 65,535-byte bootstrap at 38400 bit/s, even parity, timed
  from the boot ROM's first byte to the flash identity against the line time
  of every byte exchanged (11 bits a byte);
- four handsets dumped at once by four dumper-cli processes;
- the 64-block dump at index 8 with one block's checksum corrupted once,
  against the undisturbed dump: the block read again costs one block's
  line time and the quiet wait before it;
- a full 16 MiB dump with pacing off: wall time, CPU time per MiB and peak
  resident memory of dumper-cli.
The times and the peak memory come from dumper-cli --timing (monotonic
clock, VmHWM), CPU time from the kernel's accounting of the finished
process (wait4). The last column is the time the hypervisor took from the
machine during the measurement (steal in /proc/stat): on a virtual machine
it stalls the simulator and the tool alike, and a stall at the end of a
block costs the dump its length.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SPEEDS = {0: 38400, 1: 115200, 2: 230400, 3: 203125, 4: 220338, 5: 240740, 6: 260000,
          7: 270833, 8: 302325}
BLOCK_BYTES = 8192
# A read exchange: command, acknowledge, length and address words, parameter
# acknowledge, the block and its 4-byte checksum.
BLOCK_LINE_BYTES = 1 + 1 + 4 + 4 + 1 + BLOCK_BYTES + 4
BITS_PAYLOAD = 10   # start, 8 data, stop
BITS_BOOT = 11      # with the even parity bit
BOOT_BAUD = 38400
LARGEST_BOOTSTRAP = 65535
SMALL_BOOTSTRAP = 3000
DUMP_BLOCKS = 64    # sectors 0 to 7
DUMP_LAST_SECTOR = 7
FULL_DUMP_BYTES = 16 * 1024 * 1024
MIB = 1024 * 1024

LIMIT_ONE = 1.01
LIMIT_MANY = 1.02
LIMIT_RSS_KIB = 16 * 1024
# The block of the 64 whose first copy arrives damaged, and what reading it
# again may cost: one block more and the quiet wait, with room for a stall.
RETRIED_BLOCK = 20
LIMIT_RETRY = (DUMP_BLOCKS + 1.5) / DUMP_BLOCKS


class Sim:
    """handset-sim on its own pseudo-terminal, stopped when done."""

    def __init__(self, binary, folder, paced, faults=()):
        args = [binary] + ([] if paced else ["--no-pacing"]) + list(faults)
        self.proc = subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.line = self.proc.stdout.readline().strip()
        if not self.line:
            raise RuntimeError("handset-sim did not start")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Run:
    """One dumper-cli run, with its --timing lines and the kernel's accounting."""

    def __init__(self, cli, folder, line, speed, first, last):
        args = [cli, "--device", line, "--speed", str(speed), "--quiet", "--timing",
                "dump-nor", "--start", str(first), "--end", str(last)]
        self.err_path = os.path.join(folder, "timing.txt")
        with open(self.err_path, "w") as err:
            self.proc = subprocess.Popen(args, cwd=folder, stdout=subprocess.DEVNULL, stderr=err)
        self.folder = folder

    def wait(self):
        _, status, usage = os.wait4(self.proc.pid, 0)
        self.proc.returncode = os.waitstatus_to_exitcode(status)
        self.usage = usage
        with open(self.err_path) as err:
            self.text = err.read()
        if self.proc.returncode != 0:
            raise RuntimeError("dumper-cli failed:\n" + self.text)
        return self

    def time(self, phase):
        match = re.search(r"^timing: %s ([0-9.]+)" % re.escape(phase), self.text, re.M)
        if not match:
            raise RuntimeError("no %s in:\n%s" % (phase, self.text))
        return float(match.group(1))

    def counts(self, phase):
        match = re.search(r"^timing: %s [0-9.]+ .*bytes-out (\d+) bytes-in (\d+)" % re.escape(phase),
                          self.text, re.M)
        return int(match.group(1)), int(match.group(2))

    def read_seconds(self):
        return self.time("last-checksum") - self.time("first-read-command")

    def cpu_seconds(self):
        return self.usage.ru_utime + self.usage.ru_stime

    def peak_kib(self):
        # The kernel's ru_maxrss would count this Python process up to the
        # exec; dumper-cli reports the peak of its own image.
        match = re.search(r"^timing: peak-resident-kib (\d+)", self.text, re.M)
        return int(match.group(1))


def steal_seconds():
    """CPU time the hypervisor took from this machine so far (all CPUs)."""
    with open("/proc/stat") as stat:
        fields = stat.readline().split()
    return int(fields[8]) / os.sysconf("SC_CLK_TCK") if len(fields) > 8 else 0.0


def folder_with_bootstrap(root, name, size):
    folder = os.path.join(root, name)
    os.makedirs(folder)
    with open(os.path.join(folder, "dwl87.spm"), "wb") as spm:
        spm.write(bytes((i * 31 + 7) % 256 for i in range(size)))
    return folder


def dump_line_seconds(speed, blocks):
    return blocks * BLOCK_LINE_BYTES * BITS_PAYLOAD / SPEEDS[speed]


def paced_dumps(bins, root, speed, count, faults=()):
    """`count` handsets dumped at once; returns the finished runs."""
    sims, runs = [], []
    try:
        for k in range(count):
            folder = folder_with_bootstrap(root, "speed%d-%d-of-%d%s" % (speed, k, count, "-".join(faults)),
                                           SMALL_BOOTSTRAP)
            sims.append(Sim(bins["sim"], folder, paced=True, faults=faults))
            runs.append(Run(bins["cli"], folder, sims[-1].line, speed, 0, DUMP_LAST_SECTOR))
        return [run.wait() for run in runs]
    finally:
        for sim in sims:
            sim.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"),
                        help="the build folder (default: build)")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    bins = {"cli": os.path.join(build, "cli", "dumper-cli"),
            "sim": os.path.join(build, "sim", "handset-sim")}
    for path in bins.values():
        if not os.access(path, os.X_OK):
            sys.exit("%s is missing: build first (cmake --build %s)" % (path, options.build))

    rows = []
    steal_mark = [0.0]

    def row(what, measured, limit, holds):
        # On a virtual machine, time taken by the hypervisor stalls both the
        # simulator and the tool; it is shown beside each figure.
        now = steal_seconds()
        stolen = "%.2f s" % (now - steal_mark[0])
        steal_mark[0] = now
        rows.append((what, measured, limit, "yes" if holds else "NO", stolen))
        print("  %s: %s" % (what, measured), file=sys.stderr)

    root = tempfile.mkdtemp(prefix="dumper-bench-")
    try:
        undisturbed = None
        for speed in (1, 2, 8):
            steal_mark[0] = steal_seconds()
            run = paced_dumps(bins, root, speed, 1)[0]
            line = dump_line_seconds(speed, DUMP_BLOCKS)
            ratio = run.read_seconds() / line
            row("64 blocks, paced, index %d (%d bit/s)" % (speed, SPEEDS[speed]),
                "%.3f s / %.3f s line = %.4f" % (run.read_seconds(), line, ratio),
                "<= %.2f" % LIMIT_ONE, ratio <= LIMIT_ONE)
            undisturbed = run.read_seconds()

        steal_mark[0] = steal_seconds()
        run = paced_dumps(bins, root, 8, 1, ("--bad-checksum-block", "%d:1" % RETRIED_BLOCK))[0]
        ratio = run.read_seconds() / undisturbed
        row("64 blocks, index 8, one block damaged once",
            "%.3f s / %.3f s undisturbed = %.4f" % (run.read_seconds(), undisturbed, ratio),
            "<= %.4f" % LIMIT_RETRY, ratio <= LIMIT_RETRY)

        steal_mark[0] = steal_seconds()
        folder = folder_with_bootstrap(root, "boot", LARGEST_BOOTSTRAP)
        sim = Sim(bins["sim"], folder, paced=True)
        try:
            run = Run(bins["cli"], folder, sim.line, 8, 262, 262).wait()
        finally:
            sim.stop()
        out, came = run.counts("boot-last-byte-in")
        # The boot ROM's first byte has crossed the line when the clock starts.
        line = (out + came - 1) * BITS_BOOT / BOOT_BAUD
        took = run.time("boot-last-byte-in") - run.time("boot-first-byte-in")
        ratio = took / line
        row("boot, 65,535-byte bootstrap, 38400 bit/s even parity",
            "%.3f s / %.3f s line = %.4f" % (took, line, ratio), "<= %.2f" % LIMIT_ONE,
            ratio <= LIMIT_ONE)

        steal_mark[0] = steal_seconds()
        runs = paced_dumps(bins, root, 8, 4)
        line = dump_line_seconds(8, DUMP_BLOCKS)
        ratios = [r.read_seconds() / line for r in runs]
        row("4 handsets at once, 64 blocks each, index 8",
            "worst %.4f (%s)" % (max(ratios), ", ".join("%.4f" % r for r in ratios)),
            "<= %.2f each" % LIMIT_MANY, max(ratios) <= LIMIT_MANY)
        rows.append(("4 handsets at once: CPU of each dumper-cli",
                     "%s s" % ", ".join("%.2f" % r.cpu_seconds() for r in runs), "-", "yes", ""))

        steal_mark[0] = steal_seconds()
        folder = folder_with_bootstrap(root, "full", SMALL_BOOTSTRAP)
        sim = Sim(bins["sim"], folder, paced=False)
        try:
            started = os.times().elapsed
            run = Run(bins["cli"], folder, sim.line, 8, 0, 269).wait()
            wall = os.times().elapsed - started
        finally:
            sim.stop()
        size = os.path.getsize(os.path.join(folder, "dump.txt"))
        mib = size / MIB
        row("16 MiB dump, pacing off: wall time",
            "%.2f s (%.3f s/MiB; reads %.2f s)" % (wall, wall / mib, run.read_seconds()), "-",
            size == FULL_DUMP_BYTES)
        rows.append(("16 MiB dump, pacing off: CPU of dumper-cli",
                     "%.3f s (%.1f ms/MiB)" % (run.cpu_seconds(), 1000 * run.cpu_seconds() / mib), "-",
                     "yes", ""))
        rows.append(("16 MiB dump: peak resident memory of dumper-cli",
                     "%.1f MiB" % (run.peak_kib() / 1024), "< 16 MiB",
                     "yes" if run.peak_kib() < LIMIT_RSS_KIB else "NO", ""))
    finally:
        shutil.rmtree(root, ignore_errors=True)

    header = ("measurement", "figure", "limit", "met", "steal")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    print()
    for r in [header, tuple("-" * w for w in widths)] + rows:
        print("  ".join(str(cell).ljust(w) for cell, w in zip(r, widths)))
    return 0 if all(r[3] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
