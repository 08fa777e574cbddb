#!/usr/bin/env python3
"""The overview sheet judged from outside the program.

  overview_check.py map OUT.bvmidi          writes a 60-entry map (buttons, faders,
                                            encoders) in shuffled order
  overview_check.py pdf MAP SHEET.pdf PAGES the PDF's text holds every entry's
                                            row in sorted order, the headings on
                                            every page and "n / PAGES", and no
                                            text smaller than 10 pt
  overview_check.py csv MAP SHEET.csv       the CSV parses into exactly MAP's entries

The expected rows are worked out here from the map file itself, not by the
program's code: sorted by channel and number per kind, note names as
"octave/pitch" for buttons learned from notes.
"""
import csv
import random
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

PITCHES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
MODES = {0: "press/release", 1: "note value", 2: "change note", 3: "change mode", 4: "fader value",
         5: "encoder value"}


def note_name(n):
    return f"{n // 12 - 1}/{PITCHES[n % 12]}"


def write_map(path):
    rng = random.Random(20)
    buttons, faders, encoders = [], [], []
    keys = set()
    # 30 buttons over three channels and three modes, 20 faders, 10 encoders.
    while len(buttons) < 30:
        channel, note, mode = rng.randrange(3), rng.randrange(24, 100), rng.choice([0, 1, 2])
        if (channel, note) in keys:
            continue
        keys.add((channel, note))
        action = rng.choice(["BUTTON_GO {}", "BUTTON_FLASH {}", "BUTTON_DBO", "BUTTON_PAUSE {}"]).format(len(buttons))
        if len(buttons) == 3:
            action = 'BUTTON_GO 3, "main" – Bühne'  # a comma, quotes and UTF-8 for the CSV
        attrs = {"action": action, "note": str(note), "octave": str(channel), "on_release": "True"}
        if mode == 1:
            attrs["mode_value"] = "True"
        if mode == 2:
            attrs["change_note"] = "True"
        buttons.append(attrs)
    while len(faders) < 20:
        channel, note = rng.randrange(4, 7), rng.randrange(0, 120)
        if (channel, note) in keys:
            continue
        keys.add((channel, note))
        attrs = {"note": str(note), "octave": str(channel)}
        if len(faders) % 5 == 0:
            attrs["master"] = "True"
        else:
            attrs["playback_number"] = str(len(faders))
        faders.append(attrs)
    while len(encoders) < 10:
        channel, note = rng.randrange(8, 10), rng.randrange(0, 120)
        if (channel, note) in keys:
            continue
        keys.add((channel, note))
        encoder = {"action": f"ENCODER_WHEEL {len(encoders)}", "note": str(note), "octave": str(channel)}
        if len(encoders) % 2 == 0:
            encoder["up_only"] = "True"
        encoders.append(encoder)
    root = ET.Element("MIDIMAP")
    for block, name, items in (("BUTTONS", "BUTTON", buttons), ("FADERS", "FADER", faders),
                               ("ENCODERS", "ENCODER", encoders)):
        element = ET.SubElement(root, block)
        for attrs in items:
            ET.SubElement(element, name, attrs)
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)


def truth(attrs, name):
    return attrs.get(name, "").lower() == "true"


def read_map(path):
    """Rows per kind, each (channel, number, note name, kind, mode, action, playback, direction)."""
    tables = {"BUTTON": [], "FADER": [], "ENCODER": []}
    root = ET.parse(path).getroot()
    for element in root.iter():
        a = element.attrib
        if element.tag == "BUTTON":
            mode = 3 if truth(a, "change_mode") else 2 if truth(a, "change_note") else 1 if truth(a, "mode_value") else 0
            note = int(a["note"])
            tables["BUTTON"].append((int(a["octave"]), note, note_name(note) if mode in (0, 1) else "", "BUTTON",
                                     mode, a.get("action", ""), 0, ""))
        elif element.tag == "FADER":
            master = truth(a, "master")
            playback = 0 if master else int(a.get("playback_number", "0"))
            tables["FADER"].append((int(a["octave"]), int(a["note"]), "", "FADER", 4,
                                    "FADER_MASTER" if master else f"FADER_PLAYBACK_{playback}", playback, ""))
        elif element.tag == "ENCODER":
            direction = "up only" if truth(a, "up_only") else "down only"
            tables["ENCODER"].append((int(a["octave"]), int(a["note"]), "", "ENCODER", 5, a.get("action", ""), 0,
                                      direction))
    for rows in tables.values():
        rows.sort(key=lambda r: (r[0], r[1], r[4]))
    return tables


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def check_pdf(map_path, pdf_path, pages):
    info = subprocess.run(["pdfinfo", pdf_path], capture_output=True, text=True, check=True).stdout
    got_pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    if got_pages != pages:
        fail(f"{pdf_path}: {got_pages} pages, expected {pages}")
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    # -layout keeps each table row on one line of text.
    text = subprocess.run(["pdftotext", "-layout", pdf_path, "-"], capture_output=True, text=True, check=True).stdout
    page_texts = text.split("\f")
    lines = text.splitlines()
    position = 0
    count = 0
    for kind, rows in read_map(map_path).items():
        for channel, number, name, _, mode, action, _, direction in rows:
            shown = f"{number} ({name})" if name else str(number)
            mode_text = MODES[mode] + (", " + direction if direction else "")
            pattern = re.compile(r"^\s*" + re.escape(str(channel)) + r"\s+" + re.escape(shown) + r"\s+" +
                                 re.escape(mode_text) + r"\s+" + re.escape(action) + r"\s*$")
            while position < len(lines) and not pattern.match(lines[position]):
                position += 1
            if position == len(lines):
                fail(f"{pdf_path}: no row '{channel} {shown} {mode_text} {action}' ({kind}) after the rows before it")
            position += 1
            count += 1
    for page in range(1, pages + 1):
        page_text = page_texts[page - 1]
        # pdftotext may drop the narrow spaces around the slash.
        if not re.search(rf"^\s*{page} ?/ ?{pages}\s*$", page_text, re.M):
            fail(f"{pdf_path}: page {page} has no '{page} / {pages}'")
        if not re.search(r"^\s*Channel\s+Number\s+Mode\s+Action\s*$", page_text, re.M):
            fail(f"{pdf_path}: page {page} has no column headings")
    # Readable at arm's length: no text below 10 pt. pdftotext boxes a word
    # from the font's descent to its ascent, 1.164 em in DejaVu Sans.
    boxes = subprocess.run(["pdftotext", "-bbox", pdf_path, "-"], capture_output=True, text=True, check=True).stdout
    heights = [float(b) - float(a) for a, b in re.findall(r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)"', boxes)]
    smallest = min(heights) / 1.164
    if smallest < 9.95:
        fail(f"{pdf_path}: text of {smallest:.1f} pt")
    print(f"ok: {pdf_path}: {count} rows in sorted order, {pages} pages ({size.group(1)} x {size.group(2)} pt), "
          f"headings and page numbers on each, smallest text {smallest:.1f} pt")
    return text


def check_csv(map_path, csv_path):
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = ["channel", "number", "note name", "kind", "mode", "action", "playback number", "direction"]
    if rows[0] != header:
        fail(f"{csv_path}: header {rows[0]}")
    expected = [[str(c), str(n), name, kind, MODES[mode], action, str(playback), direction]
                for table in read_map(map_path).values()
                for c, n, name, kind, mode, action, playback, direction in table]
    if rows[1:] != expected:
        for got, want in zip(rows[1:], expected):
            if got != want:
                fail(f"{csv_path}: row {got}, expected {want}")
        fail(f"{csv_path}: {len(rows) - 1} rows, expected {len(expected)}")
    print(f"ok: {csv_path}: {len(expected)} rows, exactly the map's entries")


if __name__ == "__main__":
    if sys.argv[1] == "map":
        write_map(sys.argv[2])
    elif sys.argv[1] == "pdf":
        check_pdf(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif sys.argv[1] == "csv":
        check_csv(sys.argv[2], sys.argv[3])
    else:
        fail("usage: overview_check.py map|pdf|csv ...")
