#!/usr/bin/env python3
"""Writes content/levels/places.json: the skies, ground materials and set
pieces that level files name in their "place" (levels/LevelScenery.h).
Lengths in metres, angles in degrees; every piece stands on its origin (the
ground under it, or the water line for pieces "on": "water")."""
import json
import os

def noise(a, b, scale=8, size=128, seed=1):
    return {"procedural": "noise", "size": size, "scale": scale, "colors": [a, b], "seed": seed}

def mat(colour, gloss=0.1, texture=None, emission=None):
    m = {"color": colour, "glossiness": gloss}
    if texture:
        m["texture"] = texture
    if emission:
        m["emission"] = emission
    return m

MATERIALS = {
    # Riding surfaces and ground (tile: metres per texture repeat).
    "asphalt": {"tile": 6, "material": mat("#ffffff", 0.15, noise("#4a4d52", "#5d6066", 14))},
    # Boards across the track: a two-cell checker of which less than half its width
    # shows across any track (one column), so its rows are boards 0.25 m wide.
    "planks": {"tile": 0.5, "across": 12, "material": mat("#ffffff", 0.1, {"procedural": "checker", "size": 64, "cells": 2,
                                                                           "colors": ["#a77b4f", "#8a603c"],
                                                                           "lineColor": "#4a3320", "lineWidth": 0.08})},
    "gravel": {"tile": 4, "material": mat("#ffffff", 0.05, noise("#9c9182", "#b8ad9c", 24, seed=3))},
    "dirt": {"tile": 6, "material": mat("#ffffff", 0.02, noise("#7a5a3a", "#92704c", 10, seed=4))},
    "stone": {"tile": 4, "material": mat("#ffffff", 0.1, {"procedural": "checker", "size": 64, "cells": 2,
                                                           "colors": ["#8e8c86", "#7f7d77"],
                                                           "lineColor": "#5b5954", "lineWidth": 0.05})},
    "concrete": {"tile": 5, "material": mat("#ffffff", 0.12, noise("#8d8e8a", "#a09f99", 18, seed=5))},
    "grass": {"tile": 14, "material": mat("#ffffff", 0.0, noise("#5f9a45", "#79b257", 6, seed=6))},
    "meadowGrass": {"tile": 14, "material": mat("#ffffff", 0.0, noise("#86a84a", "#a3bf5c", 5, seed=7))},
    "forestFloor": {"tile": 12, "material": mat("#ffffff", 0.0, noise("#4f6b35", "#6b5a3a", 7, seed=8))},
    "sand": {"tile": 12, "material": mat("#ffffff", 0.02, noise("#d9c79b", "#c9b486", 6, seed=9))},
    "rock": {"tile": 16, "material": mat("#ffffff", 0.05, noise("#77746c", "#96928a", 5, seed=10))},
    "quarry": {"tile": 14, "material": mat("#ffffff", 0.03, noise("#9c8566", "#b39f80", 6, seed=11))},
    "coral": {"tile": 10, "material": mat("#ffffff", 0.05, noise("#c9a27e", "#b57f68", 9, seed=12))},
    # Colours for pieces.
    "bark": {"material": mat("#6b4a2f", 0.05)},
    "leaves": {"material": mat("#ffffff", 0.05, noise("#3f7d2e", "#5c9a3c", 4, 32, 2))},
    "autumnLeaves": {"material": mat("#ffffff", 0.05, noise("#c46a2a", "#e0a03a", 4, 32, 2))},
    "pine": {"material": mat("#2f5e34", 0.05)},
    "bush": {"material": mat("#ffffff", 0.05, noise("#4d8a35", "#6aa444", 3, 32, 5))},
    "wood": {"material": mat("#a0784e", 0.08)},
    "darkWood": {"material": mat("#5e432c", 0.08)},
    "white": {"material": mat("#f2f0ea", 0.3)},
    "red": {"material": mat("#c8362f", 0.3)},
    "green": {"material": mat("#2f9a4f", 0.3)},
    "yellow": {"material": mat("#efc23a", 0.3)},
    "blue": {"material": mat("#2f6fb0", 0.3)},
    "orange": {"material": mat("#e27a2e", 0.3)},
    "steel": {"material": mat("#6f777f", 0.5)},
    "darkSteel": {"material": mat("#3d4247", 0.4)},
    "greyStone": {"material": mat("#ffffff", 0.05, noise("#8a8780", "#a29f97", 3, 32, 3))},
    "flowers": {"material": mat("#ffffff", 0.1, {"procedural": "checker", "size": 32, "cells": 8,
                                                 "colors": ["#e24a6a", "#f2d04a"], "lineColor": "#4d8a35",
                                                 "lineWidth": 0.3})},
    "pondWater": {"material": mat("#3f7f9ae0", 0.9)},
    "foam": {"material": mat("#eef5f8b0", 0.6)},
    "lamp": {"material": mat("#fff3b0", 0.9, emission="#c9a640")},
    "containerRed": {"material": mat("#ffffff", 0.2, {"procedural": "checker", "size": 64, "cells": 16,
                                                       "colors": ["#b0352c", "#9a2d25"]})},
    "containerBlue": {"material": mat("#ffffff", 0.2, {"procedural": "checker", "size": 64, "cells": 16,
                                                        "colors": ["#2d5f9a", "#264f82"]})},
    "containerGreen": {"material": mat("#ffffff", 0.2, {"procedural": "checker", "size": 64, "cells": 16,
                                                         "colors": ["#3d7f4a", "#336b3e"]})},
    "bunting": {"material": mat("#ffffff", 0.2, {"procedural": "checker", "size": 64, "cells": 16,
                                                  "colors": ["#e2483c", "#f2d04a"], "lineColor": "#2f6fb0",
                                                  "lineWidth": 0.25})},
    "canvasStripes": {"material": mat("#ffffff", 0.1, {"procedural": "checker", "size": 32, "cells": 8,
                                                        "colors": ["#e2483c", "#f4f1ea"]})},
}

def box(size, material, position, rotation=None):
    p = {"mesh": {"shape": "box", "size": size}, "material": material, "position": position}
    if rotation:
        p["rotation"] = rotation
    return p

def cyl(radius, height, material, position, axis="y", segments=12, rotation=None):
    p = {"mesh": {"shape": "cylinder", "radius": radius, "height": height, "segments": segments, "axis": axis},
         "material": material, "position": position}
    if rotation:
        p["rotation"] = rotation
    return p

def cone(radius, height, material, position, segments=12):
    return {"mesh": {"shape": "cone", "radius": radius, "height": height, "segments": segments},
            "material": material, "position": position}

def sphere(radius, material, position, scale=None, segments=12):
    p = {"mesh": {"shape": "sphere", "radius": radius, "segments": segments, "rings": 8},
         "material": material, "position": position}
    if scale:
        p["scale"] = scale
    return p

PIECES = {
    # The park.
    "tree": {"parts": [cyl(0.22, 2.4, "bark", [0, 1.2, 0]), sphere(1.5, "leaves", [0, 3.2, 0], [1, 0.9, 1]),
                       sphere(1.0, "leaves", [0.7, 3.9, 0.3])]},
    "autumnTree": {"parts": [cyl(0.22, 2.4, "bark", [0, 1.2, 0]), sphere(1.5, "autumnLeaves", [0, 3.2, 0], [1, 0.9, 1]),
                             sphere(1.0, "autumnLeaves", [-0.6, 3.9, 0.2])]},
    "pine": {"parts": [cyl(0.18, 1.4, "bark", [0, 0.7, 0]), cone(1.5, 2.6, "pine", [0, 2.4, 0]),
                       cone(1.1, 2.2, "pine", [0, 3.6, 0]), cone(0.7, 1.6, "pine", [0, 4.6, 0])]},
    "bush": {"parts": [sphere(0.8, "bush", [0, 0.45, 0], [1.3, 0.7, 1]), sphere(0.55, "bush", [0.6, 0.4, 0.3])]},
    "fence": {"parts": [box([0.1, 0.9, 0.1], "wood", [-1.2, 0.45, 0]), box([0.1, 0.9, 0.1], "wood", [1.2, 0.45, 0]),
                        box([2.6, 0.1, 0.05], "wood", [0, 0.75, 0]), box([2.6, 0.1, 0.05], "wood", [0, 0.4, 0])]},
    "bench": {"parts": [box([1.6, 0.06, 0.45], "wood", [0, 0.45, 0]), box([1.6, 0.4, 0.06], "wood", [0, 0.75, -0.2]),
                        box([0.08, 0.45, 0.4], "darkSteel", [-0.7, 0.22, 0]),
                        box([0.08, 0.45, 0.4], "darkSteel", [0.7, 0.22, 0])]},
    "flowerBed": {"parts": [box([3.0, 0.25, 1.4], "darkWood", [0, 0.12, 0]), box([2.8, 0.08, 1.2], "flowers", [0, 0.28, 0])]},
    "pond": {"parts": [cyl(3.5, 0.12, "greyStone", [0, 0.06, 0], segments=24),
                       cyl(3.1, 0.05, "pondWater", [0, 0.14, 0], segments=24)]},
    "swing": {"parts": [box([0.1, 2.4, 0.1], "red", [-1.2, 1.2, 0.6], [0, 0, 0]),
                        box([0.1, 2.4, 0.1], "red", [-1.2, 1.2, -0.6]),
                        box([0.1, 2.4, 0.1], "red", [1.2, 1.2, 0.6]), box([0.1, 2.4, 0.1], "red", [1.2, 1.2, -0.6]),
                        box([2.6, 0.1, 0.1], "steel", [0, 2.4, 0]),
                        box([0.5, 0.05, 0.25], "yellow", [-0.5, 0.5, 0]), box([0.5, 0.05, 0.25], "yellow", [0.5, 0.5, 0])]},
    "slide": {"parts": [box([0.8, 1.6, 0.8], "blue", [0, 0.8, -1.4]),
                        {"mesh": {"shape": "ramp", "size": [0.7, 1.6, 2.6]}, "material": "yellow",
                         "position": [0, 0.8, 0.3], "rotation": [0, 180, 0]}]},
    "tent": {"parts": [cone(1.8, 2.2, "canvasStripes", [0, 1.1, 0], segments=8), cyl(0.05, 0.6, "steel", [0, 2.5, 0])]},
    "marquee": {"parts": [box([4, 2.2, 3], "white", [0, 1.1, 0]), cone(3.0, 1.4, "canvasStripes", [0, 2.9, 0], segments=4)]},
    # One strip of flags between two poles (a striped band, not one part per flag).
    "bunting": {"parts": [cyl(0.05, 3.0, "white", [-3, 1.5, 0], segments=6), cyl(0.05, 3.0, "white", [3, 1.5, 0], segments=6),
                          box([6, 0.3, 0.02], "bunting", [0, 2.75, 0])]},
    "rock": {"parts": [sphere(0.9, "greyStone", [0, 0.3, 0], [1.3, 0.7, 1.0]),
                       sphere(0.5, "greyStone", [0.8, 0.2, 0.3])]},
    "boulder": {"parts": [sphere(1.6, "rock", [0, 0.7, 0], [1.2, 0.8, 1.0])]},
    "lampPost": {"parts": [cyl(0.07, 3.2, "darkSteel", [0, 1.6, 0]), sphere(0.22, "lamp", [0, 3.3, 0])]},
    "windmill": {"parts": [cyl(1.6, 8, "white", [0, 4, 0], segments=10), cone(2.0, 2.4, "darkWood", [0, 9.2, 0], segments=10),
                           box([0.5, 9, 0.2], "wood", [0, 8, 1.8]), box([9, 0.5, 0.2], "wood", [0, 8, 1.8])]},
    "carousel": {"parts": [cyl(3.0, 0.4, "yellow", [0, 0.2, 0], segments=16), cyl(0.25, 3.2, "white", [0, 1.8, 0]),
                           cone(3.3, 1.4, "canvasStripes", [0, 4.0, 0], segments=16)]},
    "stage": {"parts": [box([8, 1.0, 5], "darkWood", [0, 0.5, 0]), box([8, 0.3, 5], "darkSteel", [0, 5.2, 0]),
                        box([0.3, 4.5, 0.3], "darkSteel", [-3.8, 3.0, 2.3]), box([0.3, 4.5, 0.3], "darkSteel", [3.8, 3.0, 2.3]),
                        box([0.3, 4.5, 0.3], "darkSteel", [-3.8, 3.0, -2.3]), box([0.3, 4.5, 0.3], "darkSteel", [3.8, 3.0, -2.3]),
                        box([7.5, 3.5, 0.1], "blue", [0, 3.0, -2.4])]},
    "hut": {"parts": [box([3, 2.2, 2.5], "wood", [0, 1.1, 0]), {"mesh": {"shape": "ramp", "size": [3.2, 1.0, 1.4]},
                                                               "material": "red", "position": [0, 2.7, 0.65]},
                      {"mesh": {"shape": "ramp", "size": [3.2, 1.0, 1.4]}, "material": "red",
                       "position": [0, 2.7, -0.65], "rotation": [0, 180, 0]}]},
    # The sea.
    "buoy": {"on": "water", "parts": [cyl(0.45, 0.8, "red", [0, 0.2, 0]), cone(0.35, 0.8, "red", [0, 1.0, 0]),
                                      sphere(0.1, "lamp", [0, 1.5, 0])]},
    "greenBuoy": {"on": "water", "parts": [cyl(0.45, 0.8, "green", [0, 0.2, 0]), cyl(0.3, 0.7, "green", [0, 0.9, 0])]},
    "boat": {"on": "water", "parts": [box([2.2, 0.9, 6.0], "white", [0, 0.2, 0]), box([2.0, 0.3, 5.6], "blue", [0, -0.15, 0]),
                                      box([1.5, 1.1, 1.8], "white", [0, 1.1, -0.8]), cyl(0.06, 5, "steel", [0, 3.0, 0.8])]},
    "fishingBoat": {"on": "water", "parts": [box([3.0, 1.2, 8.0], "red", [0, 0.3, 0]), box([2.2, 1.8, 2.4], "white", [0, 1.8, -1.5]),
                                             cyl(0.08, 4, "steel", [0, 3.0, 1.8]), box([2.6, 0.08, 0.08], "steel", [0, 4.4, 1.8])]},
    # A breaking crest: a low, wide strip of foam lying on the water.
    "wave": {"on": "water", "parts": [{"mesh": {"shape": "capsule", "radius": 0.2, "height": 5, "segments": 10, "rings": 3,
                                                "axis": "x"}, "material": "foam", "position": [0, 0.02, 0],
                                       "scale": [1, 0.25, 3.0]}]},
    "pierPosts": {"on": "water", "parts": [cyl(0.18, 3.5, "darkWood", [-1.2, -0.5, 0]), cyl(0.18, 3.5, "darkWood", [1.2, -0.5, 0]),
                                           box([3.0, 0.12, 1.2], "wood", [0, 1.2, 0])]},
    "jetty": {"on": "water", "parts": [box([2.5, 0.15, 10], "planks", [0, 0.9, 0])] +
                                      [cyl(0.15, 3.0, "darkWood", [sx * 1.1, -0.4, z], segments=8)
                                       for sx in (-1, 1) for z in (-4.5, -1.5, 1.5, 4.5)]},
    "harbourWall": {"on": "water", "parts": [box([3.0, 3.5, 12], "stone", [0, 0.0, 0]), box([3.2, 0.3, 12.2], "concrete", [0, 1.9, 0]),
                                             cyl(0.25, 0.6, "darkSteel", [1.2, 2.3, 3]), cyl(0.25, 0.6, "darkSteel", [1.2, 2.3, -3])]},
    "container": {"parts": [box([2.4, 2.6, 6.1], "containerRed", [0, 1.3, 0])]},
    "containerStack": {"parts": [box([2.4, 2.6, 6.1], "containerBlue", [0, 1.3, 0]), box([2.4, 2.6, 6.1], "containerGreen", [2.5, 1.3, 0]),
                                 box([2.4, 2.6, 6.1], "containerRed", [1.2, 3.9, 0.3])]},
    "crane": {"parts": [box([0.6, 16, 0.6], "yellow", [-2, 8, -2]), box([0.6, 16, 0.6], "yellow", [2, 8, -2]),
                        box([0.6, 16, 0.6], "yellow", [-2, 8, 2]), box([0.6, 16, 0.6], "yellow", [2, 8, 2]),
                        box([5, 2, 5], "yellow", [0, 16.5, 0]), box([1.2, 1.2, 26], "yellow", [0, 18, 6]),
                        box([2.5, 2.0, 3.0], "darkSteel", [0, 19.5, -3]), cyl(0.04, 10, "darkSteel", [0, 13, 16])]},
    "lighthouse": {"parts": [cyl(2.4, 2.0, "greyStone", [0, 1.0, 0], segments=16), cyl(1.6, 4, "white", [0, 4, 0], segments=16),
                             cyl(1.45, 4, "red", [0, 8, 0], segments=16), cyl(1.3, 4, "white", [0, 12, 0], segments=16),
                             cyl(1.0, 1.4, "lamp", [0, 14.7, 0], segments=16), cone(1.3, 1.2, "red", [0, 16.0, 0], segments=16)]},
    "gull": {"parts": [sphere(0.18, "white", [0, 6, 0], [1, 0.7, 1.8], 8),
                       box([1.0, 0.03, 0.22], "white", [0.45, 6.05, 0], [0, 0, 15]),
                       box([1.0, 0.03, 0.22], "white", [-0.45, 6.05, 0], [0, 0, -15])]},
    "bollard": {"parts": [cyl(0.2, 0.7, "darkSteel", [0, 0.35, 0]), sphere(0.24, "darkSteel", [0, 0.75, 0])]},
    "lobsterPots": {"parts": [box([0.8, 0.5, 0.6], "orange", [0, 0.25, 0]), box([0.8, 0.5, 0.6], "yellow", [0.9, 0.25, 0.2]),
                              box([0.8, 0.5, 0.6], "orange", [0.4, 0.75, 0.1])]},
    "shed": {"parts": [box([5, 3.2, 4], "blue", [0, 1.6, 0]), {"mesh": {"shape": "ramp", "size": [5.2, 1.0, 2.1]},
                                                             "material": "white", "position": [0, 3.7, 1.0]},
                       {"mesh": {"shape": "ramp", "size": [5.2, 1.0, 2.1]}, "material": "white",
                        "position": [0, 3.7, -1.0], "rotation": [0, 180, 0]}]},
    "islet": {"on": "water", "parts": [sphere(5.0, "rock", [0, -1.5, 0], [1.4, 0.5, 1.0]),
                                       sphere(1.4, "bush", [1.0, 1.0, 0.5])]},
    "reef": {"on": "water", "parts": [sphere(2.0, "coral", [0, -1.2, 0], [1.6, 0.45, 1.0]),
                                      sphere(0.8, "rock", [1.2, -0.2, 0.4])]},
    "fort": {"parts": [box([16, 6, 16], "stone", [0, 3, 0]), cyl(2.5, 9, "greyStone", [7.5, 4.5, 7.5]),
                       cyl(2.5, 9, "greyStone", [-7.5, 4.5, 7.5]), cyl(2.5, 9, "greyStone", [7.5, 4.5, -7.5]),
                       cyl(2.5, 9, "greyStone", [-7.5, 4.5, -7.5]), cyl(0.06, 4, "steel", [0, 8, 0]),
                       box([1.6, 1.0, 0.04], "red", [0.8, 9.4, 0])]},
}

SKIES = {
    "morning": {
        "environment": {"fog": True, "fogMode": "linear", "fogStart": 70, "fogEnd": 340, "fogColor": "#e9dccb",
                        "skyZenithColor": "#5d8fc9", "skyHorizonColor": "#f2d9b8", "skyGroundColor": "#b9b09a",
                        "ambientSkyColor": "#9eb2c9", "ambientEquatorColor": "#b3a592", "ambientGroundColor": "#5f5a4e",
                        "ambientIntensity": 0.85, "shadowDistance": 50},
        "sun": {"color": "#ffdcb0", "intensity": 1.0, "rotation": [22, -70, 0], "shadowStrength": 0.65}},
    "noon": {
        "environment": {"fog": True, "fogMode": "linear", "fogStart": 90, "fogEnd": 380, "fogColor": "#cfe0ef",
                        "skyZenithColor": "#2f7ad6", "skyHorizonColor": "#cfe3f3", "skyGroundColor": "#9fb59a",
                        "ambientSkyColor": "#8da6c4", "ambientEquatorColor": "#8a9199", "ambientGroundColor": "#5f5a4e",
                        "ambientIntensity": 0.9, "shadowDistance": 50},
        "sun": {"color": "#fff4e2", "intensity": 1.0, "rotation": [62, -30, 0], "shadowStrength": 0.7}},
    "evening": {
        "environment": {"fog": True, "fogMode": "linear", "fogStart": 60, "fogEnd": 300, "fogColor": "#e0a784",
                        "skyZenithColor": "#3d4f86", "skyHorizonColor": "#f0a070", "skyGroundColor": "#8a6f60",
                        "ambientSkyColor": "#7d7fa8", "ambientEquatorColor": "#b08070", "ambientGroundColor": "#4f4036",
                        "ambientIntensity": 0.8, "sunSize": 4, "shadowDistance": 50},
        "sun": {"color": "#ffb070", "intensity": 1.0, "rotation": [12, 60, 0], "shadowStrength": 0.6}},
    "overcast": {
        "environment": {"fog": True, "fogMode": "linear", "fogStart": 40, "fogEnd": 240, "fogColor": "#b4bcc2",
                        "skyZenithColor": "#8b959e", "skyHorizonColor": "#c3c9cd", "skyGroundColor": "#7f8580",
                        "ambientSkyColor": "#a3abb3", "ambientEquatorColor": "#979ca0", "ambientGroundColor": "#5d5f5c",
                        "ambientIntensity": 1.05, "sunDisc": False, "shadowDistance": 50},
        "sun": {"color": "#b8bcc0", "intensity": 1.0, "rotation": [55, 20, 0], "shadowStrength": 0.3}},
    "storm": {
        "environment": {"fog": True, "fogMode": "linear", "fogStart": 25, "fogEnd": 180, "fogColor": "#7e8a92",
                        "skyZenithColor": "#3e4a55", "skyHorizonColor": "#8c979e", "skyGroundColor": "#4f5a5e",
                        "ambientSkyColor": "#8693a0", "ambientEquatorColor": "#7b858c", "ambientGroundColor": "#454a4c",
                        "ambientIntensity": 1.0, "sunDisc": False, "shadowDistance": 40},
        "sun": {"color": "#9aa2a8", "intensity": 1.0, "rotation": [60, 40, 0], "shadowStrength": 0.25}},
}

# Ground each piece covers (m, x and z), for the plinth it stands on where its
# ground lies under water; 2 × 2 when not given.
FOOTPRINTS = {"container": [2.6, 6.3], "containerStack": [5.2, 6.5], "crane": [5.0, 5.0], "lighthouse": [5.0, 5.0],
              "fort": [17, 17], "shed": [5.4, 4.4], "stage": [8.4, 5.4], "hut": [3.4, 2.9], "windmill": [3.6, 3.6],
              "carousel": [6.4, 6.4], "marquee": [4.4, 3.4], "tent": [3.8, 3.8], "pond": [7.2, 7.2],
              "flowerBed": [3.2, 1.6], "bunting": [6.4, 0.6], "swing": [2.8, 1.6], "slide": [1.0, 3.6],
              "fence": [2.8, 0.4], "bench": [1.8, 0.8], "boulder": [3.8, 3.2], "harbourWall": [3.2, 12.2]}
for name, footprint in FOOTPRINTS.items():
    PIECES[name]["footprint"] = footprint


def main():
    out = {"comment": "Written by tools/levels/make_places.py: skies, ground materials and set pieces for level places.",
           "skies": SKIES, "materials": MATERIALS, "pieces": PIECES}
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "levels", "places.json")
    with open(root, "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1, ensure_ascii=False)
        f.write("\n")

if __name__ == "__main__":
    main()
