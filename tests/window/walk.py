#!/usr/bin/env python3
"""A player's walk through the desktop window: `drovix play` in a 540 x 960
window on an X display (run it under xvfb-run), driven by real mouse clicks
from xdotool at the centre of what is drawn. Levels 1-12 and the two
challenges between them from a fresh data folder: each pin's handle in the
order of the level's hint steps, every popup's buttons, the tip cards, the
SKIP or close of every advert; on level 3 the hint is bought and the pin its
hand shows is pulled. Every click must reach the game on what it was aimed at.
Where things are comes from `drovix play --probe FILE`.

  xvfb-run -a -s "-screen 0 1280x1024x24" python3 tests/window/walk.py build/release/app/drovix
"""
import json
import os
import subprocess
import sys
import tempfile
import time

HOME, LEVEL = 1, 2
CHALLENGE, COMPLETE, GIFT_BOX, FAILED, CHALLENGE_DONE, RATE, DAILY = 4, 5, 6, 7, 8, 10, 11
BASIC_LEVELS, CHALLENGES, HINT_LEVEL = 12, 2, 3


class Walk:
    def __init__(self, drovix, folder):
        self.probe = os.path.join(folder, "probe.json")
        self.game = subprocess.Popen(
            [drovix, "play", "--data-dir", os.path.join(folder, "data"), "--probe", self.probe, "--renderer", "software"],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "drovix.log"), "w"))
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Drovix"],
                             capture_output=True, text=True, timeout=30).stdout.split()
        self.window = out[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                                  capture_output=True, text=True).stdout
        g = dict(line.split("=") for line in geometry.split())
        self.origin = (int(g["X"]), int(g["Y"]))
        self.size = (int(g["WIDTH"]), int(g["HEIGHT"]))
        self.clicks = 0

    def state(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.game.poll() is not None:
                raise SystemExit(f"walk: drovix ended ({self.game.returncode})")
            try:
                with open(self.probe) as f:
                    return json.load(f)
            except (FileNotFoundError, json.JSONDecodeError):
                time.sleep(0.05)
        raise SystemExit("walk: no probe file")

    def wait(self, what, test, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            s = self.state()
            if test(s):
                return s
            time.sleep(0.05)
        raise SystemExit(f"walk: timed out waiting for {what}: {json.dumps(self.state())[:400]}")

    def click(self, what, x, y, name):
        before = self.state()["press"]["serial"]
        sx, sy = self.origin[0] + round(x), self.origin[1] + round(y)
        subprocess.run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "click", "1"], check=True)
        s = self.wait(f"the press on {what}", lambda s: s["press"]["serial"] > before, 5)
        self.clicks += 1
        p = s["press"]
        if abs(p["x"] - round(x)) > 1 or abs(p["y"] - round(y)) > 1:
            raise SystemExit(f"walk: {what}: the click at ({x:.0f}, {y:.0f}) reached the game at ({p['x']}, {p['y']})")
        if name not in p["path"].split("/"):
            raise SystemExit(f"walk: {what}: the click at ({x:.0f}, {y:.0f}) hit {p['path'] or 'nothing'}")

    def settled(self):
        last = self.state()["buttons"]
        for _ in range(60):
            time.sleep(0.12)
            now = self.state()["buttons"]
            if now == last:
                return now
            last = now
        raise SystemExit("walk: the buttons never came to rest")

    def press(self, what, name, timeout=10):
        self.wait(f"{what} {name}", lambda s: any(b["name"] == name for b in s["buttons"]), timeout)
        b = next((b for b in self.settled() if b["name"] == name), None)
        if not b:
            raise SystemExit(f"walk: {what}: {name} went away")
        self.click(f"{what} {name}", b["x"] + b["w"] / 2, b["y"] + b["h"] / 2, name)

    def dismiss_advert(self, what):
        deadline = time.time() + 20
        closed = False
        while self.state()["advert"]:
            if time.time() > deadline:
                raise SystemExit(f"walk: {what}: the advert could not be closed")
            offered = {b["name"]: b for b in self.state()["buttons"]}
            b = offered.get("AdCloseBtn") or offered.get("AdSkipBtn")
            if b:
                self.click(f"{what} advert", b["x"] + b["w"] / 2, b["y"] + b["h"] / 2, b["name"])
                closed = True
            time.sleep(0.25)
        return closed

    def pull_next(self, what, hint):
        steps = self.state()["steps"]
        if not steps:
            return False
        pin = steps[0]
        if hint:
            self.press(what, "HintBtn")
            self.dismiss_advert(f"{what} hint")
            shown = self.wait("the hint hand", lambda s: s["hand"] is not None)["hand"]
            if shown != pin:
                raise SystemExit(f"walk: {what}: the hint hand shows pin {shown}, the next step is {pin}")
        handle = next((h for h in self.state()["pins"] if h["id"] == pin), None)
        if not handle:
            raise SystemExit(f"walk: {what}: pin {pin} has no handle on screen")
        self.click(f"{what} pin {pin}", handle["x"], handle["y"], handle["name"])
        self.wait(f"pin {pin} pulled", lambda s: pin not in s["steps"], 5)
        time.sleep(0.9)  # the pin slides out and the balls move on
        return True

    def play(self):
        basic = challenges = pulls = adverts = 0
        hint_bought = False
        # A level's tip cards open a frame after it is built, one after another:
        # a fresh level (or one whose tip was just clicked) is looked at again first.
        fresh = True
        deadline = time.time() + 600
        while basic < BASIC_LEVELS or challenges < CHALLENGES:
            if time.time() > deadline:
                raise SystemExit(f"walk: out of time ({basic} levels, {challenges} challenges)")
            s = self.state()
            if s["advert"]:
                adverts += self.dismiss_advert(f"after {basic} levels")
                continue
            name = f"challenge {challenges + 1}" if s["challenge"] else f"level {basic + 1}"
            popup = s["popup"]
            if popup == 0:
                if s["screen"] == HOME:
                    self.press("home", "PlayBtn")
                    fresh = True
                elif s["screen"] == LEVEL and s["levelReady"]:
                    if fresh:
                        fresh = False
                        time.sleep(0.7)
                        continue
                    tip = next((b for b in s["buttons"] if b["name"] == "TipCard"), None)
                    if tip:
                        self.click(f"{name} tip", tip["x"] + tip["w"] / 2, tip["y"] + tip["h"] / 2, "TipCard")
                        fresh = True
                        continue
                    hint = not s["challenge"] and basic + 1 == HINT_LEVEL and not hint_bought
                    if self.pull_next(name, hint):
                        pulls += 1
                    hint_bought = hint_bought or hint
                    if not self.state()["steps"]:
                        self.wait(f"{name}'s outcome", lambda s: s["popup"] != 0 or s["advert"])
                else:
                    time.sleep(0.2)
            elif popup in (COMPLETE, GIFT_BOX, CHALLENGE_DONE):
                self.press(f"{name} won", "NextBtn")
                if popup == CHALLENGE_DONE:
                    challenges += 1
                else:
                    basic += 1
                fresh = True
                print(f"walk: {name} won", flush=True)
                self.wait("the popup gone", lambda s: s["popup"] != popup or s["advert"])
            elif popup == FAILED:
                raise SystemExit(f"walk: {name} (saved level {s['level']}, challenge {s['bonus']}) was lost playing its "
                                 f"hint steps: {s['loss']}")
            elif popup == DAILY:
                self.press("daily reward", "ClaimBtn")
                time.sleep(1.5)
            elif popup == RATE:
                names = [b["name"] for b in self.settled()]
                self.press("rate", "CloseBtn" if "CloseBtn" in names else "RateNowBtn")
            elif popup == CHALLENGE:
                time.sleep(0.3)
            else:
                b = next((b for b in s["buttons"] if b["name"] in ("CloseBtn", "NoBtn")), None)
                if not b:
                    raise SystemExit(f"walk: {name}: popup {popup} offers no way on")
                self.click(f"{name} popup {popup}", b["x"] + b["w"] / 2, b["y"] + b["h"] / 2, b["name"])
        if not hint_bought:
            raise SystemExit("walk: no hint was bought")
        print(f"walk: window {self.size[0]}x{self.size[1]}: {basic} levels and {challenges} challenges by {pulls} pulls, "
              f"{adverts} adverts closed, {self.clicks} clicks, every one landed", flush=True)

    def close(self):
        self.game.terminate()
        self.game.wait(timeout=10)


def main():
    drovix = sys.argv[1] if len(sys.argv) > 1 else "build/release/app/drovix"
    with tempfile.TemporaryDirectory() as folder:
        walk = Walk(drovix, folder)
        try:
            walk.play()
        finally:
            walk.close()


if __name__ == "__main__":
    main()
