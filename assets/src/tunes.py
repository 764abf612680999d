# SPDX-License-Identifier: MIT
"""Synthesizes the two tunes as WAV: game (a cheerful tune in C major, 120
beats a minute, that lasts just under the music loop's 141-second lap and ends
on a turn back to its opening) and seikou (a short fanfare).
The caller encodes them to MP3 with lame. Everything is drawn from seeded
random sources, so the output is the same on every run."""

from __future__ import annotations

import wave

import numpy as np

RATE = 44100
BPM = 120.0
BEAT = 60.0 / BPM

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(name: str) -> float:
    """'C5', 'F#4', 'Bb3' -> frequency in Hz."""
    n = NOTE_INDEX[name[0]]
    rest = name[1:]
    if rest[0] in "#b":
        n += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + n
    return 440.0 * 2 ** ((midi - 69) / 12)


class Track:
    def __init__(self, seconds: float):
        self.buf = np.zeros((int(seconds * RATE) + RATE, 2), np.float32)

    def add(self, start: float, sig: np.ndarray, pan: float = 0.0, gain: float = 1.0):
        i = int(start * RATE)
        n = min(len(sig), len(self.buf) - i)
        if n <= 0:
            return
        left = np.cos((pan + 1) * np.pi / 4) * gain
        right = np.sin((pan + 1) * np.pi / 4) * gain
        self.buf[i:i + n, 0] += sig[:n] * left
        self.buf[i:i + n, 1] += sig[:n] * right


def env(n: int, attack: float, decay: float, sustain: float, release: float, hold: float) -> np.ndarray:
    t = np.arange(n) / RATE
    e = np.where(t < attack, t / max(attack, 1e-6),
                 sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    rel = np.clip((t - hold) / max(release, 1e-6), 0, 1)
    return (e * (1 - rel)).astype(np.float32)


def voice(kind: str, f: float, dur: float) -> np.ndarray:
    tail = {"bell": 0.9, "pluck": 0.35, "pad": 0.4, "brass": 0.25, "flute": 0.2, "bass": 0.15}[kind]
    n = int((dur + tail) * RATE)
    t = np.arange(n, dtype=np.float32) / RATE
    if kind == "bell":  # bright mallet: a glockenspiel and a marimba together
        sig = (np.sin(2 * np.pi * f * t) * np.exp(-t * 3.0)
               + 0.35 * np.sin(2 * np.pi * 2 * f * t) * np.exp(-t * 6)
               + 0.18 * np.sin(2 * np.pi * 3.01 * f * t) * np.exp(-t * 9)
               + 0.10 * np.sin(2 * np.pi * 5.4 * f * t) * np.exp(-t * 14))
        sig *= env(n, 0.004, 0.3, 0.6, 0.12, dur + 0.05)
    elif kind == "pluck":  # soft piano-ish chord stab
        sig = sum(np.sin(2 * np.pi * k * f * t) / k ** 1.6 for k in range(1, 7))
        sig *= np.exp(-t * 5.0) * env(n, 0.003, 0.1, 1.0, 0.08, dur)
    elif kind == "pad":
        vib = 1 + 0.003 * np.sin(2 * np.pi * 5 * t)
        sig = sum(np.sin(2 * np.pi * k * f * vib * t) / k ** 2 for k in range(1, 5))
        sig *= env(n, 0.12, 0.5, 0.7, 0.35, dur)
    elif kind == "flute":
        vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t * 3, 0, 1)
        sig = (np.sin(2 * np.pi * f * vib * t) + 0.2 * np.sin(4 * np.pi * f * vib * t)
               + 0.05 * np.sin(6 * np.pi * f * vib * t))
        sig *= env(n, 0.04, 0.2, 0.8, 0.12, dur)
    elif kind == "brass":
        bright = np.clip(t / 0.06, 0, 1)
        sig = sum(np.sin(2 * np.pi * k * f * t) * (bright ** (k / 3)) / k ** 1.1 for k in range(1, 10))
        sig *= env(n, 0.03, 0.25, 0.75, 0.15, dur)
    elif kind == "bass":
        sig = np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t) + 0.1 * np.sin(6 * np.pi * f * t)
        sig *= env(n, 0.005, 0.25, 0.5, 0.06, dur)
    else:
        raise ValueError(kind)
    return sig.astype(np.float32)


def kick() -> np.ndarray:
    n = int(0.3 * RATE)
    t = np.arange(n) / RATE
    ph = 2 * np.pi * (50 * t + (110 / 18) * (1 - np.exp(-t * 18)))
    return (np.sin(ph) * np.exp(-t * 12)).astype(np.float32)


def noise_hit(seed: int, length: float, decay: float, bright: float) -> np.ndarray:
    r = np.random.default_rng(seed)
    n = int(length * RATE)
    t = np.arange(n) / RATE
    x = r.standard_normal(n).astype(np.float32)
    # A one-pole high-pass by differencing, mixed by brightness.
    hp = np.concatenate([[0], np.diff(x)])
    sig = (bright * hp + (1 - bright) * x) * np.exp(-t * decay)
    return (sig / np.max(np.abs(sig))).astype(np.float32)


def reverb(buf: np.ndarray, seconds: float = 1.4, mix: float = 0.18, seed: int = 5) -> np.ndarray:
    r = np.random.default_rng(seed)
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    out = np.empty_like(buf)
    for c in range(2):
        ir = r.standard_normal(n) * np.exp(-t * 4.0)
        ir[: int(0.012 * RATE)] = 0
        ir /= np.sqrt(np.sum(ir ** 2))
        size = 1 << int(np.ceil(np.log2(len(buf) + n)))
        wet = np.fft.irfft(np.fft.rfft(buf[:, c], size) * np.fft.rfft(ir, size), size)[: len(buf)]
        out[:, c] = buf[:, c] + mix * wet
    return out


def parse(melody: str):
    """'E5:.5 G5:.5 R:1' -> [(note or None, beats)]."""
    out = []
    for tok in melody.split():
        name, beats = tok.split(":")
        out.append((None if name == "R" else name, float(beats)))
    return out


CHORDS = {
    "C": ["C3", "E4", "G4", "C5"], "G": ["G2", "D4", "G4", "B4"], "Am": ["A2", "E4", "A4", "C5"],
    "F": ["F2", "F4", "A4", "C5"], "Em": ["E3", "E4", "G4", "B4"], "Dm": ["D3", "D4", "F4", "A4"],
    "G7": ["G2", "D4", "F4", "B4"], "C7": ["C3", "E4", "Bb4", "C5"],
}

A_MELODY = [
    "E5:.5 G5:.5 C6:1 G5:1 E5:1", "D5:.5 E5:.5 F5:1 D5:1 B4:1",
    "C5:.5 E5:.5 A5:1 G5:.5 E5:.5 C5:1", "F5:1.5 E5:.5 D5:1 C5:1",
    "E5:.5 G5:.5 C6:1 D6:.5 C6:.5 G5:1", "B5:.5 A5:.5 G5:1 F5:.5 E5:.5 D5:1",
    "C5:.5 D5:.5 E5:.5 F5:.5 G5:.5 A5:.5 B5:.5 D6:.5", "C6:2 G5:.5 E5:.5 G5:1",
]
A_CHORDS = ["C", "G", "Am", "F", "C", "G", "F", "C"]
B_MELODY = [
    "A5:1 C6:1 A5:1 F5:1", "G5:1.5 A5:.5 G5:1 D5:1", "E5:.5 G5:.5 B5:1 G5:1 E5:1",
    "A5:1.5 G5:.5 A5:1 C6:1", "D6:1 C6:.5 A5:.5 F5:1 A5:1", "G5:.5 A5:.5 B5:.5 C6:.5 D6:2",
    "E6:1 D6:.5 C6:.5 G5:1 E5:1", "F5:.5 E5:.5 D5:.5 E5:.5 G5:2",
]
B_CHORDS = ["F", "G", "Em", "Am", "Dm", "G", "C", "G7"]


def lower(melody: list[str], octaves: int) -> list[str]:
    out = []
    for bar in melody:
        toks = []
        for tok in bar.split():
            name, beats = tok.split(":")
            if name != "R":
                name = name[:-1] + str(int(name[-1]) - octaves)
            toks.append(f"{name}:{beats}")
        out.append(" ".join(toks))
    return out


# The bridge: a quieter turn through the minor chords, the flute leading.
C_MELODY = [
    "F5:1.5 E5:.5 D5:1 A4:1", "B4:1 D5:1 G5:2", "G5:1.5 F5:.5 E5:1 B4:1", "C5:1 E5:1 A5:2",
    "A5:1 G5:.5 F5:.5 C5:1 F5:1", "E5:1 G5:1 C6:1 G5:1", "F5:.5 E5:.5 D5:.5 E5:.5 F5:1 A5:1",
    "G5:2 B4:.5 C5:.5 D5:1",
]
C_CHORDS = ["Dm", "G", "Em", "Am", "F", "C", "Dm", "G"]
# The outro: the tune's opening, slowed to half-bars, winding down onto G7.
OUTRO_MELODY = [
    "E5:1 G5:1 C6:2", "B5:1 A5:.5 G5:.5 D5:2", "C6:1 B5:.5 A5:.5 E5:2", "F5:1 A5:1 C6:2",
    "D6:1 C6:.5 A5:.5 F5:2", "E5:1 G5:1 B5:2", "A5:1 C6:1 A5:1 F5:1", "G5:2 F5:1 D5:1",
]
OUTRO_CHORDS = ["C", "G", "Am", "F", "Dm", "Em", "F", "G7"]
# The last bar: G7 held, and a run up that the C of the opening answers when
# the music loop starts the tune again.
TURN_MELODY = ["R:2 G4:.5 B4:.5 D5:.5 F5:.5"]

# Seconds from one start of the tune to the next: the music loop's lap. The
# tune ends a little before it, so that one lap runs into the next.
LAP = 141.0


def game() -> np.ndarray:
    bar = 4 * BEAT
    # (name, chords, melody, lead, drums): drums "full", "light" (kick on one,
    # soft hats, no snare), "fade" (full, then hats only for the last two bars)
    # or "turn" (a kick and a snare run into the next lap).
    sections = [("intro", A_CHORDS[:4], None, None, "full"),
                ("A", A_CHORDS, A_MELODY, "bell", "full"), ("B", B_CHORDS, B_MELODY, "bell", "full"),
                ("A2", A_CHORDS, A_MELODY, "bell", "full"), ("C", C_CHORDS, C_MELODY, "flute", "light"),
                ("A3", A_CHORDS, lower(A_MELODY, 1), "flute", "full"),
                ("B", B_CHORDS, B_MELODY, "bell", "full"), ("A2", A_CHORDS, A_MELODY, "bell", "full"),
                ("outro", OUTRO_CHORDS, OUTRO_MELODY, "bell", "fade"),
                ("turn", ["G7"], TURN_MELODY, "bell", "turn")]
    total_bars = sum(len(c) for _, c, _, _, _ in sections)
    tr = Track(total_bars * bar + 3)
    k, hat, snare = kick(), noise_hit(1, 0.06, 60, 0.9), noise_hit(2, 0.18, 22, 0.5)
    t0 = 0.0
    for name, chords, melody, lead, drums in sections:
        for i, ch in enumerate(chords):
            start = t0 + i * bar
            last = name == "turn"
            notes = CHORDS[ch]
            # Bass: root on 1 and 3, with a walk up on 4; the last bar holds.
            root = notes[0]
            if last:
                tr.add(start, voice("bass", freq(root), 2.6), gain=0.42)
            else:
                for beat, nm in ((0, root), (2, root), (3, notes[1][:-1] + "3")):
                    tr.add(start + beat * BEAT, voice("bass", freq(nm), BEAT * 0.9), gain=0.42)
            # Chord stabs on the off-beats, a pad underneath.
            if not last:
                for beat in (0.5, 1.5, 2.5, 3.5):
                    for j, nm in enumerate(notes[1:]):
                        tr.add(start + beat * BEAT, voice("pluck", freq(nm), BEAT * 0.4),
                               pan=-0.3 + 0.3 * j, gain=0.07 if drums != "light" else 0.05)
            else:
                for j, nm in enumerate(notes[1:]):
                    tr.add(start, voice("bell", freq(nm), 1.6), pan=-0.4 + 0.3 * j, gain=0.1)
            for j, nm in enumerate(notes[1:]):
                tr.add(start, voice("pad", freq(nm), bar if not last else 2.6),
                       pan=-0.5 + 0.5 * j, gain=0.035 if drums != "light" else 0.045)
            # Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
            if drums == "full" or (drums == "fade" and i < len(chords) - 2):
                for beat in (0, 2):
                    tr.add(start + beat * BEAT, k, gain=0.5)
                for beat in (1, 3):
                    tr.add(start + beat * BEAT, snare, gain=0.12 if name != "intro" else 0.06, pan=0.1)
                for e in range(8):
                    tr.add(start + e * BEAT / 2, hat, gain=0.05 if e % 2 else 0.08, pan=0.35)
            elif drums in ("light", "fade"):
                if drums == "light":
                    tr.add(start, k, gain=0.4)
                for e in range(8):
                    tr.add(start + e * BEAT / 2, hat, gain=0.03 if e % 2 else 0.05, pan=0.35)
            else:  # the turn
                tr.add(start, k, gain=0.5)
                for j in range(8):
                    tr.add(start + 2 * BEAT + j * BEAT / 4, snare, gain=0.03 + 0.01 * j, pan=0.1)
            # The tune.
            if melody:
                tm = start
                for nm, beats in parse(melody[i]):
                    if nm:
                        f = freq(nm)
                        gain = 0.26 if lead == "bell" else 0.3 if drums != "light" else 0.22
                        tr.add(tm, voice(lead, f, beats * BEAT * 0.9), pan=0.05, gain=gain)
                        if name == "A2":  # a harmony a sixth below on the repeat
                            tr.add(tm, voice("bell", f * 2 ** (-9 / 12), beats * BEAT * 0.9), pan=-0.35, gain=0.1)
                    tm += beats * BEAT
        t0 += len(chords) * bar
    # The last bar's notes ring on for a second and a half; the fade-out ends
    # the tune a beat or so before the lap does.
    assert t0 + 1.5 < LAP - 1
    return finish(tr.buf[: int((t0 + 1.5) * RATE)])


def seikou() -> np.ndarray:
    tr = Track(6.5)
    trip = BEAT / 3
    line = [("G4", trip), ("C5", trip), ("E5", trip), ("G5", BEAT), ("E5", trip * 2), ("G5", trip),
            ("C6", BEAT * 4)]
    t = 0.15
    roll = noise_hit(3, 0.08, 40, 0.5)
    for nm, d in line:
        tr.add(t, voice("brass", freq(nm), d * 0.95), gain=0.28)
        tr.add(t, voice("brass", freq(nm) * 2 ** (-5 / 12 if nm != "C6" else -12 / 12), d * 0.95),
               pan=-0.4, gain=0.14)
        t += d
    end = t - BEAT * 4
    for j, nm in enumerate(["C3", "G3", "C4", "E4", "G4", "E5", "G5"]):
        tr.add(end, voice("brass" if j > 1 else "bass", freq(nm), BEAT * 3.6), pan=-0.5 + j / 6,
               gain=0.09 if j > 1 else 0.4)
        tr.add(end, voice("bell", freq(nm) * 2, BEAT * 3), pan=0.5 - j / 6, gain=0.04)
    # Snare roll into a cymbal on the last chord, timpani-like kicks.
    for i in range(int((end - 0.15) / (BEAT / 6))):
        tr.add(0.15 + i * BEAT / 6, roll, gain=0.03 + 0.05 * i / 12, pan=0.2)
    tr.add(end, noise_hit(4, 2.5, 1.6, 0.85), gain=0.16, pan=0.3)
    tr.add(end, kick(), gain=0.7)
    tr.add(0.15, kick(), gain=0.4)
    return finish(tr.buf[: int((end + BEAT * 4 + 1.2) * RATE)])


def finish(buf: np.ndarray) -> np.ndarray:
    buf = reverb(buf)
    n = len(buf)
    fade = int(0.02 * RATE)
    buf[:fade] *= np.linspace(0, 1, fade)[:, None]
    buf[-int(0.6 * RATE):] *= np.linspace(1, 0, int(0.6 * RATE))[:, None]
    peak = np.max(np.abs(buf))
    return buf / peak * 0.89 if n else buf


def write_wav(path: str, buf: np.ndarray):
    pcm = np.clip(buf * 32767, -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


if __name__ == "__main__":
    write_wav("/tmp/game.wav", game())
    write_wav("/tmp/seikou.wav", seikou())
