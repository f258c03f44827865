#!/usr/bin/env python3
"""Heard content words: of the content words (nouns, verbs, adjectives, adverbs, as MeCab finds
them, with at least one letter or digit) in the sample service's messages, how many espeak-ng's Japanese voice says as Japanese,
given the text as written (before) and as the kana reading hands it over (after).

A word counts as heard when `espeak-ng -v ja -q -x` gives phonemes for it and none of them is a
spelled-out character: "Chinese letter" (a kanji), "Japanese letter", or "letter f f 2 1" (a
code). The words and their readings come from talvoro-kana, the reading stage itself.

Usage: bench/heard_words.py [--tool PATH] [--goal PERCENT]
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "sample-bbs"))

import texts  # noqa: E402
import threads  # noqa: E402

CONTENT = {"名詞", "動詞", "形容詞", "副詞"}
SPELLED = ("tS'aIni:z", "dZ'ap@ni:z", "l'et@_|")


def message_lines():
    """Every line of the sample messages: the generated ones' sentences and the fixed threads'
    lines, without the ASCII art (the program does not read it as words)."""
    art = set(threads.CAT_AA) | set(threads.SIGN_AA)
    lines = [s for pool in texts.SENTENCES.values() for s in pool]
    for thread in threads.ALL:
        for message in thread.get("messages", []) or []:
            if isinstance(message, dict):
                lines += [l for l in message.get("lines", []) if isinstance(l, str) and l not in art]
    return [l for l in lines if l.strip()]


def find_tool():
    for build in ("build-bench", "build"):
        path = os.path.join(ROOT, build, "tools", "kana", "talvoro-kana")
        if os.access(path, os.X_OK):
            return path
    return None


def content_words(tool, lines):
    """(word as written, its reading) for each content word of the lines."""
    run = subprocess.run([tool, "--words"], input="\n".join(lines) + "\n", capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        sys.exit("talvoro-kana failed (exit %d): %s" % (run.returncode, run.stderr.strip()))
    words = []
    for row in run.stdout.splitlines():
        fields = row.split("\t")
        # MeCab calls a run of unknown symbols a noun; a word has a letter or digit.
        if len(fields) == 3 and fields[0] in CONTENT and any(c.isalnum() for c in fields[1]):
            words.append((fields[1], fields[2]))
    return words


def heard(text):
    out = subprocess.run(["espeak-ng", "-v", "ja", "-q", "-x", text], capture_output=True, text=True,
                         check=False).stdout
    return bool(out.strip()) and not any(mark in out for mark in SPELLED)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", help="talvoro-kana (default: build-bench/ or build/tools/kana/)")
    parser.add_argument("--goal", type=float, default=95.0, help="percentage heard after the stage")
    args = parser.parse_args()
    tool = args.tool or find_tool()
    if not tool:
        sys.exit("no talvoro-kana: build the target talvoro-kana first")

    words = content_words(tool, message_lines())
    if not words:
        sys.exit("no content words found")
    unique = sorted({w for pair in words for w in pair})
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        verdict = dict(zip(unique, pool.map(heard, unique)))
    before = sum(verdict[written] for written, _ in words)
    after = sum(verdict[reading] for _, reading in words)
    total = len(words)
    print("heard content words before the kana reading: %d / %d = %.1f %%" % (before, total, 100.0 * before / total))
    print("heard content words after the kana reading: %d / %d = %.1f %% (goal >= %.0f %%)"
          % (after, total, 100.0 * after / total, args.goal))
    missed = sorted({reading for _, reading in words if not verdict[reading]})
    if missed:
        print("not heard after: " + " ".join(missed[:40]) + (" ..." if len(missed) > 40 else ""))
    return 0 if 100.0 * after / total >= args.goal else 1


if __name__ == "__main__":
    sys.exit(main())
