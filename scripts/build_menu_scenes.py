#!/usr/bin/env python3
"""Builds the start page and the menu scene (content/scenes/start.json and menu.json).

The menu is a few hundred interface objects wired to each other by id, too many to keep
in step by hand; this builder is the source and its output is committed. Run it after a
change and commit both:

    python3 scripts/build_menu_scenes.py

Layout: 1280 x 720 canvas units (scaled with the window). Pages of the menu's page
manager, by number: 0 hub, 1 mode choice, 2 car selection, 3 track selection,
4 options, 10 loading, 11 championship selection, 12 championship start (press a key).
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# ---------------------------------------------------------------- palette
INK = [0.93, 0.95, 1.0, 1.0]
DIM = [0.62, 0.68, 0.8, 1.0]
ACCENT = [1.0, 0.58, 0.12, 1.0]
GOLD = [1.0, 0.82, 0.25, 1.0]
PANEL = [0.05, 0.07, 0.12, 0.82]
PANEL_SOFT = [0.05, 0.07, 0.12, 0.55]
# Rounded corners of cards and buttons, a faint rim on buttons, a soft shadow under big texts
# (canvas units; the Image and Text fields of the same names).
CORNER = 12
BUTTON_CORNER = 14
BUTTON_RIM = [1.0, 1.0, 1.0, 0.14]
TITLE_SIZE = 30  # texts this size and up get the shadow
SHADOW = {"shadowColor": [0.0, 0.0, 0.0, 0.55], "shadowOffset": [0, -2]}
BUTTON_COLORS = {
    "normalColor": [0.14, 0.17, 0.26, 0.95],
    "highlightedColor": [0.24, 0.29, 0.42, 1.0],
    "pressedColor": [0.85, 0.42, 0.05, 1.0],
    "selectedColor": [1.0, 0.55, 0.1, 1.0],
    "disabledColor": [0.22, 0.22, 0.25, 0.55],
}
TRACKS = [
    # display name, scene, open from the start, coin price
    ("Green Valley", "Track_01", True, 0),
    ("Sunset Coast", "Track_02", True, 0),
    ("Harbour Streets", "Track_03", True, 0),
    ("Alpine Ridge", "Track_04", False, 2000),
    ("Dusty Farm", "Track_05", False, 3500),
    ("Autumn Lakes", "Track_06", False, 5000),
]
CAR_PRICES = [0, 1500, 3000, 5000]
CHAMPIONSHIPS = "assets/championship_inventory.json"
# Seconds of a fast race on each track (the first quartile of Expert races in `vexo report`): the
# default best-times tables start there, so a good drive can beat them but not every drive.
PAR_SECONDS = {"Track_01": 176, "Track_02": 223, "Track_03": 205, "Track_04": 236, "Track_05": 208,
               "Track_06": 259}
DEFAULT_DRIVERS = ["ACE", "BOLT", "CRUZ", "DASH", "EVO"]


def default_times(scene):
    """The authored best-times table of a track, slowest last, in milliseconds."""
    par = PAR_SECONDS[scene]
    return {"Names": DEFAULT_DRIVERS,
            "Score": [int(round(par * f * 10)) * 100 for f in (1.0, 1.04, 1.08, 1.13, 1.2)]}


class Scene:
    """Objects with ids; references are written as the referred object's id."""

    def __init__(self, name):
        self.name = name
        self.next_id = 1
        self.roots = []

    def obj(self, name, parent=None, components=None, active=True, tag=None, position=None, rotation=None,
            scale=None):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if tag:
            o["tag"] = tag
        if not active:
            o["active"] = False
        if position is not None:
            o["position"] = position
        if rotation is not None:
            o["rotation"] = rotation
        if scale is not None:
            o["scale"] = scale
        o["components"] = components or []
        if parent is None:
            self.roots.append(o)
        else:
            parent.setdefault("children", []).append(o)
        return o

    def write(self, path):
        data = {"scene": self.name, "objects": self.roots}
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


def ref(o):
    return None if o is None else o["id"]


def comp(o, type_name):
    for c in o["components"]:
        if c["type"] == type_name:
            return c
    raise KeyError(type_name)


def rect(ax, ay, w, h, x=0, y=0, pivot=(0.5, 0.5), anchor_max=None):
    amax = anchor_max if anchor_max is not None else [ax, ay]
    return {"type": "RectTransform", "fields": {
        "anchorMin": [ax, ay], "anchorMax": amax, "pivot": list(pivot),
        "anchoredPosition": [x, y], "sizeDelta": [w, h]}}


def stretch(l=0, b=0, r=0, t=0):
    return {"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
        "anchoredPosition": [(l - r) / 2, (b - t) / 2], "sizeDelta": [-(l + r), -(b + t)]}}


def text_comp(text, size=22, color=INK, align="MiddleCenter", bold=False):
    f = {"text": text, "fontSize": size, "color": color, "alignment": align}
    if bold:
        f["fontStyle"] = "Bold"
    if size >= TITLE_SIZE:
        f.update(SHADOW)
    return {"type": "Text", "fields": f}


def pinned(r):
    """Whether a rectangle has one anchor point (a card of its own size, not a stretched band)."""
    f = r["fields"]
    return f["anchorMin"] == f["anchorMax"]


def image_comp(color=(1, 1, 1, 1), sprite=None, raycast=True, preserve=False, **extra):
    f = {"color": list(color)}
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    if preserve:
        f["preserveAspect"] = True
    f.update(extra)
    return {"type": "Image", "fields": f}


def action(target, component, operation, arg=None):
    a = {"target": ref(target), "component": component, "operation": operation}
    if isinstance(arg, bool):
        a.update(argument="Bool", boolArgument=arg)
    elif isinstance(arg, int):
        a.update(argument="Int", intArgument=arg)
    elif isinstance(arg, float):
        a.update(argument="Float", floatArgument=arg)
    elif isinstance(arg, str):
        a.update(argument="String", stringArgument=arg)
    return a


def label(sc, parent, name, text, r, size=22, color=INK, align="MiddleCenter", bold=False, active=True):
    return sc.obj(name, parent, [r, text_comp(text, size, color, align, bold)], active=active)


def panel(sc, parent, name, r, color=PANEL, sprite=None, active=True, radius=None):
    """A backing rectangle; plain-colour cards of their own size get round corners (radius None),
    bands stretched over their parent and pictures keep square ones unless a radius is given."""
    if radius is None:
        radius = CORNER if pinned(r) and not sprite else 0
    extra = {"cornerRadius": radius} if radius else {}
    return sc.obj(name, parent, [r, image_comp(color, sprite, raycast=False, **extra)], active=active)


def button(sc, parent, name, caption, r, on_click=(), size=24, active=True, interactable=True):
    plate = image_comp(cornerRadius=BUTTON_CORNER, borderWidth=2, borderColor=BUTTON_RIM)
    b = sc.obj(name, parent, [r, plate, {"type": "Button", "fields": {
        "interactable": interactable, "colors": dict(BUTTON_COLORS), "onClick": list(on_click)}}], active=active)
    label(sc, b, name + "_Label", caption, stretch(), size=size, bold=True)
    return b


def add_click(b, *actions):
    comp(b, "Button")["fields"]["onClick"].extend(actions)


def nav(b, up=None, down=None, left=None, right=None):
    comp(b, "Button")["fields"]["navigation"] = {
        "mode": "Explicit", "selectOnUp": ref(up), "selectOnDown": ref(down),
        "selectOnLeft": ref(left), "selectOnRight": ref(right)}


SELECTABLES = ("Button", "Slider", "Toggle", "Dropdown")


def selectable(o):
    """The widget component of `o` that takes the focus."""
    for c in o["components"]:
        if c["type"] in SELECTABLES:
            return c
    raise KeyError("%s has no button, slider, toggle or drop-down" % o["name"])


def link(o, up=None, down=None, left=None, right=None):
    """Explicit navigation of any focusable widget (nav() is the same for buttons)."""
    selectable(o).setdefault("fields", {})["navigation"] = {
        "mode": "Explicit", "selectOnUp": ref(up), "selectOnDown": ref(down),
        "selectOnLeft": ref(left), "selectOnRight": ref(right)}


def set_link(o, **directions):
    """Changes only the named neighbours (up=, down=, left=, right=) of a widget's navigation."""
    fields = selectable(o).setdefault("fields", {})
    n = fields.setdefault("navigation", {"mode": "Explicit"})
    for d, target in directions.items():
        n["selectOn" + d.capitalize()] = ref(target)


def find_with(root, type_name):
    """The first object at or under `root` that carries a component of `type_name`, or None."""
    stack = [root]
    while stack:
        o = stack.pop(0)
        if any(c["type"] == type_name for c in o["components"]):
            return o
        stack.extend(o.get("children", []))
    return None


def column(buttons, wrap=True):
    """Up/down navigation through a list of buttons (wrapping at the ends)."""
    n = len(buttons)
    for i, b in enumerate(buttons):
        up = buttons[i - 1] if (i > 0 or wrap) else None
        down = buttons[(i + 1) % n] if (i < n - 1 or wrap) else None
        nav(b, up=up, down=down)


def page(sc, canvas, name, first=None):
    p = sc.obj(name, canvas, [stretch(), {"type": "CanvasGroup", "fields": {
        "alpha": 0.0, "interactable": False, "blocksRaycasts": False}}], active=False)
    return p


def pulse(amount=0.06, speed=0.5):
    """objGrow breathing in and out by `amount` of its size, one breath per 1/speed seconds."""
    return {"type": "objGrow", "fields": {"speed": speed, "curve": {"keys": [
        {"time": 0, "value": 1, "inTangent": 0, "outTangent": 0},
        {"time": 0.5, "value": 1 + amount, "inTangent": 0, "outTangent": 0},
        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}}


def switchable(o):
    o["components"].append({"type": "ActiveSwitch"})
    return o


def look_at(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def car_visuals(sc, parent, template, name):
    """A copy of a car template's meshes (wheels and body) for a decorative model."""
    with open(os.path.join(CONTENT, template)) as f:
        car = json.load(f)
    holder = sc.obj(name, parent, [], active=True)

    def copy(src, dst_parent):
        comps = [c for c in src.get("components", []) if c["type"] == "MeshRenderer"]
        o = sc.obj(src["name"], dst_parent, comps, position=src.get("position"), rotation=src.get("rotation"),
                   scale=src.get("scale"))
        for ch in src.get("children", []):
            copy(ch, o)

    for ch in car.get("children", []):
        if ch["name"] in ("Grp_Wheels", "Grp_BodyPlusBlobShadow"):
            copy(ch, holder)
    return holder


def stage(sc):
    """The 3-D set: a floor, the display stands and the camera that frames them."""
    sc.obj("Stage_Floor", None, [{"type": "MeshRenderer", "fields": {
        "primitive": "Box", "color": [0.08, 0.09, 0.13, 1], "size": [80, 0.2, 80], "offset": [0, -0.1, 0]}}],
        position=[0, 0, 0])
    stands = []
    # Seen from the camera (looking towards -z), -x is to the right: player 2 stands right of player 1.
    for i, x in enumerate([0.0, -1.15, 30.0, 32.0]):
        s = sc.obj("Stand_P%d" % (i + 1), None, [{"type": "MeshRenderer", "fields": {
            "primitive": "Cylinder", "color": [0.2, 0.22, 0.3, 1], "size": [0.85, 0.06, 0.85],
            "offset": [0, 0.03, 0]}}], position=[x, 0, 0])
        sc.obj("Stand_Ring", s, [{"type": "MeshRenderer", "fields": {
            "primitive": "Cylinder", "color": [1.0, 0.55, 0.1, 1], "size": [0.9, 0.02, 0.9],
            "offset": [0, 0.005, 0], "lit": False}}])
        pivot = sc.obj("Pivot_Car_P%d" % (i + 1), s, [
            {"type": "pivotCarSelection"},
            {"type": "SimpleRotation", "fields": {"speed": 18, "dir": [0, 1, 0]}}],
            position=[0, 0.175, 0], rotation=[0, 150, 0])
        stands.append((s, pivot))
    eye = [0.0, 0.62, 1.75]
    target = [0.0, 0.16, 0.0]
    cam = sc.obj("Cam_Menu", None, [
        {"type": "Camera", "fields": {"fieldOfView": 38, "backgroundColor": [0.04, 0.05, 0.09, 1],
                                      "farClipPlane": 100}},
        {"type": "MenuPreviewCamera", "fields": {"companion": ref(stands[1][0]),
                                                 "shiftWithCompanion": [-0.575, 0.1, 0.45]}}],
        tag="CameraMainMenu", position=eye, rotation=look_at(eye, target))
    return stands, cam


# ---------------------------------------------------------------- championship pages
CHAMP_SLOT_X = [-350, 0, 350]  # card centres, canvas units from the middle
CHAMP_CARD = (300, 380)         # a slot's card: the picture, then its name bar
CHAMP_CARD_Y = 20               # card centre
CHAMP_ICON = 250                # the slot object itself: the championship's picture (square)
CHAMP_PAD = 14                  # around the picture
CHAMP_BAR_H = CHAMP_CARD[1] - CHAMP_ICON - 2 * CHAMP_PAD
# The slot's state colours tint its name bar only (the picture stays as drawn).
CHAMP_BAR_COLORS = {
    "normalColor": [0.1, 0.12, 0.19, 0.96],
    "highlightedColor": [0.2, 0.24, 0.36, 1.0],
    "pressedColor": [0.85, 0.42, 0.05, 1.0],
    "selectedColor": [1.0, 0.55, 0.1, 1.0],
    "disabledColor": [0.22, 0.22, 0.25, 0.55],
}


def track_count(n):
    """The slot's track count as the page writes it ("1 Track", "4 Tracks")."""
    return "%d %s" % (n, "Track" if n <= 1 else "Tracks")


def build_championship_page(sc, champ, chooses, go, event_system):
    """Page 11: the championships three at a time (v2_Championship on the page), the arrows
    that scroll them, Back, and the yes/no confirmation that leads to page 12."""
    with open(os.path.join(CONTENT, CHAMPIONSHIPS)) as f:
        listed = json.load(f)["fields"]["listOfChampionship"]

    panel(sc, champ, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    panel(sc, champ, "img_Shade", stretch(), color=PANEL_SOFT)
    label(sc, champ, "txt_Title", "Championship", rect(0.5, 1, 600, 70, 0, -60), size=44, bold=True)
    label(sc, champ, "txt_Subtitle", "A series of races for points. Win it to open the next one.",
          rect(0.5, 1, 900, 36, 0, -108), size=20, color=DIM)

    cw, ch = CHAMP_CARD
    icon_y = CHAMP_CARD_Y + ch / 2 - CHAMP_PAD - CHAMP_ICON / 2
    frames, slots, names, counts, locks = [], [], [], [], []
    for s, x in enumerate(CHAMP_SLOT_X):
        c = listed[s] if s < len(listed) else None
        # Behind the slot, so written first: the highlight frame, then the card.
        frames.append(panel(sc, champ, "img_ChampFrame_%d" % s, rect(0.5, 0.5, cw + 12, ch + 12, x, CHAMP_CARD_Y),
                            color=ACCENT, active=False))
        panel(sc, champ, "img_ChampCard_%d" % s, rect(0.5, 0.5, cw, ch, x, CHAMP_CARD_Y),
              color=[0.09, 0.11, 0.17, 1.0])
        slot = sc.obj("btn_Champ_%d" % s, champ, [
            rect(0.5, 0.5, CHAMP_ICON, CHAMP_ICON, x, icon_y),
            image_comp(sprite=c["championshipIconOn"] if c else None, preserve=True),
            {"type": "Button", "fields": {"colors": dict(CHAMP_BAR_COLORS), "onClick": []}}], active=c is not None)
        bar = sc.obj("img_ChampBar_%d" % s, slot, [rect(0.5, 0, cw, CHAMP_BAR_H, 0, -CHAMP_PAD, pivot=(0.5, 1)),
                                                   image_comp()])
        names.append(label(sc, bar, "txt_ChampName_%d" % s, c["championshipName"] if c else "",
                           rect(0.5, 1, cw - 20, 44, 0, -34), size=30, bold=True))
        counts.append(label(sc, bar, "txt_ChampTracks_%d" % s, track_count(len(c["TracksName"])) if c else "",
                            rect(0.5, 0, cw - 20, 30, 0, 24), size=20, color=[1, 1, 1, 0.78]))
        # The padlock shades the picture part of the card; the name stays readable.
        lock = sc.obj("Grp_ChampLock_%d" % s, slot, [
            rect(0.5, 0.5, cw, CHAMP_ICON + 2 * CHAMP_PAD), image_comp([0.02, 0.03, 0.06, 0.62], raycast=False)],
            active=bool(c) and not c.get("UnlockChampionship", True))
        panel(sc, lock, "img_Padlock_%d" % s, rect(0.5, 0.5, 96, 96), color=[1, 1, 1, 1],
              sprite="pictures/menu/lock.png")
        comp(slot, "Button")["fields"]["targetGraphic"] = ref(bar)
        add_click(slot, action(champ, "v2_Championship", "SelectANewChampionship", s))
        slots.append(slot)
        locks.append(lock)
    for s, slot in enumerate(slots):
        # The frame follows the pointer and the keyboard focus.
        slot["components"].append({"type": "Vexo_ButtonTasks", "fields": {
            "objArrow_01": ref(frames[0]), "objArrow_02": ref(frames[1]), "objArrow_03": ref(frames[2]),
            "slotNumber": s}})

    b_last = button(sc, champ, "btn_LastChamp", "<", rect(0.5, 0.5, 64, 110, -572, CHAMP_CARD_Y), size=40)
    b_next = button(sc, champ, "btn_NextChamp", ">", rect(0.5, 0.5, 64, 110, 572, CHAMP_CARD_Y), size=40)
    b_back = button(sc, champ, "btn_ChampionshipBack", "Back", rect(0, 0, 220, 60, 60, 50, pivot=(0, 0.5)),
                    size=26)
    label(sc, champ, "txt_ChampKeys", "Left / Right: choose   Return: start", rect(0.5, 0, 600, 30, 0, 50),
          size=18, color=DIM)
    add_click(b_last, action(champ, "v2_Championship", "LastChamp"))
    add_click(b_next, action(champ, "v2_Championship", "NextChamp"))
    add_click(b_back, action(chooses, "MainMenuManageChooses", "Vexo_PressButtonBackFromChampionship"),
              go("Page_Mode"))
    # Left and right walk the slots and, past the ends, the arrows (passed over while hidden).
    for s, slot in enumerate(slots):
        nav(slot, left=slots[s - 1] if s > 0 else b_last, right=slots[s + 1] if s < 2 else b_next, down=b_back)
    nav(b_last, right=slots[0], down=b_back)
    nav(b_next, left=slots[2], down=b_back)
    nav(b_back, up=slots[0])

    # The confirmation: a shade over the page that stops pointers, and a yes/no panel.
    grp = switchable(sc.obj("Grp_YesNo_Start", champ, [stretch(), image_comp([0.01, 0.02, 0.05, 0.72])],
                            active=False))
    box = panel(sc, grp, "img_ConfirmPanel", rect(0.5, 0.5, 620, 260, 0, 30), color=[0.06, 0.08, 0.13, 0.97])
    panel(sc, box, "img_ConfirmAccent", rect(0.5, 1, 620, 6, 0, -3), color=ACCENT)
    label(sc, box, "txt_Confirm", "Start this championship?", rect(0.5, 1, 580, 50, 0, -62), size=34, bold=True)
    label(sc, box, "txt_ConfirmInfo", "Every race gives points by place.", rect(0.5, 1, 580, 30, 0, -106),
          size=20, color=DIM)
    b_yes = button(sc, box, "btn_Validate", "Yes", rect(0.5, 0, 200, 60, -120, 58), size=28)
    b_no = button(sc, box, "btn_No", "No", rect(0.5, 0, 200, 60, 120, 58), size=28)
    nav(b_yes, left=b_no, right=b_no)
    nav(b_no, left=b_yes, right=b_yes)
    add_click(b_yes, action(grp, "ActiveSwitch", "SetActive", False), go("Page_ChampionshipStart"))
    add_click(b_no, action(champ, "v2_Championship", "Vexo_SelectLastChampionship"),
              action(grp, "ActiveSwitch", "SetActive", False))
    # Escape: No while the confirmation is open, otherwise Back. Only the first MenuBack to see a
    # press acts and they run in scene order, so the page's own comes after the confirmation's.
    grp["components"].append({"type": "MenuBack", "fields": {"backButton": ref(b_no)}})
    sc.obj("Keys_ChampionshipBack", champ, [{"type": "MenuBack", "fields": {"backButton": ref(b_back)}}])

    # Root objects, so a sound is never cut by a page switch.
    click = sc.obj("Audio_ChampionshipClick", None, [{"type": "AudioSource", "fields": {
        "clip": "sounds/menu_click.wav", "volume": 0.8}}])
    wrong = sc.obj("Audio_ChampionshipWrong", None, [{"type": "AudioSource", "fields": {
        "clip": "sounds/menu_click.wav", "volume": 0.7, "pitch": 0.55}}])

    champ["components"].append({"type": "v2_Championship", "fields": {
        "_championshipInventory": CHAMPIONSHIPS,
        "slot_01": [ref(o) for o in slots],
        "_Text": [ref(o) for o in names],
        "lastChampionship": ref(b_last),
        "nextChampionship": ref(b_next),
        "eventSystem": ref(event_system),
        "focusWhenBackArrowHides": ref(slots[0]),
        "focusWhenNextArrowHides": ref(slots[2]),
        "objSelector": [ref(o) for o in frames],
        "listTextTrackNumberInTheChamp": [ref(o) for o in counts],
        "listPadlock": [ref(o) for o in locks],
        "btn_Validate": ref(b_yes),
        "Grp_YesNo_Start": ref(grp),
        "audioClick": ref(click),
        "audioWrong": ref(wrong),
    }})
    return {"page": champ, "slots": slots, "back": b_back}


def build_championship_start(sc, start, champ_page, canvas, loading):
    """Page 12: the press-a-key page between the confirmation and the loading page."""
    panel(sc, start, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    panel(sc, start, "img_Shade", stretch(), color=[0.02, 0.03, 0.06, 0.35])
    band = panel(sc, start, "img_Band", rect(0, 0.5, 0, 250, 0, 10, anchor_max=[1, 0.5]),
                 color=[0.04, 0.05, 0.1, 0.8])
    panel(sc, band, "img_BandTop", rect(0, 1, 0, 5, 0, 0, pivot=(0.5, 1), anchor_max=[1, 1]), color=ACCENT)
    panel(sc, band, "img_BandBottom", rect(0, 0, 0, 5, 0, 0, pivot=(0.5, 0), anchor_max=[1, 0]), color=ACCENT)
    label(sc, band, "txt_ChampionshipHeader", "CHAMPIONSHIP", rect(0.5, 1, 600, 40, 0, -42), size=26,
          color=ACCENT, bold=True)
    press = label(sc, band, "txt_PressAnyKey", "Press any key", rect(0.5, 0.5, 1000, 100, 0, 4), size=80,
                  bold=True)
    press["components"].append(pulse())
    label(sc, band, "txt_FirstRace", "to start the first race", rect(0.5, 0, 800, 40, 0, 42), size=28,
          color=DIM)
    start["components"].append({"type": "MenuTransition", "fields": {
        "b_isMainMenu": True,
        "objChampionship": ref(champ_page["page"]),
        "canvasMainMenu": ref(canvas),
        "canvasGroup": ref(loading),
    }})


# ---------------------------------------------------------------- start page
def build_start():
    sc = Scene("Start")
    # The advertising switches and the service's start-up live from the start page on. With
    # adverts enabled, a locked track offers a rewarded advert that unlocks it.
    sc.obj("InitializeAds", None, [{"type": "InitializeAds", "fields": {"b_EnableAds": True}}])
    sc.obj("MyAppStart", None, [{"type": "MyAppStart"}])
    canvas = sc.obj("Canvas_Start", None, [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0.5}}])
    panel(sc, canvas, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    label(sc, canvas, "txt_Title", "VEXO RACER", rect(0.5, 0.58, 900, 140), size=96, bold=True)
    label(sc, canvas, "txt_Subtitle", "arcade racing", rect(0.5, 0.47, 600, 50), size=30, color=ACCENT)
    loading = label(sc, canvas, "txt_Loading", "Loading…", rect(0.5, 0.14, 500, 40), size=24, color=DIM)
    sc.obj("InitPage", None, [{"type": "InitPage", "fields": {"WaitDuration": 2.0, "loadingText": ref(loading)}}])
    return sc


# ---------------------------------------------------------------- menu
def build_menu():
    sc = Scene("Menu")
    stands, cam = stage(sc)
    sc.obj("InitializeAds", None, [{"type": "InitializeAds", "fields": {"b_EnableAds": True}}])
    event_system = sc.obj("EventSystem", None, [{"type": "EventSystem"}])
    # The championship state lives from the menu on and survives every scene change; a later
    # visit of the menu makes a copy that removes itself.
    sc.obj("championshipManager", None, [{"type": "championshipM", "fields": {"champInventory": CHAMPIONSHIPS}}])
    # The car page reads the players' left/right bindings: a fresh store gets the defaults here,
    # as a race would write them.
    sc.obj("DefaultInputs", None, [{"type": "EnsureDefaultInputs"}])

    canvas = sc.obj("Canvas_MainMenu", None, [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0.5}},
                                              {"type": "Menu_Manager"}])

    pages = {}
    hub = pages[0] = page(sc, canvas, "Page_Hub")
    mode = pages[1] = page(sc, canvas, "Page_Mode")
    cars = pages[2] = page(sc, canvas, "Page_CarSelection")
    tracks = pages[3] = page(sc, canvas, "Page_TrackSelection")
    options = pages[4] = page(sc, canvas, "Page_Options")
    controls = pages[5] = page(sc, canvas, "Page_Controls")
    loading = pages[10] = page(sc, canvas, "Page_Loading")
    champ = pages[11] = page(sc, canvas, "Page_ChampionshipSelection")
    champ_start = pages[12] = page(sc, canvas, "Page_ChampionshipStart")
    hub["active"] = True  # the page the scene opens on, before the menu's start picks one
    comp(hub, "CanvasGroup")["fields"].update(alpha=1.0, interactable=True, blocksRaycasts=True)

    # Objects whose components the buttons call; created first so buttons can name them.
    menu_manager_obj = canvas
    chooses = sc.obj("MainMenuManageChooses", None, [{"type": "MainMenuManageChooses"}])
    scroll = sc.obj("ScrollMenu_Manager", None, [{"type": "MainMenu"}])
    objects_ref = sc.obj("ObjectsReference", None, [{"type": "objRef_MainMenu"}])
    car_sel = sc.obj("CarSelection", None, [{"type": "CarSelection"}])
    track_sel = sc.obj("TrackSelection", None, [{"type": "TrackSelection"}, {"type": "UIButtons"}])
    leaderboard_obj = sc.obj("LeaderboardSystem", None, [{"type": "LeaderboardSystem"}])
    load_scene = sc.obj("LoadAScene", None, [{"type": "LoadAScene"}])

    def go(page_name):
        return action(menu_manager_obj, "Menu_Manager", "GoToOtherPage", page_name)

    # Header: the coin balance, over every page.
    header = sc.obj("Header", canvas, [rect(1, 1, 260, 56, -24, -20, pivot=(1, 1))])
    panel(sc, header, "img_CoinsPanel", stretch(), color=PANEL)
    panel(sc, header, "img_Coin", rect(0, 0.5, 36, 36, 30, 0), color=[1, 1, 1, 1], sprite="pictures/menu/coin.png")
    coins_text = label(sc, header, "txt_TotalCoins", "0", rect(0, 0.5, 190, 50, 60, 0, pivot=(0, 0.5)), size=28,
                       color=GOLD, align="MiddleLeft", bold=True)

    # ------------------------------------------------------------ page 0: hub
    panel(sc, hub, "img_Shade", rect(0, 0.5, 470, 720, 0, 0, pivot=(0, 0.5)), color=PANEL_SOFT)
    label(sc, hub, "txt_Title", "VEXO RACER", rect(0, 1, 460, 90, 40, -70, pivot=(0, 0.5)), size=60, bold=True,
          align="MiddleLeft")
    label(sc, hub, "txt_Subtitle", "Pick a seat, then a car.", rect(0, 1, 460, 40, 42, -125, pivot=(0, 0.5)),
          size=22, color=DIM, align="MiddleLeft")
    y0 = 430
    b_solo = button(sc, hub, "btn_Solo", "1 Player", rect(0, 0, 340, 62, 60, y0, pivot=(0, 0.5)), size=28)
    b_multi = button(sc, hub, "btn_Multi", "2 Players", rect(0, 0, 340, 62, 60, y0 - 80, pivot=(0, 0.5)), size=28)
    b_opts = button(sc, hub, "btn_Options", "Options", rect(0, 0, 340, 62, 60, y0 - 160, pivot=(0, 0.5)), size=28)
    b_online = button(sc, hub, "btn_Online", "Online", rect(0, 0, 340, 62, 60, y0 - 240, pivot=(0, 0.5)), size=28)
    b_quit = button(sc, hub, "btn_Quit", "Quit", rect(0, 0, 340, 62, 60, y0 - 320, pivot=(0, 0.5)), size=28)
    label(sc, hub, "txt_Hint", "Arrows or pad to move, Return or A to choose, Esc or B to go back",
          rect(0.5, 0, 1200, 36, 0, 26), size=18, color=DIM)
    column([b_solo, b_multi, b_opts, b_online, b_quit])
    add_click(b_online, action(chooses, "MainMenuManageChooses", "Vexo_PressButtonOnlineMultiplayer"))
    add_click(b_opts, go("Page_Options"))
    add_click(b_quit, action(track_sel, "UIButtons", "F_QuitGame"))

    # The hub's turning car: a set of its own away from the car page's stands, with its own camera
    # in front of the stage camera. Menu_Manager shows it (menuCar, cyborg) on the hub only.
    menu_car = sc.obj("HubDisplay", None, [], active=False, position=[-20, 0, 0])
    sc.obj("Stand_Hub", menu_car, [{"type": "MeshRenderer", "fields": {
        "primitive": "Cylinder", "color": [0.2, 0.22, 0.3, 1], "size": [0.85, 0.06, 0.85],
        "offset": [0, 0.03, 0]}}])
    hub_pivot = sc.obj("Pivot_Car_Hub", menu_car, [{"type": "SimpleRotation", "fields": {"speed": 14}}],
                       position=[0, 0.175, 0], rotation=[0, 150, 0])
    car_visuals(sc, hub_pivot, "templates/cars/car_01.json", "Car_Hub")
    hub_eye = [-20 + 0.75, 0.7, 2.1]
    sc.obj("Cam_Hub", menu_car, [{"type": "Camera", "fields": {
        "fieldOfView": 36, "backgroundColor": [0.04, 0.05, 0.09, 1], "farClipPlane": 100, "depth": 1}}],
        position=[hub_eye[0] + 20, hub_eye[1], hub_eye[2]], rotation=look_at(hub_eye, [-20 + 0.55, 0.16, 0]))
    cyborg = sc.obj("HubRing", None, [{"type": "MeshRenderer", "fields": {
        "primitive": "Cylinder", "color": [1.0, 0.55, 0.1, 1], "size": [0.95, 0.02, 0.95], "lit": False,
        "offset": [0, 0.005, 0]}}], active=False, position=[-20, 0, 0])

    # ------------------------------------------------------------ page 1: mode
    panel(sc, mode, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    panel(sc, mode, "img_Shade", rect(0, 0.5, 470, 720, 0, 0, pivot=(0, 0.5)), color=PANEL)
    label(sc, mode, "txt_Title", "Choose a mode", rect(0, 1, 440, 80, 40, -80, pivot=(0, 0.5)), size=44, bold=True,
          align="MiddleLeft")
    b_arcade = button(sc, mode, "btn_Arcade", "Arcade", rect(0, 0, 340, 62, 60, 470, pivot=(0, 0.5)), size=28)
    b_trial = button(sc, mode, "btn_TimeTrial", "Time Trial", rect(0, 0, 340, 62, 60, 390, pivot=(0, 0.5)), size=28)
    b_champ = button(sc, mode, "btn_Championship", "Championship", rect(0, 0, 340, 62, 60, 310, pivot=(0, 0.5)),
                     size=28)
    b_mode_back = button(sc, mode, "btn_BackSelectMode", "Back", rect(0, 0, 340, 62, 60, 190, pivot=(0, 0.5)),
                         size=28)
    mode_help = label(sc, mode, "txt_ModeHelp",
                      "Arcade: race three computer drivers.\nTime Trial: alone against the clock.\n"
                      "Championship: a series of races for points.",
                      rect(0, 0, 420, 110, 40, 80, pivot=(0, 0.5)), size=18, color=DIM, align="MiddleLeft")
    column([b_arcade, b_trial, b_champ, b_mode_back])

    # ------------------------------------------------------------ page 2: cars
    label(sc, cars, "txt_Title", "Choose your car", rect(0.5, 1, 600, 70, 0, -52), size=40, bold=True)
    # Player 1's arrows and name, player 2's arrows and label.
    # One player: big arrows either side of the car. Two players: a pair under each car.
    p1 = sc.obj("Grp_P1Arrows", cars, [stretch()])
    b_p1_prev = button(sc, p1, "btn_P1_Last", "<", rect(0.5, 0.5, 64, 90, -330, 40), size=40)
    b_p1_next = button(sc, p1, "btn_P1_Next", ">", rect(0.5, 0.5, 64, 90, 330, 40), size=40)
    car_name = label(sc, cars, "txt_CarName", "", rect(0.5, 0, 500, 44, 0, 232), size=30, bold=True)
    p2 = sc.obj("Buttons_Choose_Car", cars, [stretch()], active=False)
    label(sc, p2, "txt_Player1", "P1", rect(0.5, 1, 200, 40, -250, -110), size=26, color=ACCENT, bold=True)
    text_p2 = label(sc, p2, "txt_Player2", "P2", rect(0.5, 1, 200, 40, 250, -110), size=26, color=ACCENT, bold=True)
    b_p1s_prev = button(sc, p2, "btn_P1_LastSmall", "<", rect(0.5, 0.5, 56, 56, -400, 40), size=30)
    b_p1s_next = button(sc, p2, "btn_P1_NextSmall", ">", rect(0.5, 0.5, 56, 56, -100, 40), size=30)
    b_p2_prev = button(sc, p2, "btn_P2_Last", "<", rect(0.5, 0.5, 56, 56, 100, 40), size=30)
    b_p2_next = button(sc, p2, "btn_P2_Next", ">", rect(0.5, 0.5, 56, 56, 400, 40), size=30)
    label(sc, p2, "txt_P1Keys", "Left / Right", rect(0.5, 0.5, 200, 30, -250, -40), size=16, color=DIM)
    label(sc, p2, "txt_P2Keys", "S / F", rect(0.5, 0.5, 200, 30, 250, -40), size=16, color=DIM)

    # Price, lock and buy.
    price_tab = sc.obj("Grp_CarPrice", cars, [rect(0.5, 0, 220, 50, -120, 170)], active=False)
    panel(sc, price_tab, "img_PricePanel", stretch(), color=PANEL)
    panel(sc, price_tab, "img_Coin", rect(0, 0.5, 32, 32, 28, 0), color=[1, 1, 1, 1], sprite="pictures/menu/coin.png")
    price_text = label(sc, price_tab, "txt_CarPrice", "0", rect(0, 0.5, 150, 44, 54, 0, pivot=(0, 0.5)), size=26,
                       color=GOLD, align="MiddleLeft", bold=True)
    b_buy_car = button(sc, cars, "btn_BuyCar", "Buy", rect(0.5, 0, 180, 50, 100, 170), size=26, active=False)
    car_lock = panel(sc, cars, "img_CarLock", rect(0.5, 0.5, 72, 72, 0, 40), color=[1, 1, 1, 0.9],
                     sprite="pictures/menu/lock.png", active=False)
    locked_info = label(sc, cars, "txt_CarLockedInfo", "Buy this car to race it", rect(0.5, 0, 500, 30, 0, 126),
                        size=20, color=ACCENT, active=False)

    # Decorative statistic bars.
    bars_grp = sc.obj("Grp_CarDetails", cars, [rect(0, 0, 260, 190, 40, 110, pivot=(0, 0))])
    panel(sc, bars_grp, "img_DetailsPanel", stretch(), color=PANEL_SOFT)
    bars = []
    for i, name in enumerate(["Speed", "Acceleration", "Handling", "Grip", "Brakes"]):
        yy = 70 - i * 34
        label(sc, bars_grp, "txt_Detail_%d" % i, name, rect(0, 0.5, 110, 26, 14, yy, pivot=(0, 0.5)), size=16,
              color=DIM, align="MiddleLeft")
        panel(sc, bars_grp, "img_DetailBack_%d" % i, rect(0, 0.5, 120, 12, 126, yy, pivot=(0, 0.5)),
              color=[0.2, 0.22, 0.3, 1])
        bars.append(sc.obj("img_Detail_%d" % i, bars_grp, [
            rect(0, 0.5, 120, 12, 126, yy, pivot=(0, 0.5)),
            image_comp(ACCENT, raycast=False, type="Filled", fillMethod="Horizontal", fillAmount=0.5)]))

    b_car_back = button(sc, cars, "btn_CarBack", "Back", rect(0, 0, 220, 60, 60, 50, pivot=(0, 0.5)), size=26)
    b_car_next = button(sc, cars, "btn_CarContinue", "Continue", rect(1, 0, 260, 60, -60, 50, pivot=(1, 0.5)),
                        size=26)
    label(sc, cars, "txt_CarKeys", "Left / Right: change car", rect(0.5, 0, 500, 30, 0, 50), size=18, color=DIM)
    # Left and right change the car on this page, so they never move the focus here.
    nav(b_car_next, up=b_buy_car, down=b_car_back)
    nav(b_car_back, up=b_car_next, down=b_car_next)
    nav(b_buy_car, down=b_car_next)
    for b in (b_p1_prev, b_p1_next, b_p1s_prev, b_p1s_next, b_p2_prev, b_p2_next):
        nav(b, down=b_car_next)
    for b in (b_p1_prev, b_p1s_prev):
        add_click(b, action(car_sel, "CarSelection", "lastCar", 0))
    for b in (b_p1_next, b_p1s_next):
        add_click(b, action(car_sel, "CarSelection", "NextCar", 0))
    add_click(b_p2_prev, action(car_sel, "CarSelection", "lastCar", 1))
    add_click(b_p2_next, action(car_sel, "CarSelection", "NextCar", 1))
    add_click(b_buy_car, action(car_sel, "CarSelection", "buyCarNow"))
    add_click(b_car_back, go("Page_Mode"))
    add_click(b_car_next, go("Page_TrackSelection"))

    # ------------------------------------------------------------ page 3: tracks
    # The menu shows the track's background at 0.7 of its size: authored 1/0.7 of the screen.
    background = sc.obj("img_TrackBackground", tracks, [rect(0.5, 0.5, 1829, 1029), image_comp(
        [1, 1, 1, 1], "pictures/menu/track_background.png", raycast=False)])
    label(sc, tracks, "txt_Title", "Choose a track", rect(0.5, 1, 600, 70, 0, -52), size=40, bold=True)
    frame = panel(sc, tracks, "img_TrackFrame", rect(0.5, 0.5, 540, 316, 0, 50), color=[1.0, 0.58, 0.12, 0.9])
    cur_pic = sc.obj("img_CurrentTrack", tracks, [rect(0.5, 0.5, 528, 297, 0, 50), image_comp(
        [1, 1, 1, 1], "pictures/tracks/%s.png" % TRACKS[0][1], raycast=False)])
    last_pic = sc.obj("img_LastTrack", tracks, [rect(0.5, 0.5, 192, 108, -470, 50), image_comp(
        [0.7, 0.7, 0.7, 0.85], "pictures/tracks/%s.png" % TRACKS[0][1], raycast=False)])
    next_pic = sc.obj("img_NextTrack", tracks, [rect(0.5, 0.5, 192, 108, 470, 50), image_comp(
        [0.7, 0.7, 0.7, 0.85], "pictures/tracks/%s.png" % TRACKS[0][1], raycast=False)])
    track_name = label(sc, tracks, "txt_TrackName", TRACKS[0][0], rect(0.5, 0.5, 540, 44, 0, -138), size=32,
                       bold=True)
    button_lock = sc.obj("Grp_TrackLock", tracks, [rect(0.5, 0.5, 528, 297, 0, 50)], active=False)
    panel(sc, button_lock, "img_LockShade", stretch(), color=[0, 0, 0, 0.55])
    panel(sc, button_lock, "img_Lock", rect(0.5, 0.5, 96, 96, 0, 16), color=[1, 1, 1, 1],
          sprite="pictures/menu/lock.png")
    label(sc, button_lock, "txt_Locked", "Locked", rect(0.5, 0.5, 300, 40, 0, -60), size=26, bold=True)

    coin_tab = sc.obj("Grp_TrackPrice", tracks, [rect(0.5, 0, 220, 50, -120, 150)], active=False)
    panel(sc, coin_tab, "img_PricePanel", stretch(), color=PANEL)
    panel(sc, coin_tab, "img_Coin", rect(0, 0.5, 32, 32, 28, 0), color=[1, 1, 1, 1], sprite="pictures/menu/coin.png")
    track_price_text = label(sc, coin_tab, "txt_TrackPrice", "0", rect(0, 0.5, 150, 44, 54, 0, pivot=(0, 0.5)),
                             size=26, color=GOLD, align="MiddleLeft", bold=True)
    coin_lock = panel(sc, tracks, "img_TrackCoinLock", rect(0.5, 0.5, 56, 56, 236, 170), color=[1, 1, 1, 1],
                      sprite="pictures/menu/lock.png", active=False)
    b_buy_track = button(sc, tracks, "btn_BuyTrack", "Buy", rect(0.5, 0, 180, 50, 100, 150), size=26, active=False)

    b_track_last = button(sc, tracks, "btn_LastTrack", "<", rect(0.5, 0.5, 64, 90, -312, 50), size=40)
    b_track_next = button(sc, tracks, "btn_NextTrack", ">", rect(0.5, 0.5, 64, 90, 312, 50), size=40)
    b_diff = button(sc, tracks, "btn_Difficulty", "", rect(0, 0, 300, 56, 60, 150, pivot=(0, 0.5)), size=22)
    label(sc, b_diff, "txt_DifficultyCaption", "Computer", rect(0, 0.5, 150, 40, 16, 0, pivot=(0, 0.5)),
          size=20, align="MiddleLeft", color=DIM)
    diff_text = label(sc, b_diff, "txt_Difficulty", "Easy", rect(1, 0.5, 140, 40, -16, 0, pivot=(1, 0.5)), size=24,
                      align="MiddleRight", bold=True)
    b_play = button(sc, tracks, "btn_Play", "Race!", rect(1, 0, 260, 60, -60, 50, pivot=(1, 0.5)), size=30)
    b_track_back = button(sc, tracks, "btn_TrackBack", "Back", rect(0, 0, 220, 60, 60, 50, pivot=(0, 0.5)),
                          size=26)

    # The best-times panel (time trial), with the line about the track's ghost at its foot.
    import pages_ghost
    lead_shadow = panel(sc, tracks, "img_LeaderboardShadow", rect(1, 0.5, 270, 400, -12, 24, pivot=(1, 0.5)),
                        color=[0, 0, 0, 0.45], active=False)
    lead = sc.obj("Grp_Leaderboard", tracks, [rect(1, 0.5, 270, 400, -18, 30, pivot=(1, 0.5)),
                                              image_comp([0.06, 0.08, 0.13, 0.97], raycast=False)], active=False)
    lead_title = label(sc, lead, "txt_LeaderboardTrack", "", rect(0.5, 1, 250, 36, 0, -24), size=22, bold=True,
                       color=ACCENT)
    label(sc, lead, "txt_LeaderboardHead", "Best times", rect(0.5, 1, 280, 26, 0, -52), size=16, color=DIM)
    lead_pos = label(sc, lead, "txt_LeadPos", "", rect(0, 1, 36, 290, 12, -70, pivot=(0, 1)), size=16,
                     align="UpperLeft")
    lead_name = label(sc, lead, "txt_LeadName", "", rect(0, 1, 120, 290, 50, -70, pivot=(0, 1)), size=16,
                      align="UpperLeft")
    lead_score = label(sc, lead, "txt_LeadScore", "", rect(0, 1, 100, 290, 164, -70, pivot=(0, 1)), size=16,
                       align="UpperLeft")
    pages_ghost.ghost_info_label(sc, lead, rect(0.5, 0, 250, 28, 0, 20))

    nav(b_track_last, right=b_play, down=b_play)
    nav(b_track_next, left=b_play, down=b_play)
    nav(b_play, up=b_buy_track, left=b_track_back, right=b_track_next, down=b_play)
    nav(b_track_back, up=b_diff, right=b_play, left=b_track_last)
    nav(b_diff, up=b_track_last, down=b_track_back, right=b_buy_track)
    nav(b_buy_track, left=b_diff, down=b_play, up=b_track_next)
    # Left and right from Race! browse the tracks directly, which is what a player expects of the arrows.
    comp(b_play, "Button")["fields"]["navigation"]["selectOnLeft"] = ref(b_track_last)
    add_click(b_track_last, action(track_sel, "UIButtons", "LastScene"))
    add_click(b_track_next, action(track_sel, "UIButtons", "NextScene"))
    add_click(b_buy_track, action(track_sel, "UIButtons", "buyTrackNow"))
    add_click(b_diff, action(track_sel, "UIButtons", "chooseDifficulty"))
    add_click(b_play, action(track_sel, "UIButtons", "LoadASceneWhenPlayIsPressed_MainMenu"))
    add_click(b_track_back, action(track_sel, "TrackSelection", "BackFromTrackSelection"), go("Page_CarSelection"))

    # ------------------------------------------------------------ page 4: options
    # Sound, picture and a way to the controls page. The widget rows come from their own modules
    # (imported here: they import this module's helpers).
    import pages_controls
    import pages_quality
    import pages_sound
    panel(sc, options, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    panel(sc, options, "img_Shade", stretch(), color=PANEL_SOFT)
    label(sc, options, "txt_Title", "Options", rect(0.5, 1, 600, 70, 0, -60), size=44, bold=True)
    label(sc, options, "txt_SoundTitle", "Sound", rect(0.5, 0.5, 900, 34, 0, 200), size=24, color=ACCENT,
          bold=True, align="MiddleLeft")
    sound = pages_sound.sound_widgets(sc, options, 150)
    label(sc, options, "txt_PictureTitle", "Picture", rect(0.5, 0.5, 900, 34, 0, 90), size=24, color=ACCENT,
          bold=True, align="MiddleLeft")
    quality = pages_quality.quality_widgets(sc, options, 0)
    ghosts = pages_ghost.ghost_switch_row(sc, options, -125)
    b_controls = button(sc, options, "btn_Controls", "Controls", rect(0.5, 0, 300, 60, -170, 130), size=26)
    b_opt_back = button(sc, options, "btn_OptionsBack", "Back", rect(0.5, 0, 300, 60, 170, 130), size=26)
    label(sc, options, "txt_OptionsHint", "Arrows or pad to move, Return or A to choose, left and right set the volume",
          rect(0.5, 0, 900, 30, 0, 70), size=16, color=DIM)
    # Left and right belong to the slider (the volume); the toggle is reached from below.
    link(sound["slider"], down=quality["first"])
    link(sound["toggle"], down=quality["first"], left=sound["slider"])
    for o in quality.get("bottom", [quality["first"]]):
        set_link(o, down=ghosts["toggle"])
    selectable(ghosts["toggle"])
    link(ghosts["toggle"], up=quality.get("bottom", [quality["first"]])[0], down=b_controls)
    top = quality.get("top", [quality["first"]])
    for o in top:
        set_link(o, up=sound["slider"])
    set_link(top[-1], up=sound["toggle"])  # the toggle stands above the row's right end
    nav(b_controls, up=ghosts["toggle"], right=b_opt_back, left=b_opt_back)
    nav(b_opt_back, up=ghosts["toggle"], left=b_controls, right=b_controls)
    add_click(b_opt_back, go("Page_Hub"))

    # ------------------------------------------------------------ page 5: controls
    # Opaque, so the car stands of the 3D stage behind the menu do not show through.
    panel(sc, controls, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    made_controls = pages_controls.build_controls_page(sc, controls, event_system, [go("Page_Options")])
    setup_inputs = find_with(controls, "SetupInputs")
    add_click(b_controls, *([action(setup_inputs, "SetupInputs", "InitWhenButtonInputsIsPressed")] if setup_inputs else []),
              go("Page_Controls"))
    del made_controls

    # ------------------------------------------------------------ page 10: loading
    panel(sc, loading, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")
    label(sc, loading, "txt_LoadingTrack", "Get ready", rect(0.5, 0.55, 800, 70), size=48, bold=True)
    loading_text = label(sc, loading, "txt_Loading", "Loading 0%", rect(0.5, 0.42, 500, 44), size=28, color=ACCENT)

    # ------------------------------------------------------------ page 11: championships
    champ_page = build_championship_page(sc, champ, chooses, go, event_system)

    # ------------------------------------------------------------ page 12: press a key to start
    build_championship_start(sc, champ_start, champ_page, canvas, loading)

    # ------------------------------------------------------------ the mode and player buttons
    # Solo/Multi: the number of players, the panels that depend on it, then the modes.
    add_click(b_solo, action(chooses, "MainMenuManageChooses", "Choose_Solo_Or_Multi", "Solo"), go("Page_Mode"))
    add_click(b_multi, action(chooses, "MainMenuManageChooses", "Choose_Solo_Or_Multi", "Multi"), go("Page_Mode"))
    add_click(b_mode_back, go("Page_Hub"))
    # Arcade and time trial go on to the car page; time trial shows the best times instead of the
    # difficulty.
    for b, m in ((b_arcade, "Arcade"), (b_trial, "TimeTrial")):
        add_click(b, action(chooses, "MainMenuManageChooses", "Choose_GameMode", m),
                  action(chooses, "MainMenuManageChooses", "Vexo_PressButtonArcadeTrial"),
                  action(lead, "ActiveSwitch", "SetActive", m == "TimeTrial"),
                  action(lead_shadow, "ActiveSwitch", "SetActive", m == "TimeTrial"),
                  action(b_diff, "ActiveSwitch", "SetActive", m != "TimeTrial"),
                  go("Page_CarSelection"),
                  action(car_sel, "CarSelection", "initCarSelection", 0))
    for o in (lead, lead_shadow, b_diff):
        switchable(o)
    add_click(b_champ, action(chooses, "MainMenuManageChooses", "Choose_GameMode", "Championship"),
              action(chooses, "MainMenuManageChooses", "Vexo_PressButtonChampionship"),
              go("Page_ChampionshipSelection"))

    # Escape and the pad's east button go back on every page that has a way back.
    for p, back in ((mode, b_mode_back), (cars, b_car_back), (tracks, b_track_back), (options, b_opt_back)):
        p["components"].append({"type": "MenuBack", "fields": {"backButton": ref(back)}})
    # What depends on the number of players, set each time the page opens.
    cars["components"].append({"type": "PanelsByPlayerCount", "fields": {
        "onePlayer": [ref(p1), ref(bars_grp)], "twoPlayers": [ref(p2), ref(stands[1][0])]}})
    mode["components"].append({"type": "PanelsByPlayerCount", "fields": {"onePlayer": [ref(b_trial)]}})
    # The focused button of each page when it opens.
    for p, first in ((hub, b_solo), (mode, b_arcade), (cars, b_car_next), (tracks, b_play),
                     (options, sound["slider"]), (champ, champ_page["slots"][0])):
        p["components"].append({"type": "PageFocus", "fields": {"firstSelected": ref(first)}})

    # ------------------------------------------------------------ components' fields
    comp(canvas, "Menu_Manager")["fields"] = {
        "List_GroupCanvas": [ref(pages.get(i)) for i in range(13)],
        "totalCoinstext": ref(coins_text),
        "menuCar": ref(menu_car),
        "cyborg": ref(cyborg),
    }
    comp(chooses, "MainMenuManageChooses")["fields"] = {
        "btn_BackSelectMode": ref(b_mode_back),
        "btn_ValidateChampionship": ref(b_champ),
        "btn_ValidateArcadeTrial": ref(b_arcade),
    }
    comp(scroll, "MainMenu")["fields"] = {
        "TableName": [t[0] for t in TRACKS],
        "SceneName": [t[1] for t in TRACKS],
        "UnlockOrLock": [t[2] for t in TRACKS],
        "TableSpriteList": ["pictures/tracks/%s.png" % t[1] for t in TRACKS],
        "TableBackgroundSpriteList": ["pictures/menu/track_background.png" for _ in TRACKS],
        "LeadName": [default_times(t[1]) for t in TRACKS],
        "ButtonLock": ref(button_lock),
        "S_LastScene": ref(last_pic),
        "S_CurrentScene": ref(cur_pic),
        "S_NextScene": ref(next_pic),
        "S_CurrentBackground": ref(background),
        "TextTableName": ref(track_name),
    }
    comp(objects_ref, "objRef_MainMenu")["fields"] = {
        "carSelection_J1": ref(stands[0][0]),
        "carSelection_J2": ref(stands[1][0]),
        "carSelection_J3": ref(stands[2][0]),
        "carSelection_J4": ref(stands[3][0]),
        "showMoreThan4Cars": True,
    }
    comp(car_sel, "CarSelection")["fields"] = {
        "carPrice": CAR_PRICES,
        "carPriceTab": ref(price_tab),
        "carBuyBtn": ref(b_buy_car),
        "carLock": ref(car_lock),
        "carPriceText": ref(price_text),
        "carDetailBars": [ref(b) for b in bars],
        "ListOfCars": [{"currentCarSelection": 0, "pivotToSpawnCar": ref(pivot)} for _, pivot in stands],
        "parentMenu": ref(cars),
        "inventoryItemCar": "assets/inventory_car.json",
        "btn_Continue": ref(b_car_next),
        "carLockedInfo": ref(locked_info),
        "carNameText": ref(car_name),
    }
    comp(track_sel, "TrackSelection")["fields"] = {
        "J2": ref(stands[1][0]),
        "J3": ref(stands[2][0]),
        "J4": ref(stands[3][0]),
        "carSelection": ref(car_sel),
        "button_Trial": ref(b_trial),
        "TextPlayer2": ref(text_p2),
        "Buttons_Choose_Car": ref(p2),
        "levelprice": [t[3] for t in TRACKS],
        "buyBtnLevelSelection": ref(b_buy_track),
        "coinTabLevelSelection": ref(coin_tab),
        "lockLevelSelection": ref(coin_lock),
        "unlockCoinTextLevelSelection": ref(track_price_text),
    }
    comp(track_sel, "UIButtons")["fields"] = {
        "obj_MainMenu": ref(scroll),
        "LoadingText": ref(loading_text),
        "TextTableName": ref(track_name),
        "TextDifficulty": ref(diff_text),
        "menuManager": ref(canvas),
    }
    comp(leaderboard_obj, "LeaderboardSystem")["fields"] = {
        "txt_OnLeaderboard_LCD_Name": ref(lead_title),
        "txt_OnLeaderboard_Name": ref(lead_name),
        "txt_OnLeaderboard_Position": ref(lead_pos),
        "txt_OnLeaderboard_Score": ref(lead_score),
        "MaxScoreDisplay": 10,
    }
    sc.obj("MainMenuInit", None, [{"type": "MainMenuInit", "fields": {
        "menuManager": ref(canvas),
        "eventSystem": ref(event_system),
        "btn_FirstCarSelection": ref(b_car_next),
        "btn_FirstHub": ref(b_solo),
        "leaderboard": ref(lead),
        "leaderboardShadow": ref(lead_shadow),
        "difficulty_01": ref(b_diff),
    }}])
    # Pads confirm with either player's Validate binding; the menu's music fades in.
    sc.obj("CheckForInputs", None, [{"type": "CheckForInputs", "fields": {"eventSystem": ref(event_system)}}])
    pages_sound.music_object(sc, "Music", "sounds/music_menu.wav")
    del load_scene  # kept for buttons that load a scene by name; none in the menu yet
    return sc


def round_cards(roots, radius=CORNER):
    """The pages' look in one pass: every plain see-through card (an Image with no picture and no
    fill, at least 16 units each way, either pinned to one anchor point or filling a parent that
    is) gets round corners, unless its maker chose a radius. Bands and shades stretched over a page
    keep square corners."""
    def rect_of(o):
        for c in o["components"]:
            if c["type"] == "RectTransform":
                return c.get("fields", {})
        return None

    def pinned_card(r):
        return r is not None and r.get("anchorMin") == r.get("anchorMax") and min(r.get("sizeDelta", [0, 0])) >= 16

    def visit(o, parent_rect):
        kinds = {c["type"]: c.get("fields", {}) for c in o["components"]}
        f, r = kinds.get("Image"), rect_of(o)
        if (f is not None and r is not None and "cornerRadius" not in f and not f.get("sprite")
                and f.get("type") != "Filled" and "Button" not in kinds and f.get("color", [1, 1, 1, 1])[3] < 1.0):
            fills_parent = (r.get("anchorMin") == [0, 0] and r.get("anchorMax") == [1, 1]
                            and r.get("sizeDelta") in ([0, 0], [0.0, 0.0]))
            if pinned_card(r) or (fills_parent and pinned_card(parent_rect)):
                f["cornerRadius"] = radius
        for ch in o.get("children", []):
            visit(ch, r)

    for root in roots:
        visit(root, None)


def main():
    for sc, name in ((build_start(), "start.json"), (build_menu(), "menu.json")):
        round_cards(sc.roots)
        sc.write(os.path.join(CONTENT, "scenes", name))


if __name__ == "__main__":
    main()
