#!/usr/bin/env python3
"""Blubbermere's sound synthesiser: turns a TOML recipe into a 16-bit mono 44.1 kHz WAV.

    synth.py RECIPE.toml OUT.wav

Standard library only, and deterministic: the same recipe always gives the same bytes, because
every random draw comes from generators seeded by the recipe's `seed`.

Recipe language
---------------
A recipe is a TOML file with a few top-level keys and one or more [[layer]] tables. Times are in
seconds, frequencies in Hz (or a note name such as "A4", "C#5", "Bb2"), gains are linear.

Top level:
    seed      = 1        integer; seeds all randomness (noise, `vary`, `jitter`)
    length    = 1.2      total length; default: until the last layer has rung out
    loop      = false    true: sound that runs past `length` wraps round to the start, so the
                         file loops seamlessly (needs `length`; no fades allowed)
    bpm       = 120      tempo; needed by layers that use `notes` (their `step` is in beats)
    peak_db   = -1.0     the loudest sample is scaled to this level (dBFS)
    fade_in   = 0.0      linear fade at the start of the whole sound
    fade_out  = 0.005    linear fade at the end (keeps a cut-off tail from clicking)

[[layer]] — one voice, played once or as a sequence of events:
    osc       = "sine"   sine | square | saw | triangle | noise            (required)
    freq      = 440      pitch; for noise, a sample-and-hold rate (omit it for white noise)
    freq_end  = 110      pitch glides to this over the event (or over `sweep_time`)
    sweep     = "exp"    exp | linear: the shape of the glide
    sweep_time= 0.2      glide duration; default: the whole event
    duty      = 0.5      pulse width of a square
    vibrato   = [6, 0.3] rate in Hz, depth in semitones
    adsr      = [a, d, s, r]  attack, decay, sustain level (0..1), release
                         default [0.005, 0.05, 1.0, 0.05]; the release follows the held part
    duration  = 0.1      held time of one event before its release        (required unless notes)
    start     = 0.0      time of the first event
    gain      = 1.0
    lowpass   = 3000     one-pole low-pass cutoff; lowpass_end glides it over the event
    highpass  = 200      one-pole high-pass cutoff; highpass_end glides it over the event
    drive     = 2.0      soft saturation (tanh) for grit
    repeat    = 1        number of events
    every     = 0.1      time between repeats (for notes: default the pattern's length)
    pitch_steps = [0, 4, 7]  semitones added to event k (cycled) — arpeggios and runs
    vary      = 0.0      random pitch change per event, up to this many semitones
    jitter    = 0.0      random start delay per event, up to this many seconds
    echo      = [0.12, 0.5, 3]  delay, gain factor per tap, number of taps

    notes     = "C4 - E4 . G4+B4 x"   a pattern instead of `duration`: one token per `step`
                 NOTE (C4, F#3, Bb2)  play that pitch        x   play the layer's `freq`
                 A+B+C                a chord                .   rest
                 -                    hold the previous note one more step;  |  is ignored
    step      = 0.5      beats per token (needs top-level `bpm`)
    legato    = 0.85     fraction of its steps a note is held before its release

Errors (unknown keys, a wrong type, an unknown oscillator, a missing key) stop the program with
one line naming the recipe file and the key, and exit status 1.
"""

from __future__ import annotations

import itertools
import math
import operator
import os
import random
import re
import struct
import sys
import tomllib
import wave

SR = 44100
TAU = 2.0 * math.pi
OSCILLATORS = ("sine", "square", "saw", "triangle", "noise")


class RecipeError(Exception):
    def __init__(self, key: str, message: str):
        super().__init__(f"{key}: {message}")


# --- reading a recipe -----------------------------------------------------------------------

NOTE_RE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
SEMITONE = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note_freq(name: str) -> float | None:
    m = NOTE_RE.match(name)
    if not m:
        return None
    letter, accidental, octave = m.groups()
    semis = SEMITONE[letter.lower()] + {"#": 1, "b": -1, "": 0}[accidental]
    midi = 12 * (int(octave) + 1) + semis
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def _number(key, value, low=None, high=None, positive=False):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise RecipeError(key, f"expected a number, got {value!r}")
    value = float(value)
    if positive and value <= 0:
        raise RecipeError(key, f"must be greater than 0, got {value}")
    if low is not None and value < low:
        raise RecipeError(key, f"must be at least {low}, got {value}")
    if high is not None and value > high:
        raise RecipeError(key, f"must be at most {high}, got {value}")
    return value


def _frequency(key, value):
    if isinstance(value, str):
        f = note_freq(value)
        if f is None:
            raise RecipeError(key, f"not a note name: {value!r} (expected e.g. 'A4', 'C#5')")
        return f
    return _number(key, value, positive=True)


def _numbers(key, value, count, low=0.0):
    if not isinstance(value, list) or len(value) != count:
        raise RecipeError(key, f"expected a list of {count} numbers, got {value!r}")
    return [_number(f"{key}[{i}]", v, low=low) for i, v in enumerate(value)]


def _choice(key, value, choices, what="value"):
    if value not in choices:
        raise RecipeError(key, f"unknown {what} {value!r} (expected one of: {', '.join(choices)})")
    return value


def _int(key, value, low=1):
    if isinstance(value, bool) or not isinstance(value, int) or value < low:
        raise RecipeError(key, f"expected a whole number of at least {low}, got {value!r}")
    return value


TOP_KEYS = {"seed", "length", "loop", "bpm", "peak_db", "fade_in", "fade_out", "layer"}
LAYER_KEYS = {
    "osc", "freq", "freq_end", "sweep", "sweep_time", "duty", "vibrato", "adsr", "duration",
    "start", "gain", "lowpass", "lowpass_end", "highpass", "highpass_end", "drive", "repeat",
    "every", "pitch_steps", "vary", "jitter", "echo", "notes", "step", "legato",
}


def _check_keys(prefix, table, allowed):
    for key in table:
        if key not in allowed:
            raise RecipeError(f"{prefix}{key}", "unknown key")


class Layer:
    def __init__(self, t: dict, prefix: str, bpm: float | None):
        _check_keys(prefix, t, LAYER_KEYS)
        k = lambda name: prefix + name  # noqa: E731
        if "osc" not in t:
            raise RecipeError(k("osc"), "missing key (one of: " + ", ".join(OSCILLATORS) + ")")
        self.osc = _choice(k("osc"), t["osc"], OSCILLATORS, "oscillator")
        # A noise layer without a rate is white noise; a tonal layer defaults to A4.
        self.freq = _frequency(k("freq"), t["freq"]) if "freq" in t else (
            None if self.osc == "noise" else 440.0)
        self.freq_end = _frequency(k("freq_end"), t["freq_end"]) if "freq_end" in t else None
        if self.freq_end is not None and self.freq is None:
            raise RecipeError(k("freq_end"), "a noise layer needs 'freq' to glide from")
        self.sweep = _choice(k("sweep"), t.get("sweep", "exp"), ("exp", "linear"))
        self.sweep_time = (_number(k("sweep_time"), t["sweep_time"], positive=True)
                           if "sweep_time" in t else None)
        self.duty = _number(k("duty"), t.get("duty", 0.5), low=0.01, high=0.99)
        self.vibrato = _numbers(k("vibrato"), t["vibrato"], 2) if "vibrato" in t else None
        self.vibrato_table = []
        self.adsr = _numbers(k("adsr"), t.get("adsr", [0.005, 0.05, 1.0, 0.05]), 4)
        if self.adsr[2] > 1.0:
            raise RecipeError(k("adsr[2]"), "the sustain level must be at most 1")
        self.start = _number(k("start"), t.get("start", 0.0), low=0.0)
        self.gain = _number(k("gain"), t.get("gain", 1.0), low=0.0)
        self.lowpass = _number(k("lowpass"), t["lowpass"], positive=True) if "lowpass" in t else None
        self.lowpass_end = (_number(k("lowpass_end"), t["lowpass_end"], positive=True)
                            if "lowpass_end" in t else None)
        self.highpass = (_number(k("highpass"), t["highpass"], positive=True)
                         if "highpass" in t else None)
        self.highpass_end = (_number(k("highpass_end"), t["highpass_end"], positive=True)
                             if "highpass_end" in t else None)
        for name, base in (("lowpass_end", self.lowpass), ("highpass_end", self.highpass)):
            if name in t and base is None:
                raise RecipeError(k(name), f"needs '{name[:-4]}' to glide from")
        self.drive = _number(k("drive"), t["drive"], positive=True) if "drive" in t else None
        self.repeat = _int(k("repeat"), t.get("repeat", 1))
        self.pitch_steps = t.get("pitch_steps", [0])
        if not isinstance(self.pitch_steps, list) or not self.pitch_steps:
            raise RecipeError(k("pitch_steps"), "expected a non-empty list of semitones")
        self.pitch_steps = [_number(f"{k('pitch_steps')}[{i}]", v)
                            for i, v in enumerate(self.pitch_steps)]
        self.vary = _number(k("vary"), t.get("vary", 0.0), low=0.0)
        self.jitter = _number(k("jitter"), t.get("jitter", 0.0), low=0.0)
        self.echo = None
        if "echo" in t:
            delay, decay, taps = _numbers(k("echo"), t["echo"], 3)
            if delay <= 0 or taps != int(taps) or taps < 1:
                raise RecipeError(k("echo"), "expected [delay > 0, gain factor, whole taps >= 1]")
            self.echo = (delay, decay, int(taps))

        # Events: (time, [frequencies], held seconds).
        if "notes" in t:
            if "duration" in t:
                raise RecipeError(k("duration"), "a layer has either 'notes' or 'duration'")
            if bpm is None:
                raise RecipeError(k("notes"), "a pattern needs 'bpm' at the top of the recipe")
            if "step" not in t:
                raise RecipeError(k("step"), "missing key (beats per pattern token)")
            step = _number(k("step"), t["step"], positive=True) * 60.0 / bpm
            legato = _number(k("legato"), t.get("legato", 0.85), low=0.05, high=1.0)
            if not isinstance(t["notes"], str):
                raise RecipeError(k("notes"), "expected a string of pattern tokens")
            self.pattern, span = self._parse_pattern(k("notes"), t["notes"], step, legato)
            self.every = (_number(k("every"), t["every"], positive=True) if "every" in t else span)
        else:
            for name in ("step", "legato"):
                if name in t:
                    raise RecipeError(k(name), "only a layer with 'notes' has this key")
            if "duration" not in t:
                raise RecipeError(k("duration"), "missing key (held time of one event)")
            hold = _number(k("duration"), t["duration"], positive=True)
            self.pattern = [(0.0, [self.freq], hold)]
            if self.repeat > 1 and "every" not in t:
                raise RecipeError(k("every"), "missing key (time between repeats)")
            self.every = _number(k("every"), t["every"], positive=True) if "every" in t else 0.0

    def _parse_pattern(self, key, text, step, legato):
        tokens = [tok for tok in text.split() if tok != "|"]
        if not tokens:
            raise RecipeError(key, "empty pattern")
        events = []
        for i, tok in enumerate(tokens):
            if tok == ".":
                continue
            if tok == "-":
                if i == 0 or not events or tokens[i - 1] == ".":
                    raise RecipeError(key, f"token {i + 1}: '-' must follow a note")
                continue
            if tok == "x":
                freqs = [self.freq]
            else:
                freqs = []
                for part in tok.split("+"):
                    f = note_freq(part)
                    if f is None:
                        raise RecipeError(key, f"token {i + 1}: not a note, chord, '.', '-' or "
                                               f"'x': {tok!r}")
                    freqs.append(f)
            held = 1
            while i + held < len(tokens) and tokens[i + held] == "-":
                held += 1
            events.append((i * step, freqs, held * step * legato))
        return events, len(tokens) * step


class Recipe:
    def __init__(self, t: dict):
        _check_keys("", t, TOP_KEYS)
        self.seed = t.get("seed", 1)
        if isinstance(self.seed, bool) or not isinstance(self.seed, int):
            raise RecipeError("seed", f"expected a whole number, got {self.seed!r}")
        self.length = _number("length", t["length"], positive=True) if "length" in t else None
        self.loop = t.get("loop", False)
        if not isinstance(self.loop, bool):
            raise RecipeError("loop", f"expected true or false, got {self.loop!r}")
        if self.loop and self.length is None:
            raise RecipeError("length", "missing key (a loop needs its length)")
        if self.loop and ("fade_in" in t or "fade_out" in t):
            raise RecipeError("fade_in" if "fade_in" in t else "fade_out",
                              "a loop has no fades: its end joins its start")
        bpm = _number("bpm", t["bpm"], positive=True) if "bpm" in t else None
        self.peak_db = _number("peak_db", t.get("peak_db", -1.0), high=0.0)
        self.fade_in = _number("fade_in", t.get("fade_in", 0.0), low=0.0)
        self.fade_out = _number("fade_out", t.get("fade_out", 0.0 if self.loop else 0.005), low=0.0)
        layers = t.get("layer")
        if layers is None:
            raise RecipeError("layer", "missing key (at least one [[layer]] table)")
        if not isinstance(layers, list) or not layers or not all(isinstance(x, dict) for x in layers):
            raise RecipeError("layer", "expected one or more [[layer]] tables")
        self.layers = [Layer(x, f"layer[{i}].", bpm) for i, x in enumerate(layers)]


# --- rendering ------------------------------------------------------------------------------

def envelope(adsr, n_hold, n):
    a, d, s, _ = adsr
    na, nd = max(1, round(a * SR)), max(1, round(d * SR))
    env = [min(1.0, i / na) for i in range(min(na, n_hold))]
    if len(env) < n_hold:
        # A squared curve sounds like a natural decay; a straight line sounds mechanical.
        m = min(nd, n_hold - len(env))
        env += [s + (1.0 - s) * (1.0 - j / nd) ** 2 for j in range(m)]
        env += [s] * (n_hold - len(env))
    level = env[-1] if env else 0.0
    nr = n - n_hold
    env += [level * (1.0 - j / nr) ** 2 for j in range(nr)]
    return env


def glide(f0, f1, n_sweep, n, kind):
    """Per-sample values moving from f0 to f1 over n_sweep samples, then holding f1."""
    if f1 is None or f1 == f0:
        return None
    n_sweep = max(1, min(n_sweep, n))
    if kind == "exp":
        k = (f1 / f0) ** (1.0 / n_sweep)
        out = [f0 * k ** i for i in range(n_sweep)]
    else:
        step = (f1 - f0) / n_sweep
        out = [f0 + step * i for i in range(n_sweep)]
    out += [f1] * (n - n_sweep)
    return out


def phases(f0, f1, layer, n_sweep, n, wrap=True):
    freqs = glide(f0, f1, n_sweep, n, layer.sweep)
    if layer.vibrato:
        # Every note starts its vibrato at the same phase, so one table serves the whole layer.
        table = layer.vibrato_table
        if len(table) < n:
            rate, depth = layer.vibrato
            w, c = TAU * rate / SR, depth / 12.0 * math.log(2.0)
            table[len(table):] = [math.exp(c * math.sin(w * i)) for i in range(len(table), n)]
        base = freqs if freqs is not None else itertools.repeat(f0, n)
        freqs = list(map(operator.mul, base, table[:n]))
    if freqs is None:
        inc = f0 / SR
        return [(i * inc) % 1.0 for i in range(n)] if wrap else [i * inc for i in range(n)]
    acc = itertools.accumulate(f / SR for f in freqs)
    return [p % 1.0 for p in acc] if wrap else list(acc)


def oscillate(layer, f0, f1, n_sweep, n, rng):
    osc = layer.osc
    if osc == "noise":
        if f0 is None:
            r = rng.random
            return [2.0 * r() - 1.0 for _ in range(n)]
        # Sample-and-hold noise: a new random level at each tick of the rate, like old consoles.
        ticks = phases(f0, f1, layer, n_sweep, n, wrap=False)
        table = [2.0 * rng.random() - 1.0 for _ in range(int(ticks[-1]) + 2)]
        return [table[int(p)] for p in ticks]
    ph = phases(f0, f1, layer, n_sweep, n)
    if osc == "sine":
        sin = math.sin
        return [sin(TAU * p) for p in ph]
    if osc == "square":
        duty = layer.duty
        return [1.0 if p < duty else -1.0 for p in ph]
    if osc == "saw":
        return [2.0 * p - 1.0 for p in ph]
    return [4.0 * abs(p - 0.5) - 1.0 for p in ph]


def one_pole(xs, f0, f1, n_sweep, kind, high):
    """One-pole low-pass (or its complement, a high-pass) with an optional cutoff glide."""
    out = []
    push = out.append
    y = 0.0
    cut = glide(f0, f1, n_sweep, len(xs), kind)
    if cut is None:
        a = 1.0 - math.exp(-TAU * min(f0, SR * 0.45) / SR)
        for x in xs:
            y += a * (x - y)
            push(y)
    else:
        exp = math.exp
        for x, f in zip(xs, cut):
            y += (1.0 - exp(-TAU * min(f, SR * 0.45) / SR)) * (x - y)
            push(y)
    if high:
        return list(map(operator.sub, xs, out))
    return out


def render_event(layer, freqs, hold, rng):
    n_hold = max(1, round(hold * SR))
    n = n_hold + max(1, round(layer.adsr[3] * SR))
    n_sweep = round(layer.sweep_time * SR) if layer.sweep_time else n
    ratio = layer.freq_end / layer.freq if layer.freq_end else None
    sig = None
    for f in freqs:
        wave_ = oscillate(layer, f, f * ratio if ratio else None, n_sweep, n, rng)
        sig = wave_ if sig is None else list(map(operator.add, sig, wave_))
    if len(freqs) > 1:
        sig = [x / len(freqs) for x in sig]
    sig = list(map(operator.mul, sig, envelope(layer.adsr, n_hold, n)))
    if layer.highpass:
        sig = one_pole(sig, layer.highpass, layer.highpass_end, n, "exp", high=True)
    if layer.lowpass:
        sig = one_pole(sig, layer.lowpass, layer.lowpass_end, n, "exp", high=False)
    if layer.drive:
        d, norm = layer.drive, 1.0 / math.tanh(layer.drive)
        tanh = math.tanh
        sig = [tanh(d * x) * norm for x in sig]
    return sig


def schedule(recipe: Recipe):
    """Every sound event of the recipe as (start sample, samples, gain)."""
    placed = []
    for index, layer in enumerate(recipe.layers):
        rng = random.Random(recipe.seed * 7919 + index)
        cache = {}
        count = 0
        for k in range(layer.repeat):
            semis = layer.pitch_steps[k % len(layer.pitch_steps)]
            for t, freqs, hold in layer.pattern:
                shift = semis + (rng.uniform(-layer.vary, layer.vary) if layer.vary else 0.0)
                delay = rng.uniform(0.0, layer.jitter) if layer.jitter else 0.0
                scale = 2.0 ** (shift / 12.0)
                fs = [f * scale if f is not None else None for f in freqs]
                # Long patterns repeat the same notes: render each distinct one once. Noise gets
                # a handful of takes so repeated hits are not identical.
                take = count % 8 if layer.osc == "noise" else 0
                key = (tuple(fs), round(hold * SR), take)
                if key not in cache:
                    note_rng = random.Random((recipe.seed * 7919 + index) * 1009 + len(cache))
                    cache[key] = render_event(layer, fs, hold, note_rng)
                count += 1
                samples = cache[key]
                when = layer.start + k * layer.every + t + delay
                placed.append((round(when * SR), samples, layer.gain))
                if layer.echo:
                    d, decay, taps = layer.echo
                    for j in range(1, taps + 1):
                        placed.append((round((when + j * d) * SR), samples,
                                       layer.gain * decay ** j))
    return placed


def mix(recipe: Recipe, placed):
    if recipe.length is not None:
        n = round(recipe.length * SR)
    else:
        n = max(start + len(s) for start, s, _ in placed)
    buf = [0.0] * n
    scaled = {}
    for start, samples, gain in placed:
        if gain == 1.0:
            src = samples
        else:
            # Patterns place the same note many times at the same gain: scale it once.
            key = (id(samples), gain)
            if key not in scaled:
                scaled[key] = [x * gain for x in samples]
            src = scaled[key]
        pos, done = start, 0
        while done < len(src):
            if pos >= n:
                if not recipe.loop:
                    break
                pos %= n
            chunk = min(len(src) - done, n - pos)
            buf[pos:pos + chunk] = map(operator.add, buf[pos:pos + chunk], src[done:done + chunk])
            pos += chunk
            done += chunk
    return buf


def finish(recipe: Recipe, buf):
    n = len(buf)
    nin, nout = min(n, round(recipe.fade_in * SR)), min(n, round(recipe.fade_out * SR))
    for i in range(nin):
        buf[i] *= i / nin
    for i in range(nout):
        buf[n - 1 - i] *= i / nout
    peak = max(map(abs, buf))
    if peak == 0.0:
        raise RecipeError("layer", "the recipe makes only silence")
    scale = 32767.0 * 10.0 ** (recipe.peak_db / 20.0) / peak
    return struct.pack(f"<{n}h", *[round(x * scale) for x in buf])


def synthesise(recipe: Recipe) -> bytes:
    return finish(recipe, mix(recipe, schedule(recipe)))


def load(path: str) -> Recipe:
    with open(path, "rb") as f:
        try:
            data = tomllib.load(f)
        except tomllib.TOMLDecodeError as e:
            raise RecipeError("toml", str(e)) from None
    return Recipe(data)


def write_wav(path: str, frames: bytes):
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        print("usage: synth.py RECIPE.toml OUT.wav", file=sys.stderr)
        return 2
    recipe_path, out_path = argv[1], argv[2]
    try:
        frames = synthesise(load(recipe_path))
    except RecipeError as e:
        print(f"synth: {recipe_path}: {e}", file=sys.stderr)
        return 1
    except OSError as e:
        print(f"synth: {recipe_path}: {e.strerror}", file=sys.stderr)
        return 1
    write_wav(out_path, frames)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
