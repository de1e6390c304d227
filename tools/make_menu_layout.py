#!/usr/bin/env python3
"""Writes the main menu's scene layout, resources/mainMenuScene.ccscene.

The layout holds the logo's frame ("wnedrakeLogo") and one text object per letter tile of
the menu words, tagged with the word's key and the tile's number from 1. The tiles sit on a
grid of 100-unit squares, the board lines' pitch; the menu moves them as one group, so only
their places relative to each other matter. Running the tool again gives the same file.
"""
import json
import pathlib
import sys

PITCH = 100
# (word key, the letters, the first column); a space is a square left free.
ROWS = [
    ("matches", "PLAY ON", 0),
    ("new", "NEW", 2),
    ("options", "OPTIONS", 0),
    ("account", "SETUP", 1),
]
COLUMNS = 7
TOP = 700  # the centre of the first row in design units
LOGO = {"x": 400, "y": 330, "scale": 0.9, "image": "Assets/WendrakeLogo/wendrakeLogo_1600_1@2x.png"}


def objects():
    out = [{
        "id": "wnedrakeLogo",
        "type": "image",
        "imageFile": LOGO["image"],
        "x": LOGO["x"],
        "y": LOGO["y"],
        "xScale": LOGO["scale"],
        "yScale": LOGO["scale"],
        "rotation": 0,
        "alpha": 1,
        "isVisible": True,
    }]
    left = 400 - (COLUMNS - 1) * PITCH / 2
    for row, (key, letters, first) in enumerate(ROWS):
        number = 0
        for i, letter in enumerate(letters):
            if letter == " ":
                continue
            number += 1
            out.append({
                "id": f"{key}{number}",
                "type": "text",
                "text": letter,
                "x": left + (first + i) * PITCH,
                "y": TOP + row * PITCH,
                "size": 78,
                "font": "Coolvetica-Regular",
                "textColor": {"r": 1, "g": 1, "b": 1},
                "xScale": 1,
                "yScale": 1,
                "alpha": 1,
                "isVisible": True,
            })
    return out


def main():
    resources = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "resources"
    layout = {"sceneName": "mainMenuScene", "designWidth": 800, "designHeight": 1200, "objects": objects()}
    target = resources / "mainMenuScene.ccscene"
    target.write_text(json.dumps(layout, indent=2) + "\n", encoding="utf-8")
    print(f"make_menu_layout: {len(layout['objects'])} objects in {target}")


if __name__ == "__main__":
    main()
