#!/usr/bin/env python3
"""Checks of the sound synthesiser and of the art, sounds and fonts the build makes.

    test_content.py --synth tools/synth/synth.py --source content --built BUILD/content [TEST...]
"""

import argparse
import array
import concurrent.futures
import glob
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest
import wave
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402

ARGS = None
PEAK = 32767


def run_synth(recipe, out, env=None):
    return subprocess.run([sys.executable, ARGS.synth, recipe, out], capture_output=True,
                          text=True, env=env, timeout=120)


def read_wav(path):
    with wave.open(path, "rb") as w:
        params = w.getparams()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return params, samples


def recipes():
    return sorted(glob.glob(os.path.join(ARGS.source, "sounds", "*.toml")))


def svgs():
    return sorted(glob.glob(os.path.join(ARGS.source, "art", "*.svg")))


def name_of(path):
    return os.path.splitext(os.path.basename(path))[0]


class SynthTest(unittest.TestCase):
    def test_same_recipe_gives_identical_bytes(self):
        # Two separate processes with different hash seeds: nothing may depend on set or dict
        # order, the clock or the process.
        with tempfile.TemporaryDirectory() as tmp:
            jobs = []
            for recipe in recipes():
                for take, seed in (("a", "1"), ("b", "2")):
                    out = os.path.join(tmp, f"{name_of(recipe)}.{take}.wav")
                    jobs.append((recipe, out, dict(os.environ, PYTHONHASHSEED=seed)))
            with concurrent.futures.ThreadPoolExecutor(max(2, os.cpu_count() or 2)) as pool:
                results = list(pool.map(lambda j: run_synth(*j), jobs))
            for (recipe, _, _), result in zip(jobs, results):
                self.assertEqual(result.returncode, 0, f"{recipe}: {result.stderr}")
            for recipe in recipes():
                a, b = (os.path.join(tmp, f"{name_of(recipe)}.{t}.wav") for t in "ab")
                with open(a, "rb") as fa, open(b, "rb") as fb:
                    self.assertEqual(fa.read(), fb.read(), f"{recipe} gave different bytes")

    def test_recipe_errors_name_the_file_and_the_key(self):
        cases = {
            "unknown oscillator": ('[[layer]]\nosc = "sawtooth"\nduration = 0.1\n',
                                   "layer[0].osc", "sawtooth"),
            "missing oscillator": ('[[layer]]\nduration = 0.1\n', "layer[0].osc", "missing"),
            "missing duration": ('[[layer]]\nosc = "sine"\n\n[[layer]]\nosc = "saw"\n',
                                 "layer[0].duration", "missing"),
            "misspelt key": ('[[layer]]\nosc = "sine"\nduration = 0.1\nfrequency = 440\n',
                             "layer[0].frequency", "unknown key"),
            "no layers": ('seed = 3\n', "layer", "missing"),
            "bad note": ('bpm = 120\n[[layer]]\nosc = "sine"\nstep = 1\nnotes = "C4 H9"\n',
                         "layer[0].notes", "H9"),
            "broken toml": ('[[layer]\nosc = "sine"\n', "toml", ""),
        }
        with tempfile.TemporaryDirectory() as tmp:
            for label, (text, key, detail) in cases.items():
                with self.subTest(label):
                    recipe = os.path.join(tmp, f"broken_{label.replace(' ', '_')}.toml")
                    out = os.path.join(tmp, "out.wav")
                    with open(recipe, "w") as f:
                        f.write(text)
                    result = run_synth(recipe, out)
                    self.assertNotEqual(result.returncode, 0)
                    lines = result.stderr.strip().splitlines()
                    self.assertEqual(len(lines), 1, result.stderr)
                    self.assertIn(recipe, lines[0])
                    self.assertIn(f": {key}:", lines[0])
                    self.assertIn(detail, lines[0])
                    self.assertFalse(os.path.exists(out), "a failed recipe left a WAV behind")


class BuiltSoundsTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(recipes(), "no sound recipes found")

    def wav(self, name):
        path = os.path.join(ARGS.built, "sounds", f"{name}.wav")
        self.assertTrue(os.path.exists(path), f"{path} was not built")
        return read_wav(path)

    def test_every_recipe_is_a_16_bit_mono_44k_wav_peaking_near_minus_1_dbfs(self):
        for recipe in recipes():
            with self.subTest(name_of(recipe)):
                params, samples = self.wav(name_of(recipe))
                self.assertEqual((params.nchannels, params.sampwidth, params.framerate,
                                  params.comptype), (1, 2, 44100, "NONE"))
                peak = max(max(samples), -min(samples))
                self.assertLess(peak, PEAK, "clipped")
                self.assertAlmostEqual(20 * math.log10(peak / PEAK), -1.0, delta=0.1)

    def test_lengths_fit_their_use(self):
        ranges = {"explosion_": (0.8, 2.0), "music_loop": (16.0, 30.0), "ui_": (0.005, 0.15)}
        for recipe in recipes():
            name = name_of(recipe)
            for prefix, (low, high) in ranges.items():
                if name.startswith(prefix):
                    with self.subTest(name):
                        params, _ = self.wav(name)
                        self.assertTrue(low <= params.nframes / 44100 <= high,
                                        f"{params.nframes / 44100:.2f} s")

    def test_music_loop_end_meets_its_start(self):
        _, s = self.wav("music_loop")
        steps = sorted(abs(s[i + 1] - s[i]) for i in range(0, len(s) - 1, 7))
        seam = abs(s[0] - s[-1])
        # The jump across the seam must look like any ordinary step of the music.
        self.assertLessEqual(seam, max(64, steps[len(steps) // 2] * 4), f"seam jump {seam}")
        # And the music is still playing there: a faded-out end would hide a bad loop.
        tail = s[-11025:]
        rms = math.sqrt(sum(x * x for x in tail) / len(tail))
        self.assertGreater(rms, 500)


class BuiltArtTest(unittest.TestCase):
    # Opaque by design: full sheets, and a drape that tiles sideways across the top of a stage.
    SHEETS = {"background_sky", "liquid_pattern", "white", "stage_valance"}

    def png(self, name):
        return os.path.join(ARGS.built, "art", f"{name}.png")

    def test_every_svg_became_a_png_of_its_declared_size(self):
        self.assertTrue(svgs(), "no SVGs found")
        for svg in svgs():
            with self.subTest(name_of(svg)):
                root = ET.parse(svg).getroot()
                declared = tuple(int(root.get(a)) for a in ("width", "height"))
                self.assertEqual(pngread.size(self.png(name_of(svg))), declared)

    def test_sprites_have_transparent_surroundings_and_visible_content(self):
        for svg in svgs():
            name = name_of(svg)
            if name in self.SHEETS:
                continue
            with self.subTest(name):
                w, h, c, rows = pngread.read(self.png(name))
                self.assertEqual(c, 4, "no alpha channel")
                alpha = [row[3::4] for row in rows]
                self.assertEqual(alpha[0][0], 0, "top-left corner is not transparent")
                self.assertEqual(alpha[0][w - 1], 0, "top-right corner is not transparent")
                covered = sum(1 for row in alpha for a in row if a > 128) / (w * h)
                self.assertGreater(covered, 0.005, "almost nothing drawn")

    def test_repeating_textures_wrap_without_a_seam(self):
        for name, vertical in (("liquid_pattern", True), ("background_sky", False),
                               ("background_hills", False), ("background_city", False)):
            with self.subTest(name):
                w, h, c, rows = pngread.read(self.png(name))

                def column_step(x0, x1):
                    return sum(abs(r[x0 * c + k] - r[x1 * c + k])
                               for r in rows for k in range(c)) / (h * c)
                seam = column_step(w - 1, 0)
                typical = sorted(column_step(x, x + 1) for x in range(0, w - 1, max(1, w // 64)))
                self.assertLessEqual(seam, max(2.0, typical[len(typical) * 9 // 10] * 1.5),
                                     "the right edge does not continue into the left")
                if vertical:
                    seam_v = sum(abs(a - b) for a, b in zip(rows[-1], rows[0])) / (w * c)
                    self.assertLessEqual(seam_v, max(2.0, typical[len(typical) * 9 // 10] * 1.5))

    def test_blob_falls_off_smoothly_from_an_opaque_centre(self):
        w, h, c, rows = pngread.read(self.png("blob"))
        y = h // 2
        radius = [rows[y][x * c + 3] for x in range(w // 2, w)]
        self.assertGreater(radius[0], 245)
        self.assertLessEqual(radius[-1], 4)
        self.assertEqual(rows[0][3], 0)
        self.assertTrue(all(a >= b for a, b in zip(radius, radius[1:])), radius)

    def test_sidecars_sit_beside_their_png_with_a_pivot_inside_the_sprite(self):
        for yaml in sorted(glob.glob(os.path.join(ARGS.source, "art", "*.yaml"))):
            name = name_of(yaml)
            with self.subTest(name):
                self.assertTrue(os.path.exists(os.path.join(ARGS.source, "art", f"{name}.svg")),
                                "a sidecar without a drawing")
                with open(yaml) as f:
                    text = f.read()
                with open(os.path.join(ARGS.built, "art", f"{name}.yaml")) as f:
                    self.assertEqual(f.read(), text)
                self.assertRegex(text, r"(?m)^pixelsPerUnit: 100$")
                pivot = re.search(r"(?m)^pivot: \[([-\d.]+), ([-\d.]+)\]$", text)
                self.assertIsNotNone(pivot)
                self.assertTrue(all(0.0 <= float(v) <= 1.0 for v in pivot.groups()))


class BuiltFontsTest(unittest.TestCase):
    def test_default_and_fallback_fonts_are_real_font_files(self):
        fonts = os.path.join(ARGS.built, "fonts")
        for stem in ("Default", "DefaultBold", "Fallback"):
            with self.subTest(stem):
                found = [p for p in glob.glob(os.path.join(fonts, stem + ".*"))
                         if p.endswith((".otf", ".ttf"))]
                self.assertEqual(len(found), 1, f"{stem}: {found}")
                with open(found[0], "rb") as f:
                    magic = f.read(4)
                self.assertIn(magic, (b"OTTO", b"\x00\x01\x00\x00"))
                self.assertEqual(magic == b"OTTO", found[0].endswith(".otf"))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--synth", required=True)
    parser.add_argument("--source", required=True, help="the source content/ folder")
    parser.add_argument("--built", required=True, help="the generated content folder")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
