#!/usr/bin/env python3
"""Compiles the singing HMM voice into the networks of a neural voice; nothing is trained.

    make_singing_neural_voice.py networks SINGING.htsvoice WORK_DIR
        writes WORK_DIR/questions.txt, ffnn.onnx, cnn1.onnx, cnn2.onnx and voice.conf, the description that
        tools/make_test_voice turns into the voice file (with the HMM voice as its duration set)
    make_singing_neural_voice.py record VOICE_FILE VERSION CATALOGUE HMM_COPYRIGHT [ENTRIES...]
        writes the catalogue of the voice folder: the entry of the installed voice file (name, version, language,
        MD5), then the entries of the ENTRIES files (lists of entries of the other voices laid out there); and
        the notice beside the voice file, marked as converted
    make_singing_neural_voice.py install VOICE_ROOT
        copies the voices that VOICE_ROOT/catalogue.json lists, with their notices, into the user's singing-voice
        folder ($XDG_DATA_HOME, else ~/.local/share, then Duskwell/Arvelle/voices/Singer), where the application
        looks for them, and adds their entries to the catalogue there in place of older entries of the same
        speakers; a catalogue there that is not a list of entries stops it before anything is written

The networks, with static shapes:
- FFNN (per HMM state): the state's one-hot index and the answers of every question the MGC and LF0 trees ask
  go through a path matrix: a leaf's unit sums +1 for each "yes" and -1 (bias +1) for each "no" on its path and
  +1 for its state, so only the reached leaf reaches its path length + 1; a ReLU past that length leaves a
  one-hot leaf vector, and a matrix of leaf means gives the HMM state means exactly.
- CNN1 (per frame): the score's log F0 passes through to LF0, the LF0 leaf's voiced weight becomes the voicing
  flag, the MGC leaf's first mean becomes C0.
- CNN2 (per frame): the other MGC means smoothed over time with a fixed kernel, then a constant BAP.
"""

import json
import os
import shutil
import sys
import tempfile
from pathlib import Path

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

sys.dont_write_bytecode = True  # no compiled cache of the HMM tool in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "singing_hmm_voice"))
from make_singing_hmm_voice import Voice, catalogue_entry, pdf_rows  # noqa: E402  (the HMM tool's reader)

FFNN_SEGMENT = 32
CNN_SEGMENT = 600           # frames per CNN run; the engine crossfades the last 200 of each
SMOOTHING_KERNEL = (1.0, 2.0, 3.0, 2.0, 1.0)
BAP_BANDS = 11              # 11 band strengths of 1 and 11 band delays of 0: periodic excitation
MGC_LENGTH = 45
# The source voice has no vibrato model: CNN1 gives every frame a vibrato of no depth (cents) at a usual rate
# (Hz), so the vibrato curves exist for the user to draw on while the unedited voice sings as before.
VIBRATO = (0.0, 5.5)
STATE_QUESTION = "Idx_C-State_in_Phone({}) MIN=0 MAX=1"
VOICE_NAME = "us_slt_singing_neural"
SPEAKER_NAME = "SLT singing (converted)"
OPSET = 13


def parse_trees(text):
    """{state: [(question or None, no child, yes child)...]} and {question: pattern text}; a tree of one leaf
    is a list holding only its leaf name."""
    questions, trees, state, nodes = {}, {}, None, None
    for line in text.split("\n"):
        stripped = line.strip()
        if line.startswith("QS"):
            name = line.split()[1].strip('"')
            questions[name] = line[line.index("{") + 1:line.rindex("}")].strip()
        elif stripped.startswith("{*}["):
            state, nodes = int(stripped[4:stripped.index("]")]), []
            trees[state] = nodes
        elif stripped in ("{", "}") or not stripped or nodes is None:
            continue
        elif stripped.startswith('"'):
            nodes.append(stripped.strip('"'))
        else:
            index, question, no, yes = stripped.split()
            nodes.append((int(index), question.strip('"'), no, yes))
    return questions, trees


def leaves_of(nodes):
    """Every leaf of one tree with its path: [(leaf name, [(question, answer)])]."""
    if len(nodes) == 1 and isinstance(nodes[0], str):
        return [(nodes[0], [])]
    by_index = {node[0]: node for node in nodes}
    found = []

    def walk(index, path):
        _, question, no, yes = by_index[index]
        for child, answer in ((no, False), (yes, True)):
            step = path + [(question, answer)]
            if child.startswith('"'):
                found.append((child.strip('"'), step))
            else:
                walk(int(child), step)

    walk(0, [])
    return found


def stream_leaves(voice, stream, states):
    """[(state, path, mean columns)] of a stream: static means, and for an MSD stream the voiced weight."""
    stream_options = dict(voice.sections["[STREAM]"])
    length = int(stream_options[f"VECTOR_LENGTH[{stream}]"])
    windows = int(stream_options[f"NUM_WINDOWS[{stream}]"])
    msd = stream_options[f"IS_MSD[{stream}]"] == "1"
    size = 2 * length * windows + (1 if msd else 0)
    counts, rows = pdf_rows(b"".join(voice.regions[f"STREAM_PDF[{stream}]"]), states, size, stream)
    first = [0] + [int(c) for c in np.cumsum(counts)[:-1]]
    questions, trees = parse_trees(b"".join(voice.regions[f"STREAM_TREE[{stream}]"]).decode("ascii"))
    leaves = []
    for state in range(2, states + 2):
        for name, path in leaves_of(trees[state]):
            row = rows[first[state - 2] + int(name.rsplit("_", 1)[1]) - 1]
            means = list(row[:length]) + ([row[-1]] if msd else [])
            leaves.append((state, path, means))
    return questions, leaves


def onnx_model(nodes, initializers, inputs, outputs):
    graph = helper.make_graph(nodes, "compiled", inputs, outputs,
                              [numpy_helper.from_array(np.asarray(v, dtype=np.float32), k)
                               for k, v in initializers.items()])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="arvelle-singing-neural-voice")
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model.SerializeToString()


def tensor(name, rows, columns):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, [rows, columns])


def ffnn(question_names, states, leaves, outputs):
    """The path-matrix network over [state one-hot, question answers]."""
    index = {name: states + i for i, name in enumerate(question_names)}
    path = np.zeros((states + len(question_names), len(leaves)), dtype=np.float64)
    bias = np.zeros(len(leaves))
    means = np.zeros((len(leaves), outputs))
    for column, (state, steps, first, values) in enumerate(leaves):
        path[state - 2, column] = 1.0
        for question, answer in steps:
            path[index[question], column] += 1.0 if answer else -1.0
            bias[column] += 0.0 if answer else 1.0
        bias[column] -= len(steps)  # the reached leaf sums len + 1: one after the ReLU
        means[column, first:first + len(values)] = values
    nodes = [helper.make_node("MatMul", ["x", "path"], ["sums"]),
             helper.make_node("Add", ["sums", "bias"], ["shifted"]),
             helper.make_node("Relu", ["shifted"], ["leaf"]),
             helper.make_node("MatMul", ["leaf", "means"], ["y"])]
    return onnx_model(nodes, {"path": path, "bias": bias, "means": means},
                      [tensor("x", FFNN_SEGMENT, path.shape[0])], [tensor("y", FFNN_SEGMENT, outputs)])


def selection(inputs, picks):
    """A matrix that copies input column picks[j] to output column j."""
    matrix = np.zeros((inputs, len(picks)))
    for j, i in enumerate(picks):
        matrix[i, j] = 1.0
    return matrix


def cnn1(inputs, picks):
    """Copies the picked input columns, then appends the constant vibrato columns."""
    outputs = len(picks) + len(VIBRATO)
    place = np.zeros((len(picks), outputs))
    place[:, :len(picks)] = np.eye(len(picks))
    vibrato = np.zeros(outputs)
    vibrato[len(picks):] = VIBRATO
    nodes = [helper.make_node("MatMul", ["x", "pick"], ["picked"]),
             helper.make_node("MatMul", ["picked", "place"], ["placed"]),
             helper.make_node("Add", ["placed", "vibrato"], ["y"])]
    return onnx_model(nodes, {"pick": selection(inputs, picks), "place": place, "vibrato": vibrato},
                      [tensor("x", CNN_SEGMENT, inputs)], [tensor("y", CNN_SEGMENT, outputs)])


def smoothing_matrix(frames):
    """Row t averages the frames around t by the kernel, renormalised where it passes the segment's edges."""
    half = len(SMOOTHING_KERNEL) // 2
    matrix = np.zeros((frames, frames))
    for t in range(frames):
        for k, weight in enumerate(SMOOTHING_KERNEL):
            if 0 <= t + k - half < frames:
                matrix[t, t + k - half] = weight
        matrix[t] /= matrix[t].sum()
    return matrix


def cnn2(inputs, mgc_picks):
    outputs = len(mgc_picks) + 2 * BAP_BANDS
    place = np.zeros((len(mgc_picks), outputs))
    place[:, :len(mgc_picks)] = np.eye(len(mgc_picks))
    bap = np.zeros(outputs)
    bap[len(mgc_picks):len(mgc_picks) + BAP_BANDS] = 1.0
    nodes = [helper.make_node("MatMul", ["x", "pick"], ["mgc"]),
             helper.make_node("MatMul", ["kernel", "mgc"], ["smooth"]),
             helper.make_node("MatMul", ["smooth", "place"], ["placed"]),
             helper.make_node("Add", ["placed", "bap"], ["y"])]
    return onnx_model(nodes, {"pick": selection(inputs, mgc_picks), "kernel": smoothing_matrix(CNN_SEGMENT),
                              "place": place, "bap": bap},
                      [tensor("x", CNN_SEGMENT, inputs)], [tensor("y", CNN_SEGMENT, outputs)])


def write_networks(hmm_voice, work):
    voice = Voice(hmm_voice.read_bytes())
    states = int(voice.global_value("NUM_STATES"))
    mgc_questions, mgc_leaves = stream_leaves(voice, "MGC", states)
    lf0_questions, lf0_leaves = stream_leaves(voice, "LF0", states)
    # FFNN outputs: MGC static means (45), the LF0 static mean and the LF0 voiced weight.
    leaves = [(s, p, 0, m) for s, p, m in mgc_leaves] + [(s, p, MGC_LENGTH, m) for s, p, m in lf0_leaves]
    ffnn_outputs = MGC_LENGTH + 2
    used = sorted({q for _, steps, _, _ in leaves for q, _ in steps})
    patterns = {**mgc_questions, **lf0_questions}
    lines = [STATE_QUESTION.format(state) for state in range(2, states + 2)]
    for name in used:
        if "%d" in patterns[name] or "}" in patterns[name]:
            raise ValueError(f"question {name} cannot be written as a label-compiler question")
        lines.append(f"{name} {{{patterns[name]}}}")
    work.mkdir(parents=True, exist_ok=True)
    (work / "questions.txt").write_text("\n".join(lines) + "\n")
    (work / "ffnn.onnx").write_bytes(ffnn(used, states, leaves, ffnn_outputs))

    # Frame vector of CNN1: [score log F0, FFNN outputs]; CNN1 gives LF0, voicing flag, C0 and the vibrato's
    # depth and rate.
    cnn1_inputs = 1 + ffnn_outputs
    cnn1_outputs = 3 + len(VIBRATO)
    (work / "cnn1.onnx").write_bytes(cnn1(cnn1_inputs, [0, 1 + MGC_LENGTH + 1, 1]))
    # CNN2 reads CNN1's outputs, then a second frame vector laid out as CNN1's input.
    cnn2_inputs = cnn1_outputs + cnn1_inputs
    mgc_rest = [cnn1_outputs + 1 + c for c in range(1, MGC_LENGTH)]
    (work / "cnn2.onnx").write_bytes(cnn2(cnn2_inputs, mgc_rest))

    mgc_options = dict(o.split("=") for o in dict(voice.sections["[STREAM]"])["OPTION[MGC]"].split() if "=" in o)
    settings = {
        "MAJOR_VERSION": "1", "MINOR_VERSION": "0",
        "SAMPLING_FREQUENCY": voice.global_value("SAMPLING_FREQUENCY"),
        "FRAME_PERIOD": voice.global_value("FRAME_PERIOD"),
        "NUM_STATES": str(states),
        "ALPHA": mgc_options.get("ALPHA", "0.45"),
        "LF0_CONTEXT_DIMENSIONS": "1", "TIMBRE_CONTEXT_DIMENSIONS": "0", "EMOTION_CONTEXT_DIMENSIONS": "0",
        "SPEAKER_CONTEXT_DIMENSIONS": "0", "FRAME_CONTEXT_DIMENSIONS": "0",
        "STATE_CONTEXT_DIMENSIONS": str(states), "PHONEME_CONTEXT_DIMENSIONS": str(len(used)),
        "ACOUSTIC_FEATURES": "LF0,MGC0,VIB,MGC1,BAP",
        "ACOUSTIC_FEATURE_DIMENSIONS": f"2,1,{len(VIBRATO)},{MGC_LENGTH - 1},{2 * BAP_BANDS}",
        "MLSA_TIME_INTERPOLATION_TYPE": "0",
        # The HMM's pause model keeps the recordings' breath and room noise, loudest in its first states (C0
        # above the engine's default threshold of 3), where a song's leading rest would sound it: the gate
        # floors silences and the pause frames below C0 5; sung phonemes are never gated.
        "NOISE_GATE_TYPE": "c0_threshold", "NOISE_GATE_C0_THRESHOLD": "5.0",
        "FFNN_NUM_INPUT_DIMENSIONS": str(states + len(used)),
        "FFNN_NUM_OUTPUT_DIMENSIONS": str(ffnn_outputs), "FFNN_SEGMENT_LENGTH": str(FFNN_SEGMENT),
        "CNN1_NUM_INPUT_DIMENSIONS": str(cnn1_inputs), "CNN1_NUM_OUTPUT_DIMENSIONS": str(cnn1_outputs),
        "CNN1_SEGMENT_LENGTH": str(CNN_SEGMENT),
        "CNN2_NUM_INPUT_DIMENSIONS": str(cnn2_inputs),
        "CNN2_NUM_OUTPUT_DIMENSIONS": str(MGC_LENGTH - 1 + 2 * BAP_BANDS),
        "CNN2_SEGMENT_LENGTH": str(CNN_SEGMENT),
        "MAKE_QUESTION_SET": "questions.txt",
        "MAKE_FFNN_MODEL": "ffnn.onnx", "MAKE_CNN1_MODEL": "cnn1.onnx", "MAKE_CNN2_MODEL": "cnn2.onnx",
        "MAKE_DURATION_VOICE": str(hmm_voice.resolve()),
    }
    (work / "voice.conf").write_text("".join(f"{k} = {v}\n" for k, v in settings.items()))
    print(f"{len(leaves)} leaves over {len(used)} questions")


def write_record(voice_file, version, catalogue, hmm_notice, others):
    (voice_file.parent / "COPYRIGHT").write_text(
        f"{voice_file.name} was compiled by tools/singing_neural_voice from the networks it builds out of the\n"
        "trees and means of the singing HMM voice us_slt_singing.htsvoice, whose notice follows.\n\n"
        + hmm_notice.read_text())
    # This voice first: a new track starts with the first installed voice of the catalogue.
    entries = [catalogue_entry(voice_file, version, SPEAKER_NAME)]
    for other in others:
        entries += json.loads(other.read_text())
    catalogue.write_text(json.dumps(entries, indent=2) + "\n")


def user_voice_root(environ):
    """The application's singing-voice folder under the user's data folder."""
    data = environ.get("XDG_DATA_HOME", "")
    if not os.path.isabs(data):
        if not os.path.isabs(environ.get("HOME", "")):
            sys.exit("Neither XDG_DATA_HOME nor HOME names an absolute folder: no user data folder to install into")
        data = os.path.join(environ["HOME"], ".local", "share")
    return Path(data) / "Duskwell" / "Arvelle" / "voices" / "Singer"


def replace_file(target, write):
    """Writes a file through a temporary file beside it, so that a reader never sees it half written."""
    target.parent.mkdir(parents=True, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=target.parent, prefix=f".{target.name}.")
    try:
        with os.fdopen(handle, "wb") as out:
            write(out)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise


def speaker_of(entry):
    voices = entry.get("voices") if isinstance(entry, dict) else None
    speaker = voices.get("speaker") if isinstance(voices, dict) else None
    return speaker.get("name") if isinstance(speaker, dict) else None


def install(voice_root, target_root):
    entries = json.loads((voice_root / "catalogue.json").read_text())
    target_catalogue = target_root / "catalogue.json"
    installed = []
    if target_catalogue.exists():
        try:
            installed = json.loads(target_catalogue.read_text())
        except ValueError as error:
            sys.exit(f"{target_catalogue} is not JSON ({error}); it is left as it is and nothing is installed")
        if not isinstance(installed, list):
            sys.exit(f"{target_catalogue} is not a list of catalogue entries; it is left as it is and nothing is "
                     "installed")
    for entry in entries:
        for voice in entry["voices"]["voicefiles"]:
            folder = Path(Path(voice["name"]).stem) / voice["version"]
            for name in (voice["name"], "COPYRIGHT"):
                with open(voice_root / folder / name, "rb") as source:
                    replace_file(target_root / folder / name, lambda out: shutil.copyfileobj(source, out))
    speakers = {speaker_of(entry) for entry in entries}
    kept = [entry for entry in installed if speaker_of(entry) not in speakers]
    text = json.dumps(kept + entries, indent=2) + "\n"
    replace_file(target_catalogue, lambda out: out.write(text.encode()))
    print(f"Installed {', '.join(sorted(speakers))} into {target_root}")


def main(argv):
    if len(argv) == 4 and argv[1] == "networks":
        write_networks(Path(argv[2]), Path(argv[3]))
    elif len(argv) >= 6 and argv[1] == "record":
        write_record(Path(argv[2]), argv[3], Path(argv[4]), Path(argv[5]), [Path(a) for a in argv[6:]])
    elif len(argv) == 3 and argv[1] == "install":
        install(Path(argv[2]), user_voice_root(os.environ))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
