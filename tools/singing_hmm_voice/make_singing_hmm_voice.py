#!/usr/bin/env python3
"""Turns an English speech HMM voice (HTS voice file, speech full-context labels) into a singing HMM voice.

    make_singing_hmm_voice.py SPEECH.htsvoice COPYRIGHT OUT_DIR
        writes OUT_DIR/us_slt_singing.htsvoice and OUT_DIR/COPYRIGHT (the source's notice, marked as converted)
    make_singing_hmm_voice.py record VOICE_DIR VERSION VOICE_ROOT ENTRY
        lays the voice of VOICE_DIR (its voice file and notice) out as the application installs voices,
        VOICE_ROOT/us_slt_singing/VERSION/, and writes its catalogue entry (name, version, language, MD5) to ENTRY
        as a list of one entry, for the catalogue of VOICE_ROOT

Every question is rewritten for the singing label; the spectrum stream is renamed "MGC", a constant "BAP"
stream is added and the voiced LF0 means are made relative to the note, so that the note's pitch is added at
synthesis: the held states of a phoneme sing the note, only its first and last states glide.
"""

import hashlib
import json
import shutil
import sys
from pathlib import Path

import numpy as np

# The speech label of the source voice (its "/H:" part uses "@").
SPEECH_FORMAT = ("*^*-*+*=*@*_*/A:*_*_*/B:*-*-*@*-*&*-*#*-*$*-*!*-*;*-*|*/C:*+*+*/D:*_*/E:*+*@*+*&*+*#*+*"
                 "/F:*_*/G:*_*/H:*=*@*=*|*/I:*=*/J:*+*-*")
# The engine's singing label.
SINGING_FORMAT = ("*@*^*-*+*=*_*%*^*_*~*-*!*[*$*]*/A:*-*-*@*~*/B:*_*_*@*|*/C:*+*+*@*&*/D:*!*#*$*%*|*&*;*-*"
                  "/E:*]*^*=*~*!*@*#*+*]*$*|*[*&*]*=*^*~*#*_*;*$*&*%*[*|*]*-*^*+*~*=*@*$*!*%*#*|*|*-*&*&*+*"
                  "[*;*]*;*~*~*^*^*@*[*#*=*!*~*+*!*^*/F:*#*#*-*$*$*+*%*;*/G:*_*/H:*_*/I:*_*/J:*~*@*")

# Every speech field by number: (name, singing field it moves to, or None with the fixed answer it is given).
# The singing label has no stress, accent, word, phrase or ToBI fields: those questions are answered as for a
# stressed, unaccented syllable at position 1 of everything, with content words and no tones.
PHONE_FIELDS = {0: 1, 1: 2, 2: 3, 3: 4, 4: 5}  # two before, previous, current, next, two after
FIELD_MAP = {
    **{speech: ("phone", singing) for speech, singing in PHONE_FIELDS.items()},
    5: ("phoneme position in syllable, forward", 11),
    6: ("phoneme position in syllable, backward", 12),
    9: ("phonemes in previous syllable", 16),
    12: ("phonemes in current syllable", 21),
    28: ("phonemes in next syllable", 26),
}
FIXED_ANSWERS = {7: "1", 10: "1", 26: "1",    # stress of the previous, current and next syllable
                 8: "0", 11: "0", 27: "0",    # accent
                 24: "0", 47: "NONE",         # ToBI tones
                 29: "content", 31: "content", 39: "content"}  # part of speech of the words
FIXED_DEFAULT = "1"

SILENCES = ("pau",)
SINGING_SILENCE = "sil"
NEVER_FIELD, NEVER_TEXT = 15, "0"  # the singing label's unused field is always "xx"

# Speech glides over several semitones within a syllable; a sung note holds its pitch. What is left of the speech
# melody at a phoneme's edges is damped, then bounded to a quarter tone; a held state may spread 10 cents around
# the note (natural log of F0).
LF0_CONTOUR_SCALE = 0.25
EDGE_LF0_LIMIT = float(np.log(2.0) / 24.0)
HELD_LF0_VARIANCE = float(np.log(2.0) / 120.0) ** 2
BAP_BANDS = 11  # the mixed excitation reads 11 band strengths, then 11 band delays
BAP_MEANS = [1.0] * BAP_BANDS + [0.0] * BAP_BANDS  # fully periodic in every band, no delay


def delimiters(format_text):
    """The delimiter list of a label format: the texts between its fields."""
    pieces = format_text.split("*")
    return pieces


def analyze(pattern, delims):
    """Splits a wildcard pattern into {field: text} the way the engine's label analyser does; None if it fails.
    A "*" stands for one field or a run of fields; the first reading that fits the rest wins."""
    found = {}
    inner = delims[1:-1]

    def match(text, offset, first):
        rest = inner[first:]
        if text == "*":
            return True
        if not rest:
            found[offset] = text
            return True
        if text.startswith("*"):
            after = text[1:]
            for k, delimiter in enumerate(rest):
                if after.startswith(delimiter) and len(after) > len(delimiter):
                    saved = dict(found)
                    if match(after[len(delimiter):], offset + k + 1, first + k + 1):
                        return True
                    found.clear()
                    found.update(saved)
            return False
        position = text.find(rest[0], 1)
        if position == -1 or position + len(rest[0]) >= len(text):
            return False
        if not match(text[position + len(rest[0]):], offset + 1, first + 1):
            return False
        found[offset] = text[:position]
        return True

    prefix, suffix = delims[0], delims[-1]
    body = pattern
    if prefix and not body.startswith("*"):
        if not body.startswith(prefix):
            return None
        body = body[len(prefix):]
    if suffix and not body.endswith("*"):
        if not body.endswith(suffix):
            return None
        body = body[:-len(suffix)]
    return found if body and match(body, 0, 0) else None


def wildcard_equal(constraint, text):
    return len(constraint) == len(text) and all(c in ("?", t) for c, t in zip(constraint, text))


def singing_pattern(fields, delims):
    """A full singing label pattern with "*" in every field but the given ones."""
    parts = [delims[0]]
    for index in range(len(delims) - 1):
        parts.append(fields.get(index, "*"))
        parts.append(delims[index + 1])
    return "".join(parts)


def convert_pattern(pattern, speech, singing):
    """The singing patterns for one speech pattern, and whether it asked only mapped fields."""
    fields = analyze(pattern, speech)
    if fields is None:
        raise ValueError(f"speech pattern does not parse: {pattern}")
    mapped, only_mapped = {}, True
    for field, text in fields.items():
        if field in FIELD_MAP:
            target = FIELD_MAP[field][1]
            mapped[target] = "xx" if text == "x" and field in PHONE_FIELDS else text
        else:
            only_mapped = False
            if not wildcard_equal(text, FIXED_ANSWERS.get(field, FIXED_DEFAULT)):
                return [], only_mapped
    patterns = [singing_pattern(mapped, singing) if mapped else "*"]
    for field, text in mapped.items():
        if field in PHONE_FIELDS.values() and text in SILENCES:
            patterns.append(singing_pattern({**mapped, field: SINGING_SILENCE}, singing))
    return patterns, only_mapped


def convert_question_line(line, speech, singing):
    """A rewritten "QS name {patterns}" line, and whether every pattern asked only mapped fields."""
    open_brace, close_brace = line.index("{"), line.rindex("}")
    patterns, only_mapped = [], True
    for item in line[open_brace + 1:close_brace].split(","):
        item = item.strip().strip('"')
        if not item:
            continue
        converted, mapped = convert_pattern(item, speech, singing)
        only_mapped &= mapped
        patterns.extend(p for p in converted if p not in patterns)
    if not patterns:
        patterns = [singing_pattern({NEVER_FIELD: NEVER_TEXT}, singing)]
    body = ",".join(f'"{p}"' for p in patterns)
    return f"{line[:open_brace].rstrip()} {{ {body} }}", only_mapped


def convert_trees(text, speech, singing):
    """The tree text with its questions rewritten, and (nodes, nodes asking only mapped fields)."""
    lines, mapped_questions = [], set()
    for line in text.split("\n"):
        if line.startswith("QS"):
            line, only_mapped = convert_question_line(line, speech, singing)
            if only_mapped:
                mapped_questions.add(line.split()[1].strip('"'))
        lines.append(line)
    nodes = mapped = 0
    inside = False
    for line in lines:
        stripped = line.strip()
        if stripped == "{":
            inside = True
        elif stripped == "}":
            inside = False
        elif inside and stripped:
            nodes += 1
            mapped += stripped.split()[1].strip('"') in mapped_questions
    return "\n".join(lines), nodes, mapped


class Voice:
    """An HTS voice file: its head sections as ordered (key, value) lines and its data regions by key."""

    def __init__(self, data):
        end = data.index(b"[DATA]\n") + len(b"[DATA]\n")
        self.sections = {}
        section = None
        for line in data[:end].decode("ascii").split("\n"):
            if line.startswith("["):
                section = line
                self.sections[section] = []
            elif line:
                key, _, value = line.partition(":")
                self.sections[section].append((key, value))
        body = data[end:]
        self.regions = {}
        for key, value in self.sections.pop("[POSITION]"):
            self.regions[key] = []
            for piece in value.split(","):
                begin, last = (int(v) for v in piece.split("-"))
                self.regions[key].append(body[begin:last + 1])

    def global_value(self, key):
        return dict(self.sections["[GLOBAL]"])[key]

    def write(self):
        head = ["[GLOBAL]"] + [f"{k}:{v}" for k, v in self.sections["[GLOBAL]"]]
        head += ["[STREAM]"] + [f"{k}:{v}" for k, v in self.sections["[STREAM]"]]
        head.append("[POSITION]")
        data, offset = [], 0
        for key, regions in self.regions.items():
            ranges = []
            for region in regions:
                ranges.append(f"{offset}-{offset + len(region) - 1}")
                data.append(region)
                offset += len(region)
            head.append(f"{key}:{','.join(ranges)}")
        head.append("[DATA]")
        return ("\n".join(head) + "\n").encode("ascii") + b"".join(data)


def rename_stream(key, old, new):
    return key.replace(f"[{old}]", f"[{new}]")


def pdf_rows(region, trees, size, stream):
    """The PDFs of a stream region, tree by tree: (counts, read-only array of rows of `size` floats)."""
    counts = np.frombuffer(region, dtype="<u4", count=trees)
    values = np.frombuffer(region, dtype="<f4", offset=4 * trees)
    if values.size != int(counts.sum()) * size:
        raise ValueError(f"{stream} PDF region does not hold its counted PDFs")
    return counts, values.reshape(-1, size)


def sung_lf0(region, trees, windows):
    """The LF0 PDFs made relative to the note, so that the note's log pitch is added at synthesis; returns
    (region, the average static mean they are made relative to).

    The held states of a phoneme (all but its first and last) get means of 0 (static and dynamic) and a static
    variance of at most HELD_LF0_VARIANCE: a note's held part sings the written pitch, whatever speech melody
    the tree's leaf was trained on, and the glide to a neighbouring note (up to an octave away) is left to the
    edge states, whose speech variances are wider. The edge states keep the speech contour relative to the
    average, damped by LF0_CONTOUR_SCALE and each mean bounded by EDGE_LF0_LIMIT, so that phonemes still glide
    into and out of their note. The voiced weights stay, and with them the voicing."""
    counts, rows = pdf_rows(region, trees, 2 * windows + 1, "LF0")
    pdfs = rows.copy()
    average = float(pdfs[:, 0].mean())
    pdfs[:, 0] -= average
    first = [0] + [int(c) for c in np.cumsum(counts)]
    means = pdfs[:, :windows]
    for state in range(trees):
        rows_of_state = slice(first[state], first[state + 1])
        if state in (0, trees - 1):
            means[rows_of_state] = np.clip(means[rows_of_state] * LF0_CONTOUR_SCALE, -EDGE_LF0_LIMIT, EDGE_LF0_LIMIT)
        else:
            means[rows_of_state] = 0.0
            pdfs[rows_of_state, windows] = np.minimum(pdfs[rows_of_state, windows], HELD_LF0_VARIANCE)
    return region[:4 * trees] + pdfs.astype("<f4").tobytes(), average


def constant_stream(states, means):
    """One PDF per state, static only and of unit variance, and trees that are a single leaf each."""
    counts = np.ones(states, dtype="<u4").tobytes()
    pdf = np.concatenate([means, np.ones(len(means))])
    pdfs = np.tile(pdf, states).astype("<f4").tobytes()
    trees = "".join(f'{{*}}[{state + 2}]\n"bap_s{state + 2}_1"\n' for state in range(states))
    return counts + pdfs, trees.encode("ascii")


def convert(source):
    voice = Voice(source)
    speech, singing = delimiters(SPEECH_FORMAT), delimiters(SINGING_FORMAT)
    if voice.global_value("STREAM_TYPE") != "MCP,LF0":
        raise ValueError("the voice's streams are not MCP,LF0")
    states = int(voice.global_value("NUM_STATES"))
    lf0_windows = int(dict(voice.sections["[STREAM]"])["NUM_WINDOWS[LF0]"])

    replaced = {"NUM_STREAMS": "3", "STREAM_TYPE": "MGC,LF0,BAP", "FULLCONTEXT_FORMAT": "HTS_SVSS",
                "COMMENT": "singing voice converted from Debian's festvox-us-slt-hts"}
    kept = []
    for key, value in voice.sections["[GLOBAL]"]:
        if key == "GV_OFF_CONTEXT":
            patterns = []
            for item in value.split(","):
                patterns += convert_pattern(item.strip('"'), speech, singing)[0]
            value = ",".join(f'"{p}"' for p in patterns)
        kept.append((key, replaced.get(key, value)))
    voice.sections["[GLOBAL]"] = kept
    streams = [(rename_stream(k, "MCP", "MGC"), v) for k, v in voice.sections["[STREAM]"]]
    streams += [("VECTOR_LENGTH[BAP]", str(len(BAP_MEANS))), ("IS_MSD[BAP]", "0"), ("NUM_WINDOWS[BAP]", "1"),
                ("USE_GV[BAP]", "0"), ("OPTION[BAP]", "")]
    voice.sections["[STREAM]"] = streams

    regions = {}
    for key, pieces in voice.regions.items():
        if "TREE" in key:
            text, nodes, mapped = convert_trees(b"".join(pieces).decode("ascii"), speech, singing)
            print(f"{key}: {mapped} of {nodes} tree nodes ask only mapped fields")
            pieces = [text.encode("ascii")]
        regions[rename_stream(key, "MCP", "MGC")] = pieces
    lf0, average = sung_lf0(regions["STREAM_PDF[LF0]"][0], states, lf0_windows)
    regions["STREAM_PDF[LF0]"] = [lf0]
    print(f"LF0 means made relative to their average {average:.4f}")
    bap_pdfs, bap_trees = constant_stream(states, BAP_MEANS)
    regions["STREAM_WIN[BAP]"] = [b"1 1.0\n"]
    regions["STREAM_PDF[BAP]"] = [bap_pdfs]
    regions["STREAM_TREE[BAP]"] = [bap_trees]
    voice.regions = regions
    return voice.write()


VOICE_FILE = "us_slt_singing.htsvoice"
SPEAKER_NAME = "SLT singing (HMM)"


def catalogue_entry(voice_file, version, speaker):
    """The catalogue entry of one installed singing voice file of the en_US language."""
    return {"voices": {
        "speaker": {"name": speaker},
        "language": {"name": "en_US"},
        "type": {"id": 1},
        "voicefiles": [{"name": voice_file.name, "version": version,
                        "hash": hashlib.md5(voice_file.read_bytes()).hexdigest()}],
    }}


def write_record(voice_dir, version, voice_root, entry):
    folder = voice_root / Path(VOICE_FILE).stem / version
    folder.mkdir(parents=True, exist_ok=True)
    for name in (VOICE_FILE, "COPYRIGHT"):
        shutil.copyfile(voice_dir / name, folder / name)
    entry.write_text(json.dumps([catalogue_entry(folder / VOICE_FILE, version, SPEAKER_NAME)], indent=2) + "\n")


def main(argv):
    if len(argv) == 6 and argv[1] == "record":
        write_record(Path(argv[2]), argv[3], Path(argv[4]), Path(argv[5]))
        return
    if len(argv) != 4:
        sys.exit(__doc__)
    source, notice, out_dir = Path(argv[1]), Path(argv[2]), Path(argv[3])
    out_dir.mkdir(parents=True, exist_ok=True)
    result = convert(source.read_bytes())
    (out_dir / "us_slt_singing.htsvoice.part").write_bytes(result)
    (out_dir / "us_slt_singing.htsvoice.part").replace(out_dir / "us_slt_singing.htsvoice")
    (out_dir / "COPYRIGHT").write_text(
        "us_slt_singing.htsvoice was converted by tools/singing_hmm_voice from cmu_us_slt_arctic_hts.htsvoice\n"
        "of Debian's festvox-us-slt-hts: its questions were rewritten for singing labels, its spectrum stream\n"
        "renamed, a constant aperiodicity stream added and its LF0 means made relative to the note: held at it,\n"
        "with a small bounded glide left at each phoneme's edges.\n"
        "The notice of the original follows.\n\n" + notice.read_text())


if __name__ == "__main__":
    main(sys.argv)
