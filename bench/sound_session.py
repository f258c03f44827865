"""A private sound session for measuring speech: PulseAudio with one null sink, speech-dispatcher
(espeak-ng) speaking into it, and the sink's monitor recorded with every sample placed in time.
Used by bench/speech_timing.py."""

import array
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

RATE = 16000  # samples per second recorded from the monitor
THRESHOLD = 500  # a sample above this (of 32767) is sound; the null sink is silent as zero
START_BOUND = 15.0  # seconds for a server or the program to come up
SPEECH_BOUND = 60.0  # seconds for anything spoken to end


class Skip(Exception):
    """The sound session cannot run here."""


class Failure(Exception):
    """A measurement went wrong."""


def wait_until(condition, bound, step=0.01):
    end = time.monotonic() + bound
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(step)
    return condition()


class Recorder:
    """The null sink's monitor, recorded by parec, every sample placed on time.monotonic().

    The monitor delivers a steady stream, so sample n sounded at t0 + n / RATE; t0 is the
    earliest arrival time less the samples up to then (the chunk that came with the least delay).
    """

    def __init__(self, env):
        self.env = env
        self.samples = array.array('h')
        self.t0 = None
        self.lock = threading.Lock()
        self.proc = None
        self.thread = None

    def start(self):
        self.proc = subprocess.Popen(
            ['parec', '--device=null.monitor', '--format=s16le', '--rate=%d' % RATE, '--channels=1',
             '--latency-msec=5', '--raw'],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        if not wait_until(lambda: len(self.samples) > RATE // 10, START_BOUND):
            raise Skip('parec recorded nothing from the null sink')

    def _read(self):
        fd = self.proc.stdout.fileno()
        pending = b''
        while True:
            data = os.read(fd, 4096)
            now = time.monotonic()
            if not data:
                return
            data = pending + data
            whole = len(data) // 2 * 2
            pending = data[whole:]
            chunk = array.array('h')
            chunk.frombytes(data[:whole])
            with self.lock:
                self.samples.extend(chunk)
                start = now - len(self.samples) / RATE
                if self.t0 is None or start < self.t0:
                    self.t0 = start

    def stop(self):
        if self.proc:
            self.proc.kill()
            self.proc.wait()

    def now_index(self):
        with self.lock:
            return len(self.samples)

    def index_of(self, t):
        with self.lock:
            return max(0, int((t - self.t0) * RATE))

    def time_of(self, index):
        return self.t0 + index / RATE

    def _slice(self, t_from, t_to):
        """(first index, samples) between two times, as far as recorded."""
        begin, end = self.index_of(t_from), self.index_of(t_to)
        with self.lock:
            return begin, self.samples[begin:max(begin, end)]

    def onset_after(self, t, bound=SPEECH_BOUND):
        """Time of the first loud sample at or after t; waits for it up to bound seconds."""
        deadline = time.monotonic() + bound
        while True:
            begin, part = self._slice(t, time.monotonic() + 1)
            i = first_loud(part)
            if i is not None:
                return self.time_of(begin + i)
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)

    def last_sound(self, t_from, t_to):
        """Time just after the last loud sample between two times; None when all was silent."""
        begin, part = self._slice(t_from, t_to)
        i = last_loud(part)
        return None if i is None else self.time_of(begin + i + 1)

    def wait_quiet(self, quiet_ms, bound=SPEECH_BOUND):
        """Waits until the last quiet_ms of the recording held no sound."""
        deadline = time.monotonic() + bound
        while time.monotonic() < deadline:
            now = time.monotonic()
            begin, part = self._slice(now - quiet_ms / 1000, now + 1)
            if begin > 0 and len(part) >= quiet_ms * RATE // 1000 - RATE // 50 and first_loud(part) is None:
                return True
            time.sleep(0.05)
        return False

    def silences(self, t_from, t_to, min_ms):
        """(start, end) times of each silence of at least min_ms between two sounds in [t_from, t_to)."""
        begin, part = self._slice(t_from, t_to)
        return [(self.time_of(begin + a), self.time_of(begin + b)) for a, b in silence_runs(part, RATE, min_ms)]


def is_loud(v):
    return v > THRESHOLD or v < -THRESHOLD


def first_loud(samples):
    return next((i for i, v in enumerate(samples) if is_loud(v)), None)


def last_loud(samples):
    return next((i for i in range(len(samples) - 1, -1, -1) if is_loud(samples[i])), None)


def silence_runs(samples, rate, min_ms):
    """(first silent index, next loud index) of each silence of at least min_ms between two loud samples."""
    out = []
    previous = None
    need = max(1, int(min_ms * rate / 1000))
    for i, v in enumerate(samples):
        if is_loud(v):
            if previous is not None and i - previous - 1 >= need:
                out.append((previous + 1, i))
            previous = i
    return out


def junction_silence(runs, at, tolerance):
    """Length of the run in `runs` ((start, end) pairs) that starts nearest to `at`, within
    `tolerance`; 0 when there is none (the two sounds run into each other)."""
    near = [(abs(a - at), b - a) for a, b in runs if abs(a - at) <= tolerance]
    return min(near)[1] if near else 0


class SoundSession:
    """PulseAudio with one null sink and speech-dispatcher speaking into it, both under a
    temporary runtime folder of their own; nothing of the desktop's sound is touched."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix='talvoro-speech-')
        self.runtime = os.path.join(self.dir, 'runtime')
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(os.path.join(self.dir, 'home'))
        self.socket = os.path.join(self.runtime, 'speechd.sock')
        env = dict(os.environ)
        for name in ('PULSE_SERVER', 'DBUS_SESSION_BUS_ADDRESS', 'DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM'):
            env.pop(name, None)
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=os.path.join(self.dir, 'home'),
                   SPEECHD_ADDRESS='unix_socket:' + self.socket,
                   XDG_CONFIG_HOME=os.path.join(self.dir, 'config'),
                   XDG_DATA_HOME=os.path.join(self.dir, 'data'))
        self.env = env
        self.procs = []

    def _spawn(self, args, log):
        out = open(os.path.join(self.dir, log), 'ab')
        proc = subprocess.Popen(args, env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def _log(self, name):
        try:
            with open(os.path.join(self.dir, name), errors='replace') as f:
                return f.read().strip()[-400:]
        except OSError:
            return ''

    def start(self):
        for program in ('pulseaudio', 'speech-dispatcher', 'parec', 'spd-say', 'espeak-ng'):
            if not shutil.which(program):
                raise Skip('%s is not installed (scripts/install-deps installs it)' % program)
        pulse = self._spawn(['pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=true',
                             '--use-pid-file=false', '-L', 'module-null-sink',
                             '-L', 'module-native-protocol-unix auth-anonymous=1'], 'pulseaudio.out')
        native = os.path.join(self.runtime, 'pulse', 'native')
        if not wait_until(lambda: os.path.exists(native) or pulse.poll() is not None, START_BOUND) \
                or pulse.poll() is not None:
            raise Skip('pulseaudio did not start: ' + self._log('pulseaudio.out'))

        config = os.path.join(self.dir, 'speechd')
        if not os.path.isdir('/etc/speech-dispatcher'):
            raise Skip('no speech-dispatcher configuration in /etc/speech-dispatcher')
        shutil.copytree('/etc/speech-dispatcher', config, symlinks=False)
        with open(os.path.join(config, 'speechd.conf'), 'a') as f:
            # Level 4 logs each text handed to the module and each end, with microseconds.
            f.write('\nAudioOutputMethod "pulse"\nDefaultModule espeak-ng\nLogLevel 4\n')
        os.makedirs(os.path.join(self.dir, 'log'))
        server = self._spawn(['speech-dispatcher', '-s', '-t', '0', '-c', 'unix_socket', '-S', self.socket,
                              '-C', config, '-L', os.path.join(self.dir, 'log')], 'speechd.out')
        if not wait_until(lambda: os.path.exists(self.socket) or server.poll() is not None, START_BOUND) \
                or server.poll() is not None:
            raise Skip('speech-dispatcher did not start: ' + self._log('speechd.out'))

    def recorder(self):
        return Recorder(self.env)

    def spd_say(self, text, rate, pitch=0, volume=100):
        """Starts spd-say with the program's module, language and levels; returns at once."""
        return subprocess.Popen(['spd-say', '-o', 'espeak-ng', '-l', 'ja', '-r', str(rate), '-p', str(pitch),
                                 '-i', str(volume), '--', text], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self, keep=False):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if not keep:
            shutil.rmtree(self.dir, ignore_errors=True)

    def server_log(self):
        """(time.monotonic() time, message) of each line of speech-dispatcher's log so far."""
        # The log stamps wall-clock time; both clocks are read together to move it over.
        offset = time.time() - time.monotonic()
        out = []
        stamp = re.compile(r'^\[(\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}) : (\d+)\] speechd: +(.*)$')
        try:
            with open(os.path.join(self.dir, 'log', 'speech-dispatcher.log'), errors='replace') as f:
                for line in f:
                    m = stamp.match(line.rstrip('\n'))
                    if m:
                        wall = time.mktime(time.strptime(m.group(1), '%a %b %d %H:%M:%S %Y')) + int(m.group(2)) / 1e6
                        out.append((wall - offset, m.group(3).strip()))
        except OSError:
            pass
        return out
