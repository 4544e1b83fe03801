"""The race view's heads-up display of content/scenes/track_01.json: the page "Page_Race" (one
group of texts, panels and a minimap per player, fitted to the views by HUD_Layout at the race
start), the root object "HUD" that carries HUD_Layout, the root "GhostRace" (a time trial's ghost
and its gap text under player 1's clock), and the look of the touch layer
"Canvas_MobileButtons" (icons, rounded plates, a pause button in the top-right corner).
Used by build_race_pages.py; stdlib only.

Objects that existed before keep their ids (found by name), so the race manager's, the lap
counter's and the speed readout's references stay valid; they are set again by name anyway.
"""

from build_menu_scenes import ACCENT, DIM, GOLD, INK, comp, rect, ref, stretch

PAGE = "Page_Race"
LAYOUT_OBJECT = "HUD"
GHOST_OBJECT = "GhostRace"  # the time trial's ghost, showing its gaps under player 1's clock
TOUCH = "Canvas_MobileButtons"
HUD_PANEL = [0.03, 0.05, 0.1, 0.55]
OUTLINE = {"outlineColor": [0.0, 0.0, 0.0, 0.85], "outlineWidth": 2.0}
BIG_OUTLINE = {"outlineColor": [0.0, 0.0, 0.0, 0.9], "outlineWidth": 4.0,
               "shadowColor": [0.0, 0.0, 0.0, 0.5], "shadowOffset": [0, -5]}
MARGIN = 16
ICONS = "pictures/hud/"
TOUCH_BUTTONS = {  # name: (icon, anchor x, position) in canvas units from the anchor corner
    "btn_Mobile_Left": ("arrow_left.png", 0, (96, 96)),
    "btn_Mobile_Right": ("arrow_right.png", 0, (236, 96)),
    "btn_Mobile_Accelerate": ("pedal.png", 1, (-96, 96)),
    "btn_Mobile_Brake": ("brake.png", 1, (-236, 96)),
    "btn_Mobile_Respawn": ("respawn.png", 1, (-96, 236)),
}
TOUCH_SIZE = 120


class Ids:
    """Hands out the ids of the page's objects: the old id of a name seen before, else a fresh one."""

    def __init__(self, fresh, old):
        self.fresh = fresh
        self.old = dict(old)

    def obj(self, name, parent, components, active=True):
        if name in self.old:
            oid = self.old.pop(name)
        else:
            oid = self.fresh.next_id
            self.fresh.next_id += 1
        o = {"id": oid, "name": name}
        if not active:
            o["active"] = False
        o["components"] = components
        if parent is not None:
            parent.setdefault("children", []).append(o)
        return o


def walk(o):
    yield o
    for ch in o.get("children", []):
        yield from walk(ch)


def text(ids, parent, name, value, r, size, color=INK, bold=False, align="MiddleCenter", look=OUTLINE):
    f = {"text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if bold:
        f["fontStyle"] = "Bold"
    f.update(look)
    return ids.obj(name, parent, [r, {"type": "Text", "fields": f}])


def plate(ids, parent, name, r, color=HUD_PANEL, radius=12, active=True, **extra):
    f = {"color": color, "raycastTarget": False, "cornerRadius": radius}
    f.update(extra)
    return ids.obj(name, parent, [r, {"type": "Image", "fields": f}], active=active)


def player_group(ids, page, n, lap_counter):
    """Player n's (1 or 2) heads-up group, stretched over the page until HUD_Layout fits it to the view.
    Returns the group and its named parts."""
    p = "P%d" % n
    g = ids.obj("Grp_HUD_" + p, page, [stretch()])
    parts = {}
    # Top left: place in the race and lap.
    place = plate(ids, g, "img_PositionPanel_" + p, rect(0, 1, 150, 138, MARGIN, -MARGIN, pivot=(0, 1)))
    parts["pos"] = text(ids, place, "Txt_" + p, "1/4", rect(0.5, 1, 140, 56, 0, -32), 44, bold=True)
    parts["pos_label"] = text(ids, place, "Txt_%s_Label" % p, "POS", rect(0.5, 1, 140, 22, 0, -70), 16, color=DIM,
                              bold=True)
    parts["lap"] = text(ids, place, "Txt_%s_Lap" % p, "Lap 1/3", rect(0.5, 1, 140, 34, 0, -108), 24, bold=True)
    # Top middle: the race clock, the lap being driven and the best lap.
    clock = plate(ids, g, "img_ClockPanel_" + p, rect(0.5, 1, 236, 104, 0, -MARGIN, pivot=(0.5, 1)))
    parts["clock"] = text(ids, clock, "Txt_Timer" if n == 1 else "Txt_Timer_P2", "",
                          rect(0.5, 1, 226, 44, 0, -28), 34, bold=True)
    parts["lap_time"] = text(ids, clock, "Txt_LapTime_" + p, "", rect(0.5, 1, 226, 24, 0, -64), 18)
    parts["best"] = text(ids, clock, "Txt_BestLap_" + p, "", rect(0.5, 1, 226, 24, 0, -88), 18, color=GOLD)
    # Top right, below the pause button's corner: the map.
    board = plate(ids, g, "img_MapPanel_" + p, rect(1, 1, 176, 176, -MARGIN, -96, pivot=(1, 1)), radius=16)
    parts["map"] = ids.obj("Minimap_" + p, board, [
        rect(0.5, 0.5, 164, 164),
        {"type": "LineGraphic", "fields": {"color": [1.0, 1.0, 1.0, 0.75], "lineWidth": 4.0, "closed": True}},
        {"type": "HUD_Minimap", "fields": {"playerIndex": n - 1}}])
    # The middle: the countdown, and the final-lap banner under it.
    parts["countdown"] = text(ids, g, "Txt_Countdown" if n == 1 else "Txt_Countdown_P2", "",
                              rect(0.5, 0.5, 360, 130, 0, 20), 110, bold=True, look=BIG_OUTLINE)
    banner = plate(ids, g, "img_FinalLap_" + p, rect(0.5, 0.5, 300, 58, 0, -78), color=[0.85, 0.1, 0.1, 0.85],
                   radius=29, active=False, borderWidth=3, borderColor=[1.0, 1.0, 1.0, 0.9])
    text(ids, banner, "Txt_FinalLap_" + p, "FINAL LAP", stretch(), 32, bold=True)
    parts["banner"] = banner
    # Bottom middle, between the touch buttons' columns: the speed.
    speed = plate(ids, g, "img_SpeedPanel_" + p, rect(0.5, 0, 230, 50, 0, MARGIN, pivot=(0.5, 0)))
    parts["speed"] = text(ids, speed, "Txt_KMH_" + p, "", stretch(), 28, bold=True)
    g["components"].append({"type": "HUD_LapTimes", "fields": {
        "lapCounter": ref(lap_counter), "playerIndex": n - 1, "txt_Clock": ref(parts["clock"]),
        "txt_LapTime": ref(parts["lap_time"]), "txt_BestLap": ref(parts["best"]), "obj_FinalLap": ref(banner),
        "finalLapSeconds": 3.0}})
    return g, parts


def divider(ids, page, name, y0, y1):
    return ids.obj(name, page, [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, y0], "anchorMax": [0.5, y1], "pivot": [0.5, 0.5],
                                             "anchoredPosition": [0, 0], "sizeDelta": [6, 0]}},
        {"type": "Image", "fields": {"color": [0.02, 0.02, 0.04, 1.0], "raycastTarget": False}}], active=False)


def build(scene, fresh, canvas, everything, game_manager):
    """Rebuilds the race page in place (its place among the canvas's children kept), the HUD root
    object and the touch layer's look. `fresh` numbers new objects (the race builder's Ids)."""
    kids = canvas["children"]
    index = [i for i, o in enumerate(kids) if o["name"] == PAGE]
    if len(index) != 1:
        raise KeyError("expected one '%s' under %s, found %d" % (PAGE, canvas["name"], len(index)))
    old_page = kids[index[0]]
    old = {o["name"]: o["id"] for o in walk(old_page)}
    for o in scene["objects"]:
        if o["name"] in (LAYOUT_OBJECT, GHOST_OBJECT):
            old[o["name"]] = o["id"]
    # Fresh ids after every id kept, and after all of this part's ids once built: a second run
    # (every name known) hands the pages that follow the same ids as the first.
    fresh.next_id = max([fresh.next_id] + [i + 1 for i in old.values()])
    ids = Ids(fresh, old)
    page = ids.obj(PAGE, None, [stretch(), {"type": "CanvasGroup", "fields": {
        "alpha": 0.0, "interactable": False, "blocksRaycasts": False}}], active=False)
    line_1 = divider(ids, page, "LineSplitScreen_Part_01", 0, 0.5)
    line_2 = divider(ids, page, "LineSplitScreen_Part_02", 0.5, 1)
    lap_counter = next(o for o in everything if o["name"] == "StartLine_lapCounter")
    p1, a = player_group(ids, page, 1, lap_counter)
    p2, b = player_group(ids, page, 2, lap_counter)
    # Under player 1's clock: the gap to the ghost at each split of a time trial (shown by GhostRace).
    gap = text(ids, p1, "Txt_GhostGap", "0.000", rect(0.5, 1, 220, 44, 0, -128, pivot=(0.5, 1)), 34, bold=True,
               look=BIG_OUTLINE)
    gap["active"] = False
    kids[index[0]] = page

    gm = comp(game_manager, "Game_Manager")["fields"]
    gm.update(obj_LineSplitScreen_Part_01=ref(line_1), obj_LineSplitScreen_Part_02=ref(line_2),
              Player1Position=ref(a["pos"]), Player1PositionPart2=ref(a["pos_label"]),
              Player2Position=ref(b["pos"]), Player2PositionPart2=ref(b["pos_label"]),
              Player1LapCounter=ref(a["lap"]), Player2LapCounter=ref(b["lap"]))
    comp(game_manager, "Countdown")["fields"].update(txt_Countdown=ref(a["countdown"]),
                                                     txt_Countdown_P2=ref(b["countdown"]))
    comp(game_manager, "KMH")["fields"].update(gManager=ref(game_manager), txtP1=ref(a["speed"]),
                                               txtP2=ref(b["speed"]))
    comp(lap_counter, "LapCounter")["fields"].update(Txt_P1=ref(a["pos"]), Txt_P2=ref(b["pos"]),
                                                     Txt_Timer=ref(a["clock"]), Txt_P1_Lap=ref(a["lap"]),
                                                     Txt_P2_Lap=ref(b["lap"]))

    # The touch layer: icons on round plates, kept in the bottom corners, clear of the speed panel.
    touch = next(o for o in scene["objects"] if o["name"] == TOUCH)
    by_name = {o["name"]: o for o in walk(touch)}
    for name, (icon, ax, (x, y)) in TOUCH_BUTTONS.items():
        o = by_name[name]
        comp(o, "RectTransform")["fields"].update(anchorMin=[ax, 0], anchorMax=[ax, 0], pivot=[0.5, 0.5],
                                                  anchoredPosition=[x, y], sizeDelta=[TOUCH_SIZE, TOUCH_SIZE])
        comp(o, "Image")["fields"].update(color=[1, 1, 1, 0.8], sprite=ICONS + icon, cornerRadius=0)
    pause_button = by_name["btn_Pause"]
    comp(pause_button, "RectTransform")["fields"].update(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1],
                                                         anchoredPosition=[-MARGIN, -MARGIN], sizeDelta=[68, 68])
    comp(pause_button, "Image")["fields"].update(color=[1, 1, 1, 0.85], sprite=ICONS + "pause.png")
    comp(pause_button, "Button")["fields"]["targetGraphic"] = pause_button["id"]
    pause_button["children"] = []  # the picture says "pause"; the old "II" label goes

    scene["objects"][:] = [o for o in scene["objects"] if o["name"] not in (LAYOUT_OBJECT, GHOST_OBJECT)]
    layout = ids.obj(LAYOUT_OBJECT, None, [
        {"type": "HUD_Layout", "fields": {"gManager": ref(game_manager), "grp_P1": ref(p1), "grp_P2": ref(p2),
                                          "btn_Pause": ref(pause_button)}}])
    ghost = ids.obj(GHOST_OBJECT, None, [{"type": "GhostRace", "fields": {"txt_Gap": ref(gap)}}])
    scene["objects"] += [layout, ghost]
    fresh.next_id = max(fresh.next_id, max(o["id"] for o in walk(page)) + 1, layout["id"] + 1, ghost["id"] + 1)
    return page
