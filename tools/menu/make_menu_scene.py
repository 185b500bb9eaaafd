#!/usr/bin/env python3
"""Writes content/scenes/MainMenu.json, the menu scene, from the layout below.

Run from the repository root: python3 tools/menu/make_menu_scene.py
Screens of MenuController.allScreens: 0 Title, 1 Modes, 2 Levels, 3 Bicycles, 4 Settings.
Panel object names are stable (other components attach to them by path).
"""
import json
import sys

GOLD = "#f4b942"
INK = "#10161f"
CARD = "#16202ce0"
GREEN = "#2fb36b"
BLUE = "#3b6fb6"
GREY = "#4a5563"
WHITE = "#ffffff"

BICYCLES = [  # same order as the ride's playerCycles
    ("Mountain", "Bicycle_MTB", 0, "Hard-tail aluminium"),
    ("Full suspension", "Bicycle_FullSuspension", 800, "Aluminium, two shocks"),
    ("BMX", "Bicycle_BMX", 3500, "Chromoly steel"),
    ("Road", "Bicycle_Road", 12000, "Carbon fibre"),
]


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full():
    return rect((0, 0), (1, 1), size=(0, 0))


def image(color, raycast=True, **kw):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    c.update(kw)
    return c


def text(s, size=40, color=WHITE, align="MiddleCenter", bold=False):
    return {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "bold": bold,
            "raycastTarget": False}


def obj(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(s, size=44, color=WHITE, name="Label", bold=True):
    return obj(name, [full(), text(s, size, color, bold=bold)])


def call(target, method, arg=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, pos, size, caption, clicks, color=GREEN, anchor=(0.5, 0.5), extra=None, interactable=True,
           font=44):
    b = {"type": "Button", "onClick": clicks, "normalColor": "#d9d9d9", "highlightedColor": "#ffffff",
         "selectedColor": "#ffffff", "pressedColor": "#8c8c8c", "disabledColor": "#6b6b6b80", "fadeDuration": 0.08}
    if not interactable:
        b["interactable"] = False
    children = [label(caption, font)] if caption is not None else []
    return obj(name, [rect(anchor, pos=pos, size=size), image(color), b], children + (extra or []))


def frame(name="FocusFrame"):
    """A gold outline the focus navigator places over the focused control."""
    t = 6
    strips = [("Top", (0, 1), (1, 1), (0.5, 1), (0, t)), ("Bottom", (0, 0), (1, 0), (0.5, 0), (0, t)),
              ("Left", (0, 0), (0, 1), (0, 0.5), (t, 0)), ("Right", (1, 0), (1, 1), (1, 0.5), (t, 0))]
    return obj(name, [full()], [obj(n, [rect(a, b, p, size=s), image(GOLD, False)]) for n, a, b, p, s in strips])


def navigator(screen, cancel, first=None):
    n = {"type": "FocusNavigator", "focusFrame": f"{screen}/FocusFrame#RectTransform", "onCancel": cancel}
    if first:
        n["firstSelected"] = first
    return n


def coin_badge(screen):
    return obj("Coins", [rect((1, 1), pivot=(1, 1), pos=(-40, -36), size=(300, 84)), image(CARD, False)], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(18, 0), size=(52, 52)), image(GOLD, False)],
            [obj("Mark", [full(), text("c", 34, INK, bold=True)])]),
        obj("Count", [rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(40, 0), size=(-90, 0)),
                      text("0", 44, WHITE, "MiddleCenter", True)]),
    ])


def heading(s, y=-50):
    return obj("Heading", [rect((0, 1), (1, 1), (0.5, 1), (0, y), (0, 130)), text(s, 86, WHITE, bold=True)])


def back_button(screen, index):
    return button("Back", (150, 80), (220, 90), "Back", [call("MenuController", "MenuController.SetScreens", index)],
                  GREY, anchor=(0, 0))


# Sharing from the title: a Share button in the column (ShareAppLink: the
# text to the clipboard, a picture of the moment to the pictures folder) and
# the notice at the bottom that says what it did.
def share_entry(screen):
    return ("Share", "Share", [call(f"{screen}/Card/Buttons/Share", "ShareAppLink.shareText")], BLUE)


def attach_share(screen, buttons):
    for b in buttons:
        if b["name"] == "Share":
            b["components"].append({
                "type": "ShareAppLink", "subject": "Freewheel, a bicycle riding game",
                "body": "Ride, hop and flip a bicycle to the finish in Freewheel: "
                        "https://play.google.com/store/apps/details?id=com.tarnvik.freewheel",
                "notice": f"{screen}/ShareNotice/Line#Text", "noticePanel": f"{screen}/ShareNotice"})


def share_notice():
    notice = obj("ShareNotice", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 150), size=(1300, 110)),
                                 image("#000000b0", False)],
                 [obj("Line", [full(), text("", 30, WHITE)])], active=False)
    notice["children"][0]["components"][0]["sizeDelta"] = [-40, 0]
    return notice


def title_screen():
    p = "Canvas/Title"
    col = [("Play", "Play", [call("MenuController", "MenuController.SetScreens", 1)], GREEN),
           ("Bicycles", "Bicycles", [call("MenuController", "MenuController.SetScreens", 3)], BLUE),
           ("Settings", "Settings", [call("MenuController", "MenuController.SetScreens", 4)], GREY),
           ("MoreGames", "More games", [call("MenuController", "MenuController.MoreGame")], GREY),
           ("RateUs", "Rate us", [call("MenuController", "MenuController.RateUs")], GREY),
           share_entry(p),
           ("Quit", "Quit", [call(f"{p}/QuitConfirm", "GameObject.SetActive", True)], "#b3473b")]
    buttons = []
    step, card_height = (88, 860) if len(col) <= 6 else (80, 940)  # seven buttons: closer, on a taller card
    for i, (n, cap, clicks, color) in enumerate(col):
        big = i == 0
        buttons.append(button(n, (0, 170 - i * step - (20 if i else 0)), (480, 100 if big else 70), cap, clicks,
                              color, font=54 if big else 40))
    attach_share(p, buttons)
    card = obj("Card", [rect((0, 0.5), pivot=(0, 0.5), pos=(110, -20), size=(640, card_height)), image(CARD, False)], [
        obj("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -40), (0, 150)), text("Freewheel", 96, WHITE, bold=True)]),
        obj("Tagline", [rect((0, 1), (1, 1), (0.5, 1), (0, -175), (0, 50)),
                        text("Ride, hop and flip to the finish", 32, "#c9d2de")]),
        obj("Buttons", [rect((0.5, 0.5), pos=(0, -90), size=(480, 700))], buttons),
    ])
    quit_card = obj("QuitConfirm", [full(), image("#000000a0"),
                                    navigator(f"{p}/QuitConfirm",
                                              [call(f"{p}/QuitConfirm", "GameObject.SetActive", False)],
                                              f"{p}/QuitConfirm/Card/No")], [
        obj("Card", [rect(size=(760, 360)), image(CARD)], [
            obj("Question", [rect((0, 1), (1, 1), (0.5, 1), (0, -40), (0, 120)), text("Quit Freewheel?", 64, bold=True)]),
            button("Yes", (-170, -90), (280, 100), "Quit", [call("MenuController", "MenuController.EixtGame")], "#b3473b"),
            button("No", (170, -90), (280, 100), "Stay", [call(f"{p}/QuitConfirm", "GameObject.SetActive", False)]),
        ]),
        frame(),
    ], active=False)
    return obj("Title", [full(), navigator(p, [call(f"{p}/QuitConfirm", "GameObject.SetActive", True)],
                                           f"{p}/Card/Buttons/Play")],
               [card, coin_badge(p), share_notice(), quit_card, frame()])


def mode_screen():
    p = "Canvas/Modes"
    def mode_button(name, x, y, caption, sub, mode, color, locked=False, lock=None, clicks=None):
        if clicks is None:
            clicks = [] if mode is None else [call("Canvas/Levels", "LevelSelection.SelectMode", mode),
                                              call("MenuController", "MenuController.SetScreens", 2)]
        extra = [obj("Sub", [rect((0, 0), (1, 0), (0.5, 0), (0, 24), (-40, 50)), text(sub, 30, "#e8edf3")])]
        if lock:
            extra.append(obj(lock, [full(), image("#000000a8", False)],
                             [obj("Text", [full(), text("Locked", 44, GOLD, bold=True)])]))
        b = button(name, (x, y), (560, 230), None, clicks, color, extra=[
            obj("Label", [rect((0, 1), (1, 1), (0.5, 1), (0, -40), (0, 90)), text(caption, 58, bold=True)])] + extra,
            interactable=not locked)
        return b
    return obj("Modes", [full(), {"type": "ModeSelection", "lockCarrierMode": f"{p}/Grid/Carrier/Lock",
                                  "LockTimeTrai": f"{p}/Grid/TimeTrial/Lock",
                                  "ButtonCarrierMode": f"{p}/Grid/Carrier", "ButtonTimeTrailMode": f"{p}/Grid/TimeTrial"},
                         navigator(p, [call("MenuController", "MenuController.SetScreens", 0)], f"{p}/Grid/SeaTracks")], [
        heading("Choose a level set"),
        obj("Grid", [rect(pos=(0, -30), size=(1200, 520))], [
            mode_button("SeaTracks", -300, 130, "SeaTracks", "Piers and causeways over the sea", 1, BLUE),
            mode_button("FunMode", 300, 130, "FunMode", "Parks with ramps and jumps", 2, GREEN),
            mode_button("TimeTrial", -300, -130, "Time trial", "Beat the clock", None, GREY, True, "Lock",
                        clicks=trial_screen_clicks()),
            mode_button("Carrier", 300, -130, "Carrier", "Deliver the load", None, GREY, True, "Lock"),
        ]),
        back_button(p, 0), coin_badge(p), frame(),
    ], active=False)


# ---- the time-trial level screen (screen 5)

TRIAL_SCREEN = 5
TRIALS = 40


def trial_screen_clicks():
    return [call("MenuController", "MenuController.SetScreens", TRIAL_SCREEN)]


def trial_screen():
    p = "Canvas/Trials"
    buttons = []
    for i in range(TRIALS):
        r, c = divmod(i, 10)
        name = f"Trial{i + 1:02d}"
        snow = 10 <= i <= 19 or i >= 30
        buttons.append(obj(name, [rect(pos=(-585 + c * 130, 195 - r * 130), size=(116, 116)),
                                  image("#6b8fb8" if snow else "#3d5a80"),
                                  {"type": "Button", "onClick": [], "normalColor": "#d9d9d9",
                                   "highlightedColor": "#ffffff", "selectedColor": "#ffffff",
                                   "pressedColor": "#8c8c8c", "disabledColor": "#6b6b6bb0", "fadeDuration": 0.08}], [
            obj("Number", [rect((0, 0), (1, 0.72), size=(0, 0)), text(str(i + 1), 46, bold=True)]),
            padlock(),
        ]))
    loading = obj("Loading", [full(), image(INK), {"type": "TrialLoader", "sceneName": "TimeTrial",
                                                   "loadingBar": f"{p}/Loading/Bar/Fill#Image"}], [
        obj("Label", [rect(size=(900, 120)), text("Loading the trial...", 56, bold=True)]),
        obj("Bar", [rect(pos=(0, -100), size=(720, 36)), image("#1d232c")], [
            obj("Fill", [rect((0, 0), (1, 1), size=(-8, -8)),
                         image(GREEN, False, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])]),
    ], active=False)
    return obj("Trials", [full(), {"type": "TrialLevelSelection",
                                   "Trials": [f"{p}/Grid/Trial{i + 1:02d}" for i in range(TRIALS)],
                                   "loadingPanel": f"{p}/Loading"},
                          navigator(p, [call("MenuController", "MenuController.SetScreens", 1)], f"{p}/Grid/Trial01")], [
        heading("Time trials"),
        obj("Hint", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(1400, 50)),
                     text("Beat the clock through the checkpoints. Light blue trials are in the snow.", 32,
                          WHITE, bold=True)]),
        obj("Grid", [rect(pos=(0, -60), size=(1320, 560))], buttons),
        back_button(p, 1), coin_badge(p), trial_watch_button(p), frame(), loading,
    ], active=False)


def trial_watch_button(screen):
    """Plays the best ride kept of the last ridden time trial (frontend/ReplayWatch over the trial screen)."""
    b = button("Watch", (-330, 80), (560, 90), None, [call(f"{screen}/Watch", "ReplayWatch.Watch")], BLUE,
               anchor=(1, 0), extra=[obj("Label", [full(), text("", 32, WHITE, bold=True)])], interactable=False)
    b["components"].append({"type": "ReplayWatch", "caption": f"{screen}/Watch/Label#Text",
                            "trials": f"{screen}#TrialLevelSelection"})
    return b


def padlock():
    return obj("Lock", [rect((1, 1), pivot=(1, 1), pos=(-12, -12), size=(44, 52))], [
        obj("Shackle", [rect((0.5, 1), pivot=(0.5, 1), size=(28, 30)), image(GOLD, False)],
            [obj("Hole", [rect(pos=(0, -3), size=(14, 22)), image("#2a3340", False)])]),
        obj("Body", [rect((0, 0), (1, 0), (0.5, 0), size=(0, 30)), image(GOLD, False)]),
    ])


def level_screen():
    p = "Canvas/Levels"
    buttons = []
    for i in range(15):
        n = i + 1
        r, c = divmod(i, 5)
        name = f"Level{n:02d}"
        path = f"{p}/Grid/{name}"
        buttons.append(obj(name, [rect(pos=(-520 + c * 260, 220 - r * 230), size=(230, 200)), image("#3d5a80"),
                                  {"type": "Button", "onClick": [], "normalColor": "#d9d9d9",
                                   "highlightedColor": "#ffffff", "selectedColor": "#ffffff",
                                   "pressedColor": "#8c8c8c", "disabledColor": "#6b6b6bb0", "fadeDuration": 0.08},
                                  {"type": "LevelStatus", "levelNmber": n, "levelNumber": f"{path}/Number#Text",
                                   "imageBG": f"{name}#Image", "lockObj": f"{path}/Lock", "wonObj": f"{path}/Won",
                                   "bestText": f"{path}/Best#Text", "unlockedColor": GREEN}], [
            obj("Number", [rect((0, 1), (1, 1), (0.5, 1), (0, -20), (0, 110)), text(str(n), 84, bold=True)]),
            obj("Best", [rect((0, 0), (1, 0), (0.5, 0), (0, 14), (-16, 44)), text("", 26, "#e8edf3")]),
            obj("Won", [rect((0, 1), pivot=(0, 1), pos=(12, -12), size=(48, 48)), image(GREEN, False)],
                [obj("Tick", [full(), text("\u2714", 34, WHITE, bold=True)])], active=False),
            padlock(),
        ]))
    # LevelStatus imageBG path must be from a root: fix below.
    for b in buttons:
        for comp in b["components"]:
            if comp["type"] == "LevelStatus":
                comp["imageBG"] = f"{p}/Grid/{b['name']}#Image"
    loading = obj("Loading", [full(), image(INK), {"type": "LoadMenu", "loadingBar": f"{p}/Loading/Bar/Fill#Image"}], [
        obj("Label", [rect(size=(900, 120)), text("Loading the ride...", 56, bold=True)]),
        obj("Bar", [rect(pos=(0, -100), size=(720, 36)), image("#1d232c")], [
            obj("Fill", [rect((0, 0), (1, 1), size=(-8, -8)),
                         image(GREEN, False, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])]),
    ], active=False)
    return obj("Levels", [full(), {"type": "LevelSelection", "Levels": [f"{p}/Grid/Level{n:02d}" for n in range(1, 16)],
                                   "loadingPanel": f"{p}/Loading", "modeTitle": f"{p}/Heading#Text"},
                          navigator(p, [call("MenuController", "MenuController.SetScreens", 1)])], [
        heading("Levels"),
        obj("Grid", [rect(pos=(0, -40), size=(1320, 700))], buttons),
        back_button(p, 1), coin_badge(p), watch_button(p), frame(), loading,
    ], active=False)


def watch_button(screen):
    """Plays the best ride kept of the mode's last ridden level (frontend/ReplayWatch)."""
    b = button("Watch", (-330, 80), (560, 90), None, [call(f"{screen}/Watch", "ReplayWatch.Watch")], BLUE,
               anchor=(1, 0), extra=[obj("Label", [full(), text("", 32, WHITE, bold=True)])], interactable=False)
    b["components"].append({"type": "ReplayWatch", "caption": f"{screen}/Watch/Label#Text", "levels": f"{screen}#LevelSelection"})
    return b


def stat_panel(i, name, material):
    p = f"Canvas/Bicycles/Stats/Bike{i}"
    rows = []
    for j, (field, cap) in enumerate([("weight", "Weight"), ("susspension", "Suspension"), ("handling", "Handling"),
                                      ("grip", "Grip")]):
        rows.append(obj(cap, [rect((0, 1), (1, 1), (0.5, 1), (0, -120 - j * 90), (-60, 70))], [
            obj("Caption", [rect((0, 0), (0.4, 1), size=(0, 0)), text(cap, 34, "#dfe6ee", "MiddleLeft")]),
            obj("Track", [rect((0.4, 0.25), (1, 0.75), size=(0, 0)), image("#2a3340", False)], [
                obj("Fill", [rect((0, 0), (1, 1), size=(0, 0)),
                             image(GOLD, False, imageType="Filled", fillMethod="Horizontal", fillAmount=0)])]),
        ]))
    rows.append(obj("Material", [rect((0, 1), (1, 1), (0.5, 1), (0, -40), (-60, 60)),
                                 text(material, 34, GOLD, "MiddleLeft", True)]))
    return obj(f"Bike{i}", [full(), {"type": "CycleFeatures", "weight": f"{p}/Weight/Track/Fill#Image",
                                     "susspension": f"{p}/Suspension/Track/Fill#Image",
                                     "handling": f"{p}/Handling/Track/Fill#Image", "grip": f"{p}/Grip/Track/Fill#Image",
                                     "material": f"{p}/Material#Text", "materialName": material}], rows, active=False)


def bicycle_screen():
    p = "Canvas/Bicycles"
    return obj("Bicycles", [full(), navigator(p, [call("MenuController", "MenuController.SetScreens", 0)],
                                              f"{p}/Next")], [
        obj("Info", [rect((0, 0.5), pivot=(0, 0.5), pos=(90, 40), size=(640, 640)), image(CARD, False)], [
            obj("Name", [rect((0, 1), (1, 1), (0.5, 1), (0, -30), (-60, 90)), text("", 64, WHITE, "MiddleLeft", True)]),
            obj("State", [rect((0, 1), (1, 1), (0.5, 1), (0, -110), (-60, 50)), text("", 34, "#9fd8b4", "MiddleLeft")]),
        ]),
        obj("Stats", [rect((0, 0.5), pivot=(0, 0.5), pos=(90, -60), size=(640, 460))],
            [stat_panel(i, n, m) for i, (n, _, _, m) in enumerate(BICYCLES)]),
        button("Prev", (-1080, 60), (120, 120), "<", [call("Shop", "CarSelection.PrevCar")], GREY, anchor=(1, 0.5),
               font=70),
        button("Next", (-120, 60), (120, 120), ">", [call("Shop", "CarSelection.NextCar")], GREY, anchor=(1, 0.5),
               font=70),
        button("Buy", (-320, 130), (440, 110), None, [call("Shop", "CarSelection.PurchaseCar")], GOLD,
               anchor=(1, 0), extra=[
                   obj("Label", [rect((0, 0), (0.45, 1), size=(0, 0)), text("Buy", 48, INK, bold=True)]),
                   obj("Price", [rect((0.45, 0), (1, 1), size=(0, 0)), text("0", 48, INK, bold=True)])]),
        button("Select", (-320, 260), (440, 110), "Ride this", [call("Shop", "CarSelection.SelectedCar"),
                                                               call("MenuController", "MenuController.SetScreens", 1)],
               GREEN, anchor=(1, 0)),
        obj("NotEnoughCash", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -180), size=(820, 110)), image("#b3473bf0", False)],
            [obj("Text", [full(), text("Not enough coins yet: win levels to earn more", 36, bold=True)])], active=False),
        heading("Bicycles"), back_button(p, 0), coin_badge(p), watch_video_button(p), frame(),
    ], active=False)


def watch_video_button(p):
    """The bicycle screen's "watch a video for coins": a rewarded video through the persistent
    RewardedVideoController (the AdServices template); a video watched to its end pays 200 coins."""
    b = button("Watch", (-320, 390), (440, 110), "Video: +200 coins",
               [call(f"{p}/Watch", "RewardedVideoButton.Show")], BLUE, anchor=(1, 0), font=40)
    b["components"].append({"type": "RewardedVideoButton", "whichReward": "cash"})
    return b


def volume_slider(name, pos, binding):
    """One volume slider (0..1) of the settings card; moving it calls `binding` with its value."""
    return obj(name, [rect(pos=pos, size=(560, 40)), {"type": "Slider", "onValueChanged": [binding]}], [
        obj("Background", [rect((0, 0.3), (1, 0.7), size=(0, 0)), image("#2a3340")]),
        obj("Fill Area", [rect((0, 0.3), (1, 0.7), size=(-40, 0))], [
            obj("Fill", [rect((0, 0), (0, 1), size=(0, 0)), image(GREEN)])]),
        obj("Handle Slide Area", [rect((0, 0), (1, 1), size=(-40, 0))], [
            obj("Handle", [rect((0, 0), (0, 1), size=(40, 8)), image(WHITE)])]),
    ])


def settings_screen():
    p = "Canvas/Settings"
    # Master goes on the listener (MenuController); music and effects are the
    # sound manager's stored volumes, filled from the store by AudioPanel.
    rows = [("Volume", "Master", 95, call("MenuController", "MenuController.AdjustVolume")),
            ("Music", "Music", 20, call("SoundsManager", "SoundsManager.Music_VolumeChanged")),
            ("Effects", "Effects", -55, call("SoundsManager", "SoundsManager.SFX_VolumeChanged"))]
    card = []
    for name, label, y, binding in rows:
        card.append(obj(f"{name}Label", [rect(pos=(-315, y), size=(200, 50)), text(label, 36, bold=True,
                                                                                 align="MiddleLeft")]))
        card.append(volume_slider(name, (105, y), binding))
    return obj("Settings", [full(), navigator(p, [call("MenuController", "MenuController.SetScreens", 0)],
                                              f"{p}/Card/Volume")], [
        heading("Settings"),
        obj("Card", [rect(pos=(-470, 210), size=(900, 300)), image(CARD, False),
                     {"type": "AudioPanel", "fxSlider": f"{p}/Card/Effects#Slider",
                      "musicSlider": f"{p}/Card/Music#Slider"}], [
            *card,
            obj("Hint", [rect((0, 0), (1, 0), (0.5, 0), (0, 20), (-60, 50)),
                         text("Arrows / d-pad move, Enter / A presses, Esc / B goes back", 28, "#c9d2de")]),
        ]),
        privacy_card(p), back_button(p, 0), *setting_choices(p), frame(),
    ], active=False)


def privacy_card(p):
    """The consent line of the settings screen: the stored answer and the
    button that changes it (withdrawing reloads the first scene, which asks again)."""
    c = f"{p}/Privacy"
    return obj("Privacy", [rect(pos=(470, 210), size=(900, 300)), image(CARD, False),
                           {"type": "ConsentSettings", "statusText": f"{c}/Status#Text",
                            "giveButton": f"{c}/Give", "withdrawButton": f"{c}/Withdraw"}], [
        obj("Caption", [rect((0, 1), (1, 1), (0.5, 1), (0, -30), (0, 64)), text("Privacy", 46, bold=True)]),
        obj("Status", [rect((0, 1), (1, 1), (0.5, 1), (0, -100), (-60, 50)), text("", 32, "#c9d2de")]),
        button("Give", (0, 70), (560, 84), "Share data with partners", [call(c, "ConsentSettings.GiveConsent")],
               BLUE, anchor=(0.5, 0), font=36),
        button("Withdraw", (0, 70), (560, 84), "Withdraw consent", [call(c, "ConsentSettings.ConsentWithDrawn")],
               "#b3473b", anchor=(0.5, 0), font=36),
    ])



def rebind_row(screen):
    """One ride control at a time (the sides of steering and pedal/brake, then the buttons): Previous / Next,
    Rebind (then press a key, pad button, stick, trigger or mouse button), Reset (frontend/RebindPanel)."""
    p = f"{screen}/Rebind"
    return obj("Rebind", [rect(pos=(0, -170), size=(1700, 140)),
                          {"type": "RebindPanel", "actionText": f"{p}/Action/Text#Text", "statusText": f"{p}/Status#Text",
                           "statusBack": f"{p}/StatusBack"}], [
        obj("Action", [rect((0, 1), (0, 1), (0, 1), (0, 0), (840, 90)), image(CARD, False)],
            [obj("Text", [full(), text("", 30, WHITE, bold=True)])]),
        button("Previous", (-735, -45), (190, 90), "Previous", [call(p, "RebindPanel.PreviousAction")], GREY,
               anchor=(1, 1), font=30),
        button("Next", (-525, -45), (190, 90), "Next", [call(p, "RebindPanel.NextAction")], GREY, anchor=(1, 1), font=30),
        button("Rebind", (-315, -45), (190, 90), "Rebind", [call(p, "RebindPanel.Rebind")], BLUE, anchor=(1, 1), font=30),
        button("Reset", (-105, -45), (190, 90), "Reset all", [call(p, "RebindPanel.ResetAll")], GREY,
               anchor=(1, 1), font=30),
        # A dark strip behind the status line while it says something, so it reads over the turntable.
        obj("StatusBack", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 2), (1160, 48)), image(CARD, False)], active=False),
        obj("Status", [rect((0, 0), (1, 0), (0.5, 0), (0, 4), (0, 44)), text("", 28, GOLD)]),
    ])


def setting_choices(screen):
    """Buttons under the volume card that step through stored choices (frontend/SettingChoice)."""
    rows = [("Ghosts", "FwGhostsOn", "Ghosts", ["Off", "On"], 1),
            ("Fullscreen", "FwFullscreen", "Display", ["Window", "Fullscreen"], 0),
            ("Size", None, "Size", [], 0),
            ("Vsync", "FwVsync", "Vsync", ["Off", "On"], 1),
            ("Quality", "FwQuality", "Quality", ["Auto", "Low", "Medium", "High"], 0),
            # The menu's control scheme ("control": 0 keyboard and pad, 2 on-screen touch controls).
            ("Controls", "control", "Controls", ["Keys, pad", "Touch"], 0)]
    out = []
    for i, (name, key, title, choices, default) in enumerate(rows):
        kind = "SettingChoice" if key else "WindowSizeChoice"
        b = button(name, (-750 + i * 300, -20), (285, 90), None, [call(f"{screen}/{name}", f"{kind}.Next")],
                   BLUE, extra=[obj("Label", [full(), text(title, 26, WHITE, bold=True)])])
        if key:
            b["components"].append({"type": "SettingChoice", "key": key, "title": title, "choices": choices,
                                    "defaultValue": default, "caption": f"{screen}/{name}/Label#Text"})
        else:
            b["components"].append({"type": "WindowSizeChoice", "caption": f"{screen}/{name}/Label#Text"})
        if key == "control":
            b["components"][-1]["values"] = [0, 2]
        out.append(b)
    out.append(rebind_row(screen))
    out.append(obj("Pads", [rect(pos=(0, -300), size=(1300, 60)), text("", 32, "#e8edf3"),
                            {"type": "PadList", "caption": f"{screen}/Pads#Text"}]))
    return out
def mirror_deck():
    """The turntable's polished top: a thin disc on the plinth inside the gold
    ring that mirrors the bicycle on show (layer 4, "Water": never drawn into
    a reflection itself). Its plane is the disc's centre plus the clip offset,
    so the reflection meets the bicycle's tyres on the top face."""
    return {"name": "Deck", "layer": "Water", "position": [0, 0.181, 0],
            "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 1.22, "height": 0.002, "segments": 48},
                 "material": {"shader": "Mirror", "color": "#2c333d", "glossiness": 0.6, "reflectivity": 0.45}},
                {"type": "MirrorReflection", "m_ClipPlaneOffset": 0.001}]}


def world_objects():
    def mesh(name, shape, pos, color, rot=(0, 0, 0), **m):
        o = {"name": name, "position": list(pos), "rotation": list(rot),
             "components": [{"type": "MeshRenderer", "mesh": dict(shape=shape, **m),
                             "material": {"color": color, "glossiness": 0.2}}]}
        return o
    trees = []
    for k, (x, z) in enumerate([(-6, 9), (-3.5, 13), (5.5, 11), (8, 7), (-9, 5), (3, 16), (-1, 18)]):
        trees.append(mesh(f"Trunk{k}", "cylinder", (x, 0.6, z), "#6b4a2f", radius=0.15, height=1.2, segments=12))
        trees.append(mesh(f"Crown{k}", "cone", (x, 2.0, z), "#2f7d4a", radius=0.9, height=2.2, segments=16))
    course = [
        mesh("Ground", "plane", (0, 0, 0), "#8fbf6a", size=[120, 120], segments=4),
        mesh("Track", "box", (-1.2, 0.02, 8), "#c8a878", rot=(0, 20, 0), size=[2.4, 0.04, 30]),
        mesh("Ramp", "box", (-2.6, 0.35, 6.5), "#b98d54", rot=(-14, 20, 0), size=[2.0, 0.12, 3.0]),
        mesh("Kicker", "box", (0.6, 0.25, 13), "#b98d54", rot=(-18, 20, 0), size=[2.0, 0.1, 1.8]),
    ]
    for k in range(4):
        course.append(mesh(f"Coin{k}", "cylinder", (-1.8 + k * 0.5, 0.9, 10 + k * 1.2), GOLD,
                           rot=(90, 0, 0), radius=0.22, height=0.05, segments=20))
    slots = []
    for i, (name, tpl, price, _) in enumerate(BICYCLES):
        slots.append({"name": f"Bike{i}", "position": [0, 0.52, 0],
                      "components": [{"type": "Cars", "CarName": name, "templateName": tpl, "carPrice": price,
                                      "CarProperties": f"Canvas/Bicycles/Stats/Bike{i}"}]})
    turntable = {"name": "Turntable", "position": [1.2, 0, 0.8], "rotation": [0, 230, 0],
                 "components": [{"type": "CarRotate", "Speed": 12, "rotationSpeed": 0.4}],
                 "children": [
                     {"name": "Car1", "position": [0, 0.75, 0],
                      "components": [{"type": "BoxCollider", "size": [2.4, 1.5, 2.4]}]},
                     mesh("Plinth", "cylinder", (0, 0.09, 0), "#2c333d", radius=1.3, height=0.18, segments=48),
                     mesh("PlinthRing", "torus", (0, 0.18, 0), GOLD, radius=1.26, tube=0.03, segments=64, sides=8),
                     mirror_deck(),
                 ] + slots}
    return [
        {"name": "Environment", "components": [{
            "type": "RenderEnvironment", "fog": True, "fogMode": "linear", "fogStart": 25, "fogEnd": 90,
            "fogColor": "#cfe0ee", "skyZenithColor": "#3f7fd1", "skyHorizonColor": "#d3e5f2",
            "skyGroundColor": "#a9b99a", "skyExponent": 0.55, "sunSize": 2.2, "ambientSkyColor": "#94acc9",
            "ambientEquatorColor": "#8d959b", "ambientGroundColor": "#5f5a4c", "ambientIntensity": 0.8,
            "shadowDistance": 20}]},
        {"name": "Sun", "rotation": [48, -25, 0],
         "components": [{"type": "Light", "color": "#fff2dd", "intensity": 0.85, "shadows": True, "shadowStrength": 0.7}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.5, -3.6], "rotation": [10, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 200}]},
        {"name": "Course", "components": [], "children": course + trees},
        {"name": "gameScenario", "comment": "The input record the bicycle on show and its rider look for.",
         "components": [{"type": "controlHub"}]},
        turntable,
    ]


# Advertising on the menu: the small banner at the bottom of the screens that
# show the coin balance (its remote position key is "smallBannerPos" + the
# screen's name), and the level-loading interstitial on the ride's loading panel.
BANNER = {"type": "BannerTransformer", "targetBanner": 0, "adPosition": 1}
LOADING_AD = {"type": "PanelAdsController", "panelType": 3, "showStatus": 0}


def place_ads(canvas):
    for screen in canvas["children"]:
        if screen["name"] in ("Title", "Modes", "Levels", "Bicycles"):
            screen["components"].append(dict(BANNER))
        if screen["name"] == "Levels":
            for child in screen.get("children", []):
                if child["name"] == "Loading":
                    child["components"].append(dict(LOADING_AD))
    return canvas


def scene():
    screens = ["Canvas/Title", "Canvas/Modes", "Canvas/Levels", "Canvas/Bicycles", "Canvas/Settings", "Canvas/Trials"]
    objects = world_objects() + [
        place_ads({"name": "Canvas", "layer": "UI",
                   "components": [{"type": "Canvas"},
                                  {"type": "ButtonClickSound", "clickClip": "asset:sounds/sfx/button_click.ogg"}],
                   "children": [title_screen(), mode_screen(), level_screen(), bicycle_screen(), settings_screen(),
                                trial_screen()]}),
        {"name": "MenuController", "components": [{
            "type": "MenuController", "allScreens": screens, "volumeSlider": "Canvas/Settings/Card/Volume#Slider",
            "audioSource": "SoundsManager#AudioSource",
            "balanceTexts": [f"{s}/Coins/Count#Text" for s in screens[:4] + screens[5:]]}]},
        {"name": "Shop", "components": [{
            "type": "CarSelection", "myCars": [f"Turntable/Bike{i}#Cars" for i in range(len(BICYCLES))],
            "buy": "Canvas/Bicycles/Buy", "select": "Canvas/Bicycles/Select",
            "TotalCash": "Canvas/Bicycles/Coins/Count#Text", "carPrice": "Canvas/Bicycles/Buy/Price#Text",
            "notEnoughCash": "Canvas/Bicycles/NotEnoughCash", "carName": "Canvas/Bicycles/Info/Name#Text",
            "stateText": "Canvas/Bicycles/Info/State#Text"}]},
        {"name": "SoundsManager", "components": [
            {"type": "AudioSource", "playOnAwake": False, "loop": True, "spatialBlend": 0, "priority": 0},
            {"type": "SoundsManager", "menuMusic": "asset:sounds/music/menu_loop.ogg",
             "gameMusic": "asset:sounds/music/ride_loop.ogg", "sfxSource": [], "tauntClip": [], "damageClip": []}]},
    ]
    return {"comment": "The front end, build index 1. Made by tools/menu/make_menu_scene.py (edit it there). Screens "
                       "(MenuController.allScreens): 0 Canvas/Title, 1 Canvas/Modes, 2 Canvas/Levels (its Loading panel "
                       "loads the ride), 3 Canvas/Bicycles (the shop is the Shop object, the turntable Turntable), "
                       "4 Canvas/Settings, 5 Canvas/Trials (the time trials; its Loading panel loads TimeTrial).",
            "objects": objects}


COMPANY = "Tarnvik"
# The privacy policy is reached from the game's store page.
PRIVACY_URL = "https://play.google.com/store/apps/details?id=com.tarnvik.freewheel"


def consent_panel():
    """The consent dialog's panel: heading, company name and text, the
    privacy-policy link, accept and decline. Texts are put in by GDPRCompliance."""
    p = "Canvas/Consent"
    card = obj("Card", [rect(size=(1400, 860)), image(CARD)], [
        obj("Heading", [rect((0, 1), (1, 1), (0.5, 1), (0, -40), (-120, 100)), text("", 64, WHITE, bold=True)]),
        obj("Company", [rect((0, 1), (1, 1), (0.5, 1), (0, -150), (-160, 60)),
                        text("", 42, GOLD, "MiddleLeft", True)]),
        obj("Body", [rect((0, 1), (1, 1), (0.5, 1), (0, -215), (-160, 380)),
                     text("", 36, "#e3e8ef", "UpperLeft")]),
        button("PrivacyPolicy", (0, 215), (520, 70), "Privacy policy",
               [call("Consent", "GDPRCompliance.OpenURL", PRIVACY_URL)], BLUE, anchor=(0.5, 0), font=34),
        button("Decline", (-260, 95), (440, 100), "No, thanks", [], GREY, anchor=(0.5, 0), font=40),
        button("Accept", (260, 95), (440, 100), "Accept", [], GREEN, anchor=(0.5, 0), font=44),
    ])
    return obj("Consent", [full(), image("#0b1118f0"), navigator(p, [], f"{p}/Card/Accept")], [card, frame()],
               active=False)


def splash():
    return {"comment": "The first scene, build index 0 (no camera: the window's sky clear). Made by "
                       "tools/menu/make_menu_scene.py. GDPRCompliance (object Consent) shows the consent panel "
                       "(Canvas/Consent) on a first start, then the splash (Canvas/Splash, its video) and the Loading "
                       "panel, whose LoadMenu loads build index 1.",
            "objects": [
                {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
                    obj("Splash", [full()], [
                        obj("Title", [rect(pos=(0, 260), size=(1400, 220)), text("Freewheel", 170, WHITE, bold=True)]),
                        obj("Tagline", [rect(pos=(0, 120), size=(1400, 70)), text("a bicycle riding game", 44, GOLD)]),
                        # Over the title card: the splash video, full screen, with its sound.
                        obj("Video", [full(), {"type": "VideoPlayer", "file": "video/splash.ogv", "playOnAwake": False}]),
                    ], active=False),
                    consent_panel(),
                    obj("Loading", [full(), {"type": "LoadMenu", "loadingBar": "Canvas/Loading/Bar/Fill#Image"}], [
                        obj("Title", [rect(pos=(0, 260), size=(1400, 220)), text("Freewheel", 170, WHITE, bold=True)]),
                        obj("Bar", [rect(pos=(0, -220), size=(600, 20)), image("#1d232c")], [
                            obj("Fill", [rect((0, 0), (1, 1), size=(-6, -6)),
                                         image(GOLD, False, imageType="Filled", fillMethod="Horizontal",
                                               fillAmount=0)])])], active=False),
                ]},
                {"name": "Consent", "components": [{
                    "type": "GDPRCompliance", "splashPanel": "Canvas/Splash", "gdprPanel": "Canvas/Consent",
                    "loadingPanel": "Canvas/Loading", "consentOkay": "Canvas/Consent/Card/Accept#Button",
                    "consentDecline": "Canvas/Consent/Card/Decline#Button",
                    "splashVideo": "Canvas/Splash/Video#VideoPlayer", "companyName": COMPANY,
                    "headingTextObj": "Canvas/Consent/Card/Heading#Text",
                    "CompanyNameTextObj": "Canvas/Consent/Card/Company#Text",
                    "consentTextObj": "Canvas/Consent/Card/Body#Text"}]},
                # The advertising singletons (the ad record, the networks' start-up,
                # the placements, the remote settings listener): made here, they
                # live through every later scene. The consent dialog starts the networks.
                {"name": "AdServices", "template": "AdServices",
                 "components": [{"type": "AdsStarter", "initAdsOnStart": False}]},
                # The remote configuration values (content/remote/config.json
                # unless FREEWHEEL_REMOTE_CONFIG says otherwise), kept for the run.
                {"name": "RemoteConfig", "components": [{"type": "FirebaseStarter"}, {"type": "FirebaseRemote"}]},
            ]}


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in (("MainMenu", scene()), ("Splash", splash())):
        with open(f"{root}/content/scenes/{name}.json", "w") as f:
            json.dump(data, f, indent=1, ensure_ascii=False)
            f.write("\n")
