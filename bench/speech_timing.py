#!/usr/bin/env python3
"""Talvoro through real speech: a private PulseAudio null sink and a private speech-dispatcher
(espeak-ng), the program in terminal mode with --speech speechd, the sink's monitor recorded.

Prints three figures, each against a baseline taken in the same run:
  key to first audio sample        vs spd-say of the same text started at the same moment
  silence between two read parts   vs the pause at 。 inside one text, through spd-say and
                                   espeak-ng alone (same rate)
  start-up to the greeting's sound vs start-up to the greeting's transcript line

Usage: bench/speech_timing.py [--talvoro BUILD/src/talvoro] [--starts N] [--read-seconds S]
Exit status 0 when measured (goals are reported, not enforced), 0 with "skipped: REASON"
where the sound session cannot run, 1 when a measurement failed.
"""

import argparse
import array
import os
import pty
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from sound_session import (START_BOUND, Failure, Skip, SoundSession, first_loud, junction_silence,
                           last_loud, silence_runs, wait_until)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Program:
    """Talvoro in terminal mode: its keys written to a pseudo-terminal, as a user types them."""

    def __init__(self, talvoro, session, name, speech, board_list_url, stdout=None):
        base = os.path.join(session.dir, name)
        os.makedirs(base, exist_ok=True)
        env = dict(session.env, XDG_CONFIG_HOME=os.path.join(base, 'config'))
        master, slave = pty.openpty()
        self.master = master
        self.log = open(os.path.join(base, 'stderr'), 'ab')
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            [talvoro, '--workdir', os.path.join(base, 'work'), '--speech', speech, '--board-list-url', board_list_url],
            env=env, stdin=slave, stdout=stdout if stdout is not None else self.log, stderr=self.log,
            start_new_session=True)
        os.close(slave)

    def key(self, sequence):
        """Types a key; returns the time it was written."""
        t = time.monotonic()
        os.write(self.master, sequence.encode())
        return t

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        if self.master >= 0:
            os.close(self.master)
            self.master = -1
        self.log.close()


class SampleService:
    def __init__(self):
        self.proc = subprocess.Popen([sys.executable, os.path.join(ROOT, 'tools', 'sample-bbs', 'sample_bbs.py'),
                                      '--port', '0', '--quiet'], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        line = self.proc.stdout.readline().split()
        if len(line) != 2 or line[0] != b'PORT':
            self.stop()
            raise Skip('the sample service did not start')
        self.menu = 'http://127.0.0.1:%d/bbsmenu.html' % int(line[1])

    def stop(self):
        self.proc.kill()
        self.proc.wait()


DOWN = '\x1b[B'
ENTER = '\r'
# Measured keys: the category menu, item after item (it wraps round).
KEYS = ['c'] + [DOWN] * 10
# From the category menu to the sample thread 鉄道 「好きな駅弁について」 (11 messages), then Enter reads it.
TO_THREAD = ['c', DOWN, DOWN, ENTER, DOWN, ENTER, DOWN, DOWN]


def transcript_lines(path):
    try:
        with open(path, encoding='utf-8') as f:
            return f.read().splitlines()
    except OSError:
        return []


def key_texts(talvoro, session, menu):
    """The text each measured key answers with, from the same keys in a transcript run."""
    transcript = os.path.join(session.dir, 'keys.txt')
    program = Program(talvoro, session, 'transcript-keys', 'transcript:%s:0' % transcript, menu)
    try:
        if not wait_until(lambda: transcript_lines(transcript), START_BOUND):
            raise Failure('the transcript run said no greeting')
        texts = []
        for key in KEYS:
            before = len(transcript_lines(transcript))
            program.key(key)
            if not wait_until(lambda: len(transcript_lines(transcript)) > before, START_BOUND):
                raise Failure('no answer to key %r in the transcript run' % key)
            time.sleep(0.3)  # a key answers with one text; anything later would show here
            new = transcript_lines(transcript)[before:]
            if len(new) != 1:
                raise Failure('key %r answered with %d texts: %r' % (key, len(new), new))
            texts.append(new[0])
        return texts
    finally:
        program.end()


def median(values):
    return statistics.median(values) if values else float('nan')


def ms(seconds):
    return seconds * 1000.0


def measure_keys(program, session, rec, texts, rate):
    """Key to the first sample of its answer, and spd-say of the same text, key after key."""
    ours, theirs = [], []
    for key, text in zip(KEYS, texts):
        for start, into in ((lambda: program.key(key), ours),
                            (lambda: (time.monotonic(), session.spd_say(text, rate))[0], theirs)):
            if not rec.wait_quiet(400):
                raise Failure('the sink never fell silent')
            t = start()
            onset = rec.onset_after(t)
            if onset is None:
                raise Failure('no sound after key %r / spd-say %r' % (key, text))
            into.append(onset - t)
    return ours, theirs


def measure_reading(program, session, rec, read_seconds):
    """Opens the sample thread, lets it be read, and measures the silence before each part that
    followed the end of the one before: from the last sound before that end (the mark of its last
    sound, or its END) to the next sound."""
    for key in TO_THREAD:
        if not rec.wait_quiet(600):
            raise Failure('the sink never fell silent')
        t = program.key(key)
        if rec.onset_after(t, START_BOUND) is None:
            raise Failure('no answer to key %r on the way to the thread' % key)
    rec.wait_quiet(600)
    opened = program.key(ENTER)
    time.sleep(read_seconds)
    program.end()
    rec.wait_quiet(300)
    # A part counts when it followed the end of the text before it: not a text after a stop (a
    # key, or the thread's size cutting "読み込み中です" as it opens).
    followed = []
    ended, stopped, previous_end = False, False, None
    for t, line in session.server_log():
        if t < opened:
            continue
        # A text ends at the mark of its last sound (or at its end); the program cancels the
        # silence after that mark as it hands the next part over: that is no stop.
        if 'reporting end' in line or 'reporting index mark |talvoro-last-sound|' in line:
            if not ended:
                ended, previous_end = True, t
        elif line.startswith('Cancel'):
            stopped = stopped or not ended
        elif line.startswith('Module speak'):
            if ended and not stopped:
                followed.append((t, previous_end))
            ended, stopped = False, False
    gaps, breakdown = [], []
    for t, end in followed:
        # Around the server's END: a short next part may sound before its "Module speak" is logged.
        audio_end = rec.last_sound(end - 5, end)
        onset = rec.onset_after(end, 0)
        if audio_end is None or onset is None:
            continue
        gaps.append(onset - audio_end)
        # audio end -> the server's END, END -> the next text at the module, module -> its first sound
        breakdown.append((end - audio_end, t - end, onset - t))
    return gaps, breakdown


# Sentence pairs in kana only, so that espeak-ng reads every character as Japanese.
SENTENCES = [('ありがとうございます。', 'よろしくおねがいします。'),
             ('えきまえのぱんやさんにいきました。', 'とてもおいしかったです。'),
             ('でんしゃがおくれています。', 'しばらくおまちください。'),
             ('きょうはいいてんきです。', 'あしたはあめがふるでしょう。')]
JUNCTION_TOLERANCE = 0.15  # seconds between the end of the first sentence alone and the silence in both


def spd_say_pause(session, rec, first, second, rate):
    """The silence at the end of `first` inside `first + second`, spoken by spd-say: the end of
    `first` alone gives the place."""
    onsets, ends = [], []
    for text in (first, first + second):
        if not rec.wait_quiet(400):
            raise Failure('the sink never fell silent')
        t = time.monotonic()
        session.spd_say(text, rate)
        onset = rec.onset_after(t)
        if onset is None or not rec.wait_quiet(400):
            raise Failure('spd-say %r made no sound' % text)
        onsets.append(onset)
        ends.append(rec.last_sound(onset, time.monotonic()))
    runs = [(a - onsets[1], b - onsets[1]) for a, b in rec.silences(onsets[1], ends[1], 10)]
    return junction_silence(runs, ends[0] - onsets[0], JUNCTION_TOLERANCE)


def module_to_sound(session, rec, text, rate):
    """From speech-dispatcher handing `text` (said by spd-say) to its module to the first sound."""
    if not rec.wait_quiet(400):
        raise Failure('the sink never fell silent')
    t = time.monotonic()
    session.spd_say(text, rate)
    onset = rec.onset_after(t)
    handed = [at for at, line in session.server_log() if at >= t and line.startswith('Module speak')]
    if onset is None or not handed:
        raise Failure('spd-say %r made no sound' % text)
    rec.wait_quiet(400)
    return onset - handed[0]


def espeak_rate(rate):
    """The words per minute speech-dispatcher's espeak-ng module asks for at a rate of -100..100."""
    values = {'EspeakMinRate': 80, 'EspeakNormalRate': 170, 'EspeakMaxRate': 449}
    try:
        with open('/etc/speech-dispatcher/modules/espeak-ng.conf') as f:
            for line in f:
                words = line.split()
                if len(words) == 2 and words[0] in values and words[1].isdigit():
                    values[words[0]] = int(words[1])
    except OSError:
        pass
    low, normal, high = values['EspeakMinRate'], values['EspeakNormalRate'], values['EspeakMaxRate']
    return int(normal + (normal - low) * rate / 100) if rate < 0 else int(normal + (high - normal) * rate / 100)


def espeak_pause(first, second, rate):
    """The same silence with espeak-ng alone (no speech-dispatcher), from its WAV output."""
    import wave
    fd, path = tempfile.mkstemp(suffix='.wav')
    os.close(fd)
    try:
        spoken = []
        for text in (first, first + second):
            subprocess.run(['espeak-ng', '-v', 'ja', '-s', str(espeak_rate(rate)), '-w', path, text], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with wave.open(path) as w:
                samples = array.array('h', w.readframes(w.getnframes()))
                spoken.append((w.getframerate(), samples, first_loud(samples), last_loud(samples)))
        rate0, _, start0, end0 = spoken[0]
        rate1, samples, start1, _ = spoken[1]
        runs = [((a - start1) / rate1, (b - start1) / rate1) for a, b in silence_runs(samples, rate1, 10)]
        return junction_silence(runs, (end0 + 1 - start0) / rate0, JUNCTION_TOLERANCE)
    finally:
        os.remove(path)


def measure_startup(talvoro, session, rec, menu, runs):
    """Process start to the greeting's first sound, against process start to the greeting's line
    in the transcript on standard output; the two alternate."""
    speech, transcript, at_module = [], [], []
    greeting = None
    for n in range(runs):
        if not rec.wait_quiet(400):
            raise Failure('the sink never fell silent')
        program = Program(talvoro, session, 'start-speechd', 'speechd', menu)
        onset = rec.onset_after(program.started, START_BOUND)
        if onset is None:
            program.end()
            raise Failure('no greeting heard in start %d' % (n + 1))
        speech.append(onset - program.started)
        rec.wait_quiet(400)  # the greeting is heard out before the program goes
        program.end()
        handed = [t for t, line in session.server_log() if t >= program.started and line.startswith('Module speak')]
        if handed:
            at_module.append(handed[0] - program.started)

        read_end, write_end = os.pipe()
        program = Program(talvoro, session, 'start-transcript', 'transcript:-:0', menu, stdout=write_end)
        os.close(write_end)
        with os.fdopen(read_end, 'rb') as out:
            line = out.readline()
            seen = time.monotonic()
            program.end()
        if not line:
            raise Failure('no greeting in the transcript of start %d' % (n + 1))
        transcript.append(seen - program.started)
        greeting = line.decode('utf-8', 'replace').strip()
    return speech, transcript, at_module, greeting


def report(label, measured, baseline, baseline_label, goal, unit='ms'):
    """Prints both figures (medians, in ms) and their ratio against the goal, RatioReporter's way."""
    m, b = ms(median(measured)), ms(median(baseline))
    print('%s: %.1f %s median of %d (%.1f-%.1f)' % (label, m, unit, len(measured), ms(min(measured)), ms(max(measured))))
    print('%s: %.1f %s median of %d (%.1f-%.1f)' % (baseline_label, b, unit, len(baseline), ms(min(baseline)), ms(max(baseline))))
    if b > 0:
        print('ratio %s / %s = %.2f (goal <= %.2f)' % (label, baseline_label, m / b, goal))
    else:
        print('ratio %s / %s: none, the baseline is 0 %s (goal <= %.2f)' % (label, baseline_label, unit, goal))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--talvoro', default=os.path.join(ROOT, 'build-bench', 'src', 'talvoro'))
    parser.add_argument('--starts', type=int, default=5, help='start-ups of each kind')
    parser.add_argument('--read-seconds', type=float, default=60, help='how long the sample thread is read')
    args = parser.parse_args()
    if not os.access(args.talvoro, os.X_OK):
        print('speech_timing: no program at %s' % args.talvoro, file=sys.stderr)
        return 1

    # Ended from outside: the servers and the program still go (the finally below).
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, signal.default_int_handler)
    session = SoundSession()
    service = None
    rec = None
    keep = False
    try:
        session.start()
        rec = session.recorder()
        rec.start()
        service = SampleService()
        # The program's levels at their defaults: speed 6 and pitch 5 of ten map onto 20 and 0.
        rate = 20
        # espeak-ng's module starts on the first text: that wait is no part of any figure.
        t = time.monotonic()
        session.spd_say('あ', rate)
        if rec.onset_after(t, START_BOUND) is None:
            raise Skip('speech-dispatcher made no sound in the null sink: ' + session._log('speechd.out'))

        speech_starts, transcript_starts, greeting_at_module, greeting = measure_startup(args.talvoro, session, rec, service.menu, args.starts)
        texts = key_texts(args.talvoro, session, service.menu)
        program = Program(args.talvoro, session, 'speechd', 'speechd', service.menu)
        try:
            if rec.onset_after(program.started, START_BOUND) is None:
                raise Failure('the program said no greeting')
            ours, theirs = measure_keys(program, session, rec, texts, rate)
            gaps, breakdown = measure_reading(program, session, rec, args.read_seconds)
        finally:
            program.end()
        if not gaps:
            raise Failure('no part of the thread followed the end of the one before')
        pauses = [spd_say_pause(session, rec, a, b, rate) for a, b in SENTENCES]
        commas = [spd_say_pause(session, rec, a[:-1] + '、', b, rate) for a, b in SENTENCES]
        engine = [espeak_pause(a, b, rate) for a, b in SENTENCES]
        greeting_engine = [module_to_sound(session, rec, greeting, rate) for _ in range(args.starts)]
    except Skip as e:
        print('speech_timing: skipped: %s' % e)
        return 0
    except Failure as e:
        print('speech_timing: failed: %s (files kept in %s)' % (e, session.dir), file=sys.stderr)
        keep = True
        return 1
    finally:
        if rec:
            rec.stop()
        if service:
            service.stop()
        session.stop(keep)

    report('key to first audio sample', ours, theirs, 'spd-say of the same text', 1.0)
    report('silence between read parts', gaps, pauses, 'pause at 。 inside one text (spd-say)', 1.2)
    print('pause at 、 inside one text (spd-say): %.1f ms median of %d' % (ms(median(commas)), len(commas)))
    print('pause at 。 inside one text (espeak-ng alone, %d words/min): %.1f ms median of %d'
          % (espeak_rate(rate), ms(median(engine)), len(engine)))
    if median(pauses) < median(engine) / 2:
        print('  (speech-dispatcher drops a 。 that more text follows, so espeak-ng makes no sentence pause there)')
    if median(engine) > 0:
        print('ratio silence between read parts / pause at 。 (espeak-ng alone) = %.2f (goal <= 1.20)'
              % (median(gaps) / median(engine)))
    if breakdown:
        print('  of which: sound end to its end mark or END %.1f ms, that to the next text at the module %.1f ms, '
              'module to its first sound %.1f ms (medians of %d)'
              % tuple([ms(median([b[i] for b in breakdown])) for i in range(3)] + [len(breakdown)]))
    report('start-up to the greeting heard', speech_starts, transcript_starts,
           'start-up to the greeting in the transcript', 1.5)
    if greeting_at_module:
        print('  of which: start to the greeting at the module %.1f ms (%.2f x the transcript), '
              'module to its first sound %.1f ms (medians of %d)'
              % (ms(median(greeting_at_module)), median(greeting_at_module) / median(transcript_starts),
                 ms(median(speech_starts) - median(greeting_at_module)), len(greeting_at_module)))
    print('  the greeting said by spd-say: module to its first sound %.1f ms median of %d ("%s")'
          % (ms(median(greeting_engine)), len(greeting_engine), greeting))
    return 0


if __name__ == '__main__':
    sys.exit(main())
