#!/usr/bin/env python3
"""One-line mutants of the level flow, popups, rewards and adverts, and whether the tests see them.

Each mutant changes one line of one source file (a comparison, a constant, a boolean, a logical
operator, a dropped call, a negated or swapped branch). The mutant is built in a scratch copy of the
tree with its own build directory (incremental: only what the file touches is rebuilt) and the
suites that cover the flow are run against it. A mutant is killed when a suite fails (or times
out), survives when every suite passes, and is left out of the ratio when it does not compile or is
listed as equivalent in scripts/mutants-equivalent.txt.

Run through scripts/mutants.sh; see docs/mutants.md.
"""
import argparse
import concurrent.futures
import filecmp
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCOPE = ["src/game/flow", "src/game/popups", "src/game/ads"]
TREE_PARTS = ["CMakeLists.txt", "CMakePresets.json", "cmake", "src", "tests", "app", "tools", "bench"]
TESTS = {  # binary (relative to the build directory) -> the suite's tests directory
    "flow_tests": "tests/game/flow/flow_tests",
    "popup_tests": "tests/game/popups/popup_tests",
    "ads_tests": "tests/game/ads/ads_tests",
    "play_tests": "tests/game/play/play_tests",
}
EQUIVALENT_FILE = os.path.join(ROOT, "scripts", "mutants-equivalent.txt")

# ------------------------------------------------------------------ mutant generation

STRING_RE = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')
SKIP_LINE_RE = re.compile(r'^\s*(#|//|/\*|\*|static_assert|DROVIX_METHOD|namespace\b|using\b|template\b)')
LOG_RE = re.compile(r'\bLog(Info|Warning|Error)\s*\(')
REL_OPS = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > ", " == ": " != ", " != ": " == "}
REL_RE = re.compile(r' (<=|>=|==|!=|<|>) ')
NUM_RE = re.compile(r'(?<![\w.])(\d+\.\d*f?|\d+)(?![\w.])')
BOOL_RE = re.compile(r'\b(true|false)\b')
LOGIC_RE = re.compile(r' (&&|\|\|) ')


def mask(line):
    """The line with string literals and a trailing comment blanked (same length)."""
    out = STRING_RE.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', line)
    c = out.find("//")
    if c >= 0:
        out = out[:c] + " " * (len(out) - c)
    return out


def matching_paren(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def number_variants(tok):
    if "." in tok:
        f = tok.endswith("f")
        v = float(tok.rstrip("f"))
        outs = [v - 0.5 if v >= 1.0 else v / 2, v + 0.5 if v >= 1.0 else v * 2]

        def fmt(x):
            s = ("%.4f" % x).rstrip("0")
            if s.endswith("."):
                s += "0"
            return s + ("f" if f else "")

        return [fmt(x) for x in outs if fmt(x) != tok]
    n = int(tok)
    return [str(n + 1)] + ([str(n - 1)] if n > 0 else [])


def statement_call(code):
    """True when `code` (stripped, masked) is one whole call statement: `a.b(...);`, `f(...);`."""
    if not code.endswith(");") or code.startswith(("return", "}", "case ", "default")):
        return False
    m = re.match(r'^[A-Za-z_][\w:]*(?:(?:\.|->)[A-Za-z_]\w*|\(\))*(?:<[^<>;]*>)?\s*\(', code)
    if not m:
        return False
    # A declaration (`Type name(args);`, `auto x = ...`) is not a call.
    head = code[: m.end() - 1]
    if " " in head.strip():
        return False
    end = matching_paren(code, m.end() - 1)
    return end == len(code) - 2


def mutants_of_line(path, lineno, line):
    """Yields (operator, mutated line) for one source line."""
    if SKIP_LINE_RE.match(line) or LOG_RE.search(line) or not line.strip():
        return
    code = mask(line)
    seen = set()

    def emit(op, new):
        if new != line and new not in seen:
            seen.add(new)
            yield op, new

    for m in REL_RE.finditer(code):
        tok = " " + m.group(1) + " "
        # `a < b` in a template argument list would read "<" then ">"; the spaced form is a comparison.
        yield from emit("relational", line[: m.start()] + REL_OPS[tok] + line[m.end():])
    for m in NUM_RE.finditer(code):
        tok = m.group(1)
        for v in number_variants(tok):
            yield from emit("constant", line[: m.start()] + v + line[m.end():])
    for m in BOOL_RE.finditer(code):
        v = "false" if m.group(1) == "true" else "true"
        yield from emit("boolean", line[: m.start()] + v + line[m.end():])
    for m in LOGIC_RE.finditer(code):
        v = " || " if m.group(1) == "&&" else " && "
        yield from emit("logical", line[: m.start()] + v + line[m.end():])
    stripped = code.strip()
    indent = line[: len(line) - len(line.lstrip())]
    # A whole call statement dropped (an empty block keeps an `if` above it well-formed).
    if statement_call(stripped):
        yield from emit("drop-call", indent + "{}  // dropped: " + line.strip())
    # `if (...) call(...);` on one line: the call dropped, or the condition negated.
    ifm = re.match(r'^(\s*(?:\}\s*else\s+)?if\s*)\(', code)
    if ifm and "if constexpr" not in code:
        open_at = ifm.end() - 1
        close = matching_paren(code, open_at)
        if close > 0:
            cond = line[open_at + 1: close]
            rest = code[close + 1:].strip()
            if ";" not in cond and not cond.lstrip().startswith(("auto", "engine::", "Node*", "const ")):
                yield from emit("negate-if", line[: open_at] + "(!(" + cond + "))" + line[close + 1:])
            if rest and statement_call(rest):
                body_at = close + 1 + (len(code[close + 1:]) - len(code[close + 1:].lstrip()))
                yield from emit("drop-call", line[:body_at] + "{}")
    # A one-line choice `c ? a : b` with its arms swapped.
    t = re.search(r'\?\s*([^?:;]+?)\s*:\s*([^?:;]+?)\s*(?=[;,)])', code)
    if t and "::" not in t.group(0).replace(" : ", ""):
        a, b = line[t.start(1): t.end(1)], line[t.start(2): t.end(2)]
        new = line[: t.start(1)] + b + line[t.end(1): t.start(2)] + a + line[t.end(2):]
        yield from emit("swap-arms", new)


def mutant_id(path, original, new, occurrence):
    h = hashlib.sha1(f"{path}\0{original.strip()}\0{new.strip()}\0{occurrence}".encode()).hexdigest()
    return "m" + h[:8]


def generate(root, scope):
    out = []
    for d in scope:
        base = os.path.join(root, d)
        for name in sorted(os.listdir(base)):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = os.path.join(d, name)
            with open(os.path.join(root, rel), encoding="utf-8") as f:
                lines = f.read().split("\n")
            in_block_comment = False
            counts = {}
            for i, line in enumerate(lines):
                s = line.strip()
                if in_block_comment:
                    in_block_comment = "*/" not in s
                    continue
                if s.startswith("/*"):
                    in_block_comment = "*/" not in s
                    continue
                for op, new in mutants_of_line(rel, i + 1, line):
                    key = (line.strip(), new.strip())
                    counts[key] = counts.get(key, 0) + 1
                    out.append({
                        "id": mutant_id(rel, line, new, counts[key]),
                        "file": rel, "line": i + 1, "op": op,
                        "from": line.strip(), "to": new.strip(),
                    })
    out.sort(key=lambda m: (m["file"], m["line"], m["op"], m["to"]))
    return out


def load_equivalents():
    eq = {}
    if os.path.exists(EQUIVALENT_FILE):
        with open(EQUIVALENT_FILE, encoding="utf-8") as f:
            for raw in f:
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                mid, _, why = line.partition(" ")
                eq[mid] = why.strip().lstrip("#").strip()
    return eq

# ------------------------------------------------------------------ scratch trees


def sync_tree(src_root, dst_root):
    """Copies the sources into the scratch tree, touching only files whose content differs."""
    os.makedirs(dst_root, exist_ok=True)
    for part in TREE_PARTS:
        s = os.path.join(src_root, part)
        d = os.path.join(dst_root, part)
        if os.path.isfile(s):
            if not os.path.exists(d) or not filecmp.cmp(s, d, shallow=False):
                shutil.copy(s, d)
            continue
        wanted = set()
        for dirpath, dirnames, filenames in os.walk(s):
            dirnames[:] = [x for x in dirnames if x not in ("build", "__pycache__")]
            rel = os.path.relpath(dirpath, s)
            os.makedirs(os.path.join(d, rel), exist_ok=True)
            for fn in filenames:
                sp = os.path.join(dirpath, fn)
                dp = os.path.join(d, rel, fn)
                wanted.add(os.path.normpath(os.path.join(rel, fn)))
                # A fresh time stamp: an object rebuilt by an earlier mutant may be newer than the source.
                if not os.path.exists(dp) or not filecmp.cmp(sp, dp, shallow=False):
                    shutil.copy(sp, dp)
        for dirpath, _, filenames in os.walk(d):
            rel = os.path.relpath(dirpath, d)
            for fn in filenames:
                if os.path.normpath(os.path.join(rel, fn)) not in wanted:
                    os.remove(os.path.join(dirpath, fn))
    assets = os.path.join(dst_root, "assets")
    if not os.path.islink(assets):
        os.symlink(os.path.join(src_root, "assets"), assets)


def run(cmd, cwd=None, timeout=None, env=None):
    p = subprocess.run(cmd, cwd=cwd, timeout=timeout, env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    return p.returncode, p.stdout


class Worker:
    def __init__(self, index, args):
        self.dir = os.path.join(args.workdir, f"w{index}")
        self.tree = os.path.join(self.dir, "tree")
        self.build = os.path.join(self.dir, "build")
        self.args = args

    def prepare(self, log):
        sync_tree(ROOT, self.tree)
        if not os.path.exists(os.path.join(self.build, "CMakeCache.txt")):
            code, out = run(["cmake", "-S", self.tree, "-B", self.build, "-DCMAKE_BUILD_TYPE=",
                             "-DCMAKE_CXX_FLAGS=-O1", "-DDROVIX_SANITIZE=OFF", "-DDROVIX_WERROR=OFF",
                             "-DDROVIX_BENCH=OFF", "-DDROVIX_TESTS=ON"])
            if code:
                raise SystemExit("configure failed:\n" + out[-4000:])
        log(f"[{os.path.basename(self.dir)}] building the test targets")
        code, out = self.build_tests(timeout=None)
        if code:
            raise SystemExit("the unmutated tree does not build:\n" + out[-4000:])

    def build_tests(self, timeout):
        cmd = ["cmake", "--build", self.build, "-j", str(self.args.build_jobs), "--target"] + self.args.tests
        try:
            return run(cmd, timeout=timeout)
        except subprocess.TimeoutExpired:
            return 124, "build timed out"

    def run_tests(self, timeout):
        """Runs the suites side by side; the first failure stops the others. Returns (passed, detail)."""
        procs = {}
        for t in self.args.tests:
            exe = os.path.join(self.build, TESTS[t])
            procs[t] = subprocess.Popen([exe, "--gtest_fail_fast", "--gtest_brief=1"], cwd=os.path.dirname(exe),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                        start_new_session=True)
        start = time.time()
        failed = None
        outputs = {}
        try:
            while procs:
                for t, p in list(procs.items()):
                    if p.poll() is not None:
                        outputs[t] = p.stdout.read()
                        del procs[t]
                        if p.returncode != 0 and failed is None:
                            failed = (t, p.returncode)
                if failed or (timeout and time.time() - start > timeout):
                    break
                time.sleep(0.05)
        finally:
            for t, p in procs.items():
                try:
                    os.killpg(p.pid, 9)
                except ProcessLookupError:
                    pass
                p.wait()
        if failed:
            t, rc = failed
            names = re.findall(r'\[  FAILED  \] (\S+)', outputs.get(t, ""))
            return False, f"{t}: {names[0] if names else 'exit ' + str(rc)}"
        if procs:
            return False, "timeout: " + ",".join(procs)
        return True, ""

    def apply(self, m):
        path = os.path.join(self.tree, m["file"])
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        original = lines[m["line"] - 1]
        if original.strip() != m["from"]:
            raise RuntimeError(f"{m['file']}:{m['line']} changed since the mutants were listed")
        indent = original[: len(original) - len(original.lstrip())]
        lines[m["line"] - 1] = indent + m["to"]
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def restore(self, m):
        src = os.path.join(ROOT, m["file"])
        shutil.copy2(src, os.path.join(self.tree, m["file"]))
        # A fresh time stamp, so the build sees the original again.
        os.utime(os.path.join(self.tree, m["file"]))

    def judge(self, m, test_timeout):
        self.apply(m)
        try:
            code, out = self.build_tests(timeout=600)
            if code:
                err = re.findall(r'error: (.*)', out)
                return "did-not-compile", (err[0][:120] if err else "build failed")
            passed, detail = self.run_tests(test_timeout)
            return ("survived", "") if passed else ("killed", detail)
        finally:
            self.restore(m)

# ------------------------------------------------------------------ main


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--list", action="store_true", help="list the mutants and stop")
    ap.add_argument("--sample", type=int, default=0, help="test N mutants drawn with --seed (0: all)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--only", default="", help="comma-separated mutant ids")
    ap.add_argument("--rerun", default="", help="a previous JSON report: its survivors again")
    ap.add_argument("--files", default="", help="regular expression the source path must match")
    ap.add_argument("--jobs", type=int, default=2, help="mutants judged side by side (one scratch tree each)")
    ap.add_argument("--build-jobs", type=int, default=2)
    ap.add_argument("--tests", default=",".join(TESTS), help="suites to run, comma-separated")
    ap.add_argument("--workdir", default=os.path.join(ROOT, "build", "mutants"))
    ap.add_argument("--report", default="", help="JSON report (default: WORKDIR/last.json)")
    args = ap.parse_args()
    args.tests = [t for t in args.tests.split(",") if t]
    for t in args.tests:
        if t not in TESTS:
            ap.error(f"unknown suite {t}; known: {', '.join(TESTS)}")

    allm = generate(ROOT, SCOPE)
    if args.files:
        allm = [m for m in allm if re.search(args.files, m["file"])]
    equivalent = load_equivalents()
    chosen = allm
    if args.only:
        ids = set(args.only.split(","))
        chosen = [m for m in allm if m["id"] in ids]
    elif args.rerun:
        with open(args.rerun, encoding="utf-8") as f:
            ids = {r["id"] for r in json.load(f)["results"] if r["result"] == "survived"}
        chosen = [m for m in allm if m["id"] in ids]
    elif args.sample and args.sample < len(allm):
        chosen = sorted(random.Random(args.seed).sample(allm, args.sample),
                        key=lambda m: (m["file"], m["line"], m["op"], m["to"]))
    if args.list:
        for m in chosen:
            tag = ("  [look-only]" if equivalent[m["id"]].startswith("look:") else "  [equivalent]") \
                if m["id"] in equivalent else ""
            print(f"{m['id']} {m['file']}:{m['line']} {m['op']}: {m['from']}  =>  {m['to']}{tag}")
        print(f"{len(chosen)} of {len(allm)} mutants", file=sys.stderr)
        return 0

    lock = threading.Lock()

    def log(msg):
        with lock:
            print(msg, flush=True)

    todo = [m for m in chosen if m["id"] not in equivalent]
    skipped = [m for m in chosen if m["id"] in equivalent]
    log(f"{len(allm)} mutants in scope; judging {len(todo)} ({len(skipped)} listed as equivalent or look-only)")
    os.makedirs(args.workdir, exist_ok=True)
    workers = [Worker(i, args) for i in range(max(1, min(args.jobs, len(todo) or 1)))]
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as ex:
        list(ex.map(lambda w: w.prepare(log), workers))
    # Baseline: the suites must pass unmutated; their time sets the timeout.
    t0 = time.time()
    ok, detail = workers[0].run_tests(None)
    base = time.time() - t0
    if not ok:
        raise SystemExit(f"the suites fail without a mutant: {detail}")
    test_timeout = max(30.0, 3 * base + 10)
    log(f"baseline: suites pass in {base:.1f} s; timeout per mutant {test_timeout:.0f} s")

    results = []
    queue = list(todo)
    qlock = threading.Lock()
    started = time.time()

    def work(w):
        while True:
            with qlock:
                if not queue:
                    return
                m = queue.pop(0)
            verdict, detail = w.judge(m, test_timeout)
            r = dict(m, result=verdict, detail=detail)
            with lock:
                results.append(r)
                n = len(results)
                print(f"[{n}/{len(todo)}] {verdict:15} {m['id']} {m['file']}:{m['line']} {m['op']}: "
                      f"{m['from']}  =>  {m['to']}" + (f"   ({detail})" if detail else ""), flush=True)

    with concurrent.futures.ThreadPoolExecutor(len(workers)) as ex:
        list(ex.map(work, workers))

    for m in skipped:
        why = equivalent[m["id"]]
        results.append(dict(m, result="look-only" if why.startswith("look:") else "equivalent", detail=why))
    results.sort(key=lambda r: (r["file"], r["line"], r["op"], r["to"]))
    count = {k: sum(1 for r in results if r["result"] == k)
             for k in ("killed", "survived", "did-not-compile", "equivalent", "look-only")}
    judged = count["killed"] + count["survived"]
    ratio = 100.0 * count["killed"] / judged if judged else 0.0
    with_looks = 100.0 * count["killed"] / (judged + count["look-only"]) if judged + count["look-only"] else 0.0
    summary = (f"killed {count['killed']}, survived {count['survived']}, did not compile {count['did-not-compile']}, "
               f"equivalent {count['equivalent']}, look-only {count['look-only']}: {ratio:.1f} % of {judged} "
               f"compiling, non-equivalent mutants killed ({with_looks:.1f} % counting look-only ones as survivors; "
               f"{time.time() - started:.0f} s)")
    print("\nSurvivors:")
    for r in results:
        if r["result"] == "survived":
            print(f"  {r['id']} {r['file']}:{r['line']} {r['op']}: {r['from']}  =>  {r['to']}")
    print("\n" + summary)
    report = args.report or os.path.join(args.workdir, "last.json")
    with open(report, "w", encoding="utf-8") as f:
        json.dump({"seed": args.seed, "sample": args.sample, "in_scope": len(allm), "summary": summary,
                   "counts": count, "ratio": ratio, "results": results}, f, indent=1)
    print(f"report: {report}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
