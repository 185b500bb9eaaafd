"""Spoken lines through espeak-ng: the taunts of the characters beside the course."""

import os
import subprocess

import soundlib as sl

SR = 22050

# (file name, line, voice, pitch 0-99, speed in words per minute)
TAUNTS = (
    ("taunt_all_you_got", "Is that all you've got?", "en+m3", 42, 165),
    ("taunt_too_slow", "Too slow!", "en+f2", 72, 170),
    ("taunt_watch_out", "Watch out!", "en-us+m1", 55, 180),
    ("taunt_catch_this", "Catch this!", "en+m7", 40, 160),
    ("taunt_hey_rider", "Hey, rider!", "en+f4", 66, 160),
    ("taunt_pedal_faster", "Pedal faster!", "en-gb-x-rp+m2", 58, 175),
    ("taunt_snail", "Nice bike... for a snail!", "en+m5", 50, 160),
    ("taunt_keep_up", "Come on, keep up!", "en-us+f1", 68, 175),
    ("taunt_wobbly", "Ha ha! Wobbly wheels!", "en+m4", 60, 170),
)


def speak(text, voice, pitch, speed, workdir, name):
    """Renders text with espeak-ng into workdir/name.wav and returns the path."""
    path = os.path.join(workdir, name + "_voice.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-w", path, text],
                   check=True, stdout=subprocess.DEVNULL)
    return path


def taunt(name, text, voice, pitch, speed, workdir):
    """One taunt: spoken, silence trimmed, evened out by a gentle compressor."""
    raw = speak(text, voice, pitch, speed, workdir, name)
    clip = sl.read_audio(raw, SR)
    clip = sl.oneshot_effect(clip, SR, workdir, name, [
        "highpass", "90",
        "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.2%", "reverse",
        "compand", "0.01,0.15", "-60,-60,-30,-16,0,-7", "0", "-90", "0.03"])
    return sl.fade(clip, SR, 0.005, 0.03) + sl.zeros(sl.samples(0.05, SR)), SR


def taunt_jobs():
    """name -> function(workdir) for every taunt."""
    jobs = {}
    for name, text, voice, pitch, speed in TAUNTS:
        jobs[name] = (lambda n, t, v, p, s: (lambda workdir: taunt(n, t, v, p, s, workdir)))(name, text, voice, pitch, speed)
    return jobs
