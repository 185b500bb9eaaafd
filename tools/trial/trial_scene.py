"""The "TimeTrial" scene: the trial controller, its catalogue of courses,
the bicycles and their respawn templates, the camera rig, the input hub,
the music and every panel. Bicycles, camera rig, input hub and touch
controls are taken from the ride scene (content/scenes/GamePlay.json), so
both rides handle alike. Used by make_trials.py."""
import copy
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GAMEPLAY = ROOT / "content" / "scenes" / "GamePlay.json"
GC = "GameController"
BIKE_TEMPLATES = ["Bicycle_MTB", "Bicycle_FullSuspension", "Bicycle_BMX", "Bicycle_Road"]

WHITE = "#ffffff"
CARD = "#1d232cf0"
SHADE = "#0b0f1499"


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full():
    return rect((0, 0), (1, 1))


def node(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(name, value, size=36, pos=(0, 0), box=(700, 70), colour=WHITE, bold=False, align="MiddleCenter",
         anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return node(name, [rect(anchor, anchor, pivot, pos, box),
                       {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour,
                        "bold": bold}])


def button(name, label, calls, pos, size=(520, 96), colour="#3d8bf2", anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    on_click = [{"target": target, "method": method} for target, method in calls]
    return node(name, [rect(anchor, anchor, pivot, pos, size), {"type": "Image", "color": colour},
                       {"type": "Button", "onClick": on_click}],
                [node("Label", [full(), {"type": "Text", "text": label, "fontSize": 36, "alignment": "MiddleCenter",
                                          "color": WHITE, "bold": True}])])


def video_button(name, label, path, reward, ask, grant, pos):
    """An offer button that asks for a rewarded video: the click writes the
    offer's request marker (`ask`), then shows the video; a video watched to
    its end calls `grant` on the offer (target, method)."""
    b = button(name, label, [ask, (path, "RewardedVideoButton.Show")], pos)
    b["components"].append({"type": "RewardedVideoButton", "whichReward": reward,
                            "onGranted": [{"target": grant[0], "method": grant[1]}]})
    return b


def card(name, title, header_colour, children, size=(860, 700), extra=None, active=False):
    header = node("Header", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 130)), {"type": "Image", "color": header_colour}],
                  [node("Title", [full(), {"type": "Text", "text": title, "fontSize": 60, "alignment": "MiddleCenter",
                                            "color": WHITE, "bold": True}])])
    body = node("Card", [rect(size=size), {"type": "Image", "color": CARD}], [header] + children)
    return node(name, [full(), {"type": "Image", "color": SHADE}] + (extra or []), [body], active=active)


def bar(name, path, pos, size=(720, 36)):
    return node(name, [rect(pos=pos, size=size), {"type": "Image", "color": "#1d232cc0"}],
                [node("Fill", [rect((0, 0), (1, 1), size=(-8, -8)),
                               {"type": "Image", "color": "#2fb36b", "imageType": "Filled",
                                "fillMethod": "Horizontal", "fillAmount": 0}])])


def trial_bicycle(original, name, active=False):
    """A ride-scene bicycle for the trials: the trial's contact components
    instead of the ride's (no damage meter or water watcher here)."""
    b = copy.deepcopy(original)
    b["name"] = name
    b["active"] = active
    comps = [c for c in b["components"] if c["type"] != "PlayerHit"]
    comps.append({"type": "LevelFail"})
    comps.append({"type": "PlayerController", "snowPartical": "CamSwitch/BackCam/Snowfall"})
    b["components"] = comps
    return b


def snowfall():
    # Flakes drift down round the camera, left behind in the world as it moves.
    flakes = node("Snowfall", [{"type": "ParticleSystem", "looping": True, "duration": 5, "rateOverTime": 300,
                                "maxParticles": 1600, "startLifetime": [3.5, 5.0], "startSpeed": [0.1, 0.4],
                                "startSize": [0.04, 0.08], "shape": "sphere", "shapeRadius": 16,
                                "gravityModifier": 0.04, "drag": 0.5, "simulationSpace": "world",
                                "startColors": ["#ffffff", "#eef4ff"], "colorOverLifetimeEnd": [1, 1, 1, 0]}],
                  active=False)
    flakes["position"] = [0, 5, 8]
    return flakes


def sky(name, zenith, horizon, ground, fog, fog_end, ambient):
    return node(name, [{"type": "RenderEnvironment", "fog": True, "fogMode": "linear", "fogStart": 50,
                        "fogEnd": fog_end, "fogColor": fog, "skyZenithColor": zenith, "skyHorizonColor": horizon,
                        "skyGroundColor": ground, "ambientSkyColor": ambient, "ambientEquatorColor": "#8a9199",
                        "ambientGroundColor": "#5f5a4e", "ambientIntensity": 0.95, "shadowDistance": 50}],
                active=False)


def make(clock_table):
    ride = json.loads(GAMEPLAY.read_text(encoding="utf-8"))
    objs = {o["name"]: o for o in ride["objects"]}
    canvas_src = {c["name"]: c for c in objs["Canvas"]["children"]}
    bikes_src = {b["name"]: b for b in objs["Bicycles"]["children"]}
    env = objs["Environment"]["components"][0]

    bicycles = node("Bicycles", [], [trial_bicycle(bikes_src[n], n) for n in BIKE_TEMPLATES])
    templates = node("BicycleTemplates", [], [trial_bicycle(bikes_src[n], n) for n in BIKE_TEMPLATES], active=False)

    rig = copy.deepcopy(objs["CamSwitch"])
    back = next(c for c in rig["children"] if c["name"] == "BackCam")
    back["children"].append(snowfall())

    looks = node("SkyLooks", [], [
        sky("Normal", env["skyZenithColor"], env["skyHorizonColor"], env["skyGroundColor"], env["fogColor"],
            env["fogEnd"], env["ambientSkyColor"]),
        sky("Snow", "#8fa3b8", "#e6edf3", "#dfe6ec", "#e9eef3", 220, "#b7c4d2"),
    ])
    scenery = node("Scenery", [], [
        node("Normal", [], active=False),
        node("Snow", [{"type": "AudioSource", "clip": "asset:sounds/sfx/wind_loop.ogg", "loop": True,
                       "playOnAwake": True, "volume": 0.55, "spatialBlend": 0}], active=False),
    ])
    music2 = node("Music2", [{"type": "AudioSource", "clip": "asset:sounds/music/ride_loop_2.ogg", "loop": True,
                              "playOnAwake": True, "enabled": False, "spatialBlend": 0}])

    # ---- the canvas
    play = copy.deepcopy(canvas_src["Play"])
    play["name"] = "Play"
    play["active"] = False
    play["children"] = [c for c in play["children"] if c["name"] != "PauseButton"]
    play["children"].append(button("PauseButton", "II", [(GC, "GameController.PuseMethod")], (-40, -40), (110, 110),
                                   "#1d232cc0", (1, 1), (1, 1)))
    clock = node("Clock", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -30), (250, 90)), {"type": "Image",
                                                                                       "color": "#1d232cc0"},
                           {"type": "Timer1", "minutes": "Canvas/Play/Clock/Minutes#Text",
                            "seconds": "Canvas/Play/Clock/Seconds#Text", "trainigMode_Time": clock_table,
                            "outofTimeText": "Canvas/Play/Hurry"}],
                 [text("Minutes", "00", 56, (-62, 0), (110, 90), bold=True),
                  text("Colon", ":", 56, (0, 4), (30, 90), bold=True),
                  text("Seconds", "00", 56, (62, 0), (110, 90), bold=True)])
    play["children"].append(clock)
    play["children"].append(node("Hurry", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -130), (700, 60)),
                                           {"type": "Text", "text": "Hurry! The clock is running out",
                                            "fontSize": 36, "alignment": "MiddleCenter", "color": "#ffd34d",
                                            "bold": True}], active=False))
    play["children"].append(node("EnergyLow", [rect((0, 1), (0, 1), (0, 1), (40, -200), (520, 50)),
                                               {"type": "Text", "text": "Thirsty: grab a drink bottle",
                                                "fontSize": 30, "alignment": "MiddleLeft", "color": "#ffd34d"}],
                                 active=False))
    play["children"].append(node("EnergyUp", [rect((0, 1), (0, 1), (0, 1), (40, -200), (520, 50)),
                                              {"type": "Text", "text": "Refreshed!", "fontSize": 30,
                                               "alignment": "MiddleLeft", "color": "#7fe0a0"}], active=False))
    play["children"].append(node("CheckPointUI", [rect((0, 1), (0, 1), (0, 1), (40, -250), (520, 50)),
                                                  {"type": "Text", "text": "Drink bottle: energy full",
                                                   "fontSize": 26, "alignment": "MiddleLeft", "color": "#c9d2de"}],
                                 active=False))

    hud = node("Hud", [full()], [
        text("LevelLabel", "Trial", 40, (40, -36), (140, 60), bold=True, align="MiddleLeft", anchor=(0, 1),
             pivot=(0, 1)),
        text("Level", "1", 40, (170, -36), (120, 60), bold=True, align="MiddleLeft", anchor=(0, 1), pivot=(0, 1)),
        node("Coins", [rect((1, 1), (1, 1), (1, 1), (-180, -40), (240, 90)), {"type": "Image", "color": "#1d232cc0"}],
             [text("Count", "0", 44, (20, 0), (200, 90), "#ffd34d", True)]),
    ])

    steps = []
    for i, label in enumerate(["3", "2", "1", "GO!"]):
        step = text(f"Step{i}", label, 200, (0, 60), (900, 260), "#ffd34d" if i == 3 else WHITE, True)
        step["active"] = False
        steps.append(step)
    # The ride itself stays free of banners, from the count-down on.
    countdown = node("CountDown", [full(), {"type": "BannerHider"}], steps)

    pause = card("Pause", "Paused", "#2a3342", [
        button("Resume", "Resume", [(GC, "GameController.ResumeButton")], (0, 120), colour="#2fb36b"),
        button("Settings", "Sound", [(GC, "GameController.SettingMethod")], (0, 10)),
        button("NextSong", "Next song", [(GC, "GameController.PlaySongs")], (0, -100)),
        button("Replay", "Restart the trial", [(GC, "GameController.ReplayBUtton")], (0, -210)),
        button("Home", "Menu", [(GC, "GameController.HomeButton")], (0, -310), colour="#6c7686"),
    ], size=(820, 820))

    slider = copy.deepcopy(next(c for c in canvas_src["Settings"]["children"][0]["children"]
                                if c["name"] == "MusicRow"))
    slider["name"] = "VolumeRow"
    slider["components"][0]["anchoredPosition"] = [0, -220]
    for child in slider["children"]:
        if child["name"] == "Label":
            child["components"][1]["text"] = "Volume"
        else:
            child["name"] = "Volume"
            s = next(c for c in child["components"] if c["type"] == "Slider")
            s["onValueChanged"] = [{"target": GC, "method": "GameController.SoundSetting"}]
    settings = card("Settings", "Sound", "#2a3342", [
        slider, button("Close", "Close", [(GC, "GameController.CloseSettingMethod")], (0, -160), colour="#2fb36b"),
    ], size=(820, 520))

    respawn = card("Respawn", "You fell!", "#e0524a", [
        text("Message", "Ride on from the last checkpoint?", 34, (0, 190), colour="#c9d2de"),
        node("Ring", [rect(pos=(0, 40), size=(180, 180)), {"type": "Image", "color": "#3a4455"}],
             [node("Fill", [full(), {"type": "Image", "color": "#ffd34d", "imageType": "Filled",
                                     "fillMethod": "Radial360", "fillAmount": 0}])]),
        button("Coins", "Respawn: 5000 coins", [("Canvas/Respawn", "Respawn.ResPawnPlayer_OnCoins")], (0, -130),
               colour="#2fb36b"),
        video_button("Video", "Respawn: watch a video", "Canvas/Respawn/Card/Video", "levelrespawn",
                     ("Canvas/Respawn", "Respawn.ReSpwanOnVideo"), ("Canvas/Respawn", "Respawn.ResPawnPlayer_OnVideo"),
                     (0, -240)),
    ], extra=[{"type": "Respawn", "circlebar": "Canvas/Respawn/Card/Ring/Fill#Image",
               "levelFailPanel": "Canvas/Fail", "RespawnPosition": "RespawnPoint",
               "player": [f"BicycleTemplates/{n}" for n in BIKE_TEMPLATES],
               "videoOffer": "Canvas/Respawn/Card/Video"}])

    time_up = card("TimeUp", "Time is up!", "#e0a13d", [
        text("Message", "Buy 120 more seconds and ride on", 34, (0, 190), colour="#c9d2de"),
        button("Coins", "+120 s: 5000 coins", [("Canvas/Play/Clock", "Timer1.GetExtraTime_OnCoins")], (0, 60),
               colour="#2fb36b"),
        video_button("Video", "+120 s: watch a video", "Canvas/TimeUp/Card/Video", "timer",
                     ("Canvas/Play/Clock", "Timer1.GetExtraTime_OnVideo_Call"),
                     ("Canvas/Play/Clock", "Timer1.GetExtraTime_OnVideo"), (0, -50)),
        button("Replay", "Restart the trial", [(GC, "GameController.ReplayBUtton")], (0, -160), colour="#6c7686"),
        button("Home", "Menu", [(GC, "GameController.HomeButton")], (0, -260), colour="#6c7686"),
    ], size=(820, 760))

    fail = card("Fail", "Trial failed", "#e0524a", [
        text("Message", "Try again: the checkpoints save your place.", 32, (0, 90), colour="#c9d2de"),
        button("Replay", "Try again", [(GC, "GameController.ReplayBUtton")], (0, 0), colour="#2fb36b"),
        button("Home", "Menu", [(GC, "GameController.HomeButton")], (0, -110), colour="#6c7686"),
    ], size=(820, 560), extra=[{"type": "AudioSource", "clip": "asset:sounds/sfx/fail_sting.ogg"}])

    complete_src = canvas_src["Complete"]
    reward = copy.deepcopy(next(c for c in complete_src["children"][0]["children"] if c["name"] == "Reward"))
    reward["components"][0]["anchoredPosition"] = [0, -260]  # under the message, clear of it
    complete = card("Complete", "Trial complete!", "#2fb36b", [
        text("Message", "Beat the clock. The next trial is open.", 32, (0, 190), colour="#c9d2de"),
        # The time against the ghost of the trial's best ride (GhostRider writes it).
        text("Ghost", "", 28, (0, 143), colour="#9fd8ff"),
        reward,
        button("Next", "Next trial", [(GC, "GameController.NextBUtton")], (0, -60), colour="#2fb36b"),
        button("Replay", "Ride it again", [(GC, "GameController.ReplayBUtton")], (0, -170)),
        button("Home", "Menu", [(GC, "GameController.HomeButton")], (0, -270), colour="#6c7686"),
    ], size=(860, 760), extra=[
        {"type": "AudioSource", "clip": "asset:sounds/sfx/win_sting.ogg"},
        {"type": "LevelCompleteReward", "earndCoins": "Canvas/Complete/Card/Reward/Earned#Text",
         "totalCoinsText": "Canvas/Complete/Card/Reward/Total#Text",
         "previousCoinsText": "Canvas/Complete/Card/Reward/Previous#Text",
         "trainingModeCoins": [0], "CarrierModeCoins": [0],
         "TimeTrailModeCoins": [150 + 15 * i for i in range(40)],
         "coinAudioSource": "Canvas/Complete/Card/Reward#AudioSource"}])

    loading = node("Loading", [full(), {"type": "Image", "color": "#0b0f14ee"},
                               {"type": "LoadingAnimation", "loadingBar": "Canvas/Loading/Bar/Fill#Image"}],
                   [text("Label", "Loading...", 56, (0, 0), (900, 120), bold=True), bar("Bar", "", (0, -100))],
                   active=False)

    canvas = copy.deepcopy(objs["Canvas"])
    canvas["children"] = [hud, play, countdown, pause, settings, respawn, time_up, fail, complete, loading]

    controller = {
        "type": "GameController",
        "startRide": True,
        "rideScene": "TimeTrial",
        "player": [f"Bicycles/{n}" for n in BIKE_TEMPLATES],
        "Materials": ["SkyLooks/Normal#RenderEnvironment", "SkyLooks/Snow#RenderEnvironment"],
        "pausePanel": "Canvas/Pause", "settingPanel": "Canvas/Settings", "loadingPanel": "Canvas/Loading",
        "loadingImg": "Canvas/Loading/Bar/Fill#Image",
        "gamePlayUI": "Canvas/Play",
        "gamePlayMusic": "Audio",
        "voulmeSlider": "Canvas/Settings/Card/VolumeRow/Volume#Slider",
        "cameraAudioListner": "CamSwitch/BackCam#AudioListener",
        "coinsText": "Canvas/Hud/Coins/Count#Text",
        "counterTexts": [f"Canvas/CountDown/Step{i}" for i in range(4)],
        "RespawnPanel": "Canvas/Respawn",
        "levelFailPanel": "Canvas/Fail",
        "LevelComplete": "Canvas/Complete",
        "newTransform": "RespawnPoint",
        "CheckPointUI": "Canvas/Play/CheckPointUI",
        "fuelPointUI": "Canvas/Play/EnergyUp",
        "outofTime": "Canvas/TimeUp",
        "lowFueltext": "Canvas/Play/EnergyLow",
        "WinParticle": "CamSwitch/BackCam/Celebration",
        "levelNo": "Canvas/Hud/Level#Text",
        "Env": ["Scenery/Normal", "Scenery/Snow"],
        "musicNo": 0,
        "audioSources": ["Audio#AudioSource", "Music2#AudioSource"],
    }
    objects = [
        looks,
        objs["Sun"],
        copy.deepcopy(objs["Audio"]),
        music2,
        objs["gameScenario"],
        node(GC, [controller, {"type": "TrialCatalogue", "gameController": "GameController#GameController",
                               "container": "Levels", "set": "TimeTrial", "count": 40},
                  {"type": "TrialPanelKeys", "gameController": "GameController#GameController",
                   "submitButtons": ["Canvas/Pause/Card/Resume#Button", "Canvas/Complete/Card/Next#Button",
                                     "Canvas/Fail/Card/Replay#Button", "Canvas/Respawn/Card/Coins#Button",
                                     "Canvas/TimeUp/Card/Coins#Button"]}]),
        node("Levels", []),
        node("RespawnPoint", []),
        scenery,
        bicycles,
        templates,
        rig,
        canvas,
    ]
    return {"comment": "The time trials (written by tools/trial/make_trials.py): GameController with the trial "
                       "catalogue, the bicycles and their respawn templates, the chase camera rig, the input hub and "
                       "the trial's canvas.",
            "objects": objects}
