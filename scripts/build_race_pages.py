#!/usr/bin/env python3
"""Builds the pause, controls and result pages of the track interface into
content/scenes/track_01.json.

Track_01's interface canvas "Canvas_MainMenu" is kept by hand, except for the pause pages and
the pages that show a race's outcome, which hold too many objects wired to each other by id to
keep in step by hand. This builder replaces them in place and writes the scene back; the other tracks copy
Track_01's interface, so run the track builder afterwards and commit all of it:

    python3 scripts/build_race_pages.py && python3 scripts/build_track_scenes.py   (stdlib only)

Pages of the track canvas's page manager that this builder writes, by number:
   5 "Page_Race"              the race view's heads-up display, one group per player, and the
                              touch layer's look (build_race_hud.py)
   0 "Page_Pause"             pause: resume, volume and sound, controls, restart, main menu
   2 "Page_Controls"          key and pad rebinding for both players (build_pause_pages.py)
   6 "Page_ResultArcade"      arcade result: placing, coins, a table of every car, restart / menu
   8 "Page_ResultTimeTrial"   time-trial result, after the name entry: the track's best times
                              with the new one (LeaderboardSystem), restart / menu
  12 "Result_Championship"    championship result, then the standings (TimeResult), next track
                              or restart, the next track's preview (UpdateSpriteScale)
  13 "Page_ChampionshipNext"  press-a-key page before the next championship race (MenuTransition)
  14 "Page_ResultOnline"      an online race's results, every car by its driver's name (pages_online.py)
  15 "Page_PauseOnline"       the online pause: the race goes on; resume, leave race (pages_online.py)
It also adds the root objects "CheckForInputs" (pause and confirm from keys and pads) and "Music",
gives the countdown its sounds, and adds the root object "championshipManager", so that a track opened directly in the
championship mode has a championship to score; the one from the menu wins when there is one.
Also written: the score-row template content/templates/ui/score_row.json (both result tables).

The builder is idempotent: it first removes what an earlier run wrote (by object name), then
numbers its objects from one above the highest id left in the file, so a second run writes the
same file. References into the pages from the rest of the scene (the race manager's focused
buttons, the page list) are set by name.
"""

import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The menu's look (palette, rectangles, labels, buttons, navigation) is shared with the menu builder.
from build_menu_scenes import (ACCENT, BUTTON_COLORS, DIM, GOLD, INK, action, button, comp, image_comp,  # noqa: E402
                               label, nav, panel, pulse, rect, ref, stretch)
import build_pause_pages as pause  # noqa: E402
import build_race_hud as hud  # noqa: E402
import pages_online as online  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
SCENE_PATH = os.path.join(CONTENT, "scenes", "track_01.json")
ROW_TEMPLATE = "templates/ui/score_row.json"

CANVAS = "Canvas_MainMenu"
ARCADE_PAGE, ARCADE_NUMBER = "Page_ResultArcade", 6
CHAMPIONSHIP_PAGE, CHAMPIONSHIP_NUMBER = "Result_Championship", 12
TRANSITION_PAGE, TRANSITION_NUMBER = "Page_ChampionshipNext", 13
TIME_TRIAL_PAGE, TIME_TRIAL_NUMBER = "Page_ResultTimeTrial", 8
LOADING_NUMBER = 7
MANAGER_OBJECT = "championshipManager"
MENU_SCENE_PAGE = 7  # the menu's page after a race: LoadAScene.Vexo_LoadMenuScene's argument

ROW_HEIGHT = 40
MAX_ROWS = 8  # the biggest grid
HEADER_HEIGHT = 36
SHADE = [0.02, 0.03, 0.06, 0.55]
CARD = [0.05, 0.07, 0.12, 0.9]
ROW_BACK = [1.0, 1.0, 1.0, 0.05]
ROW_LINE = [1.0, 1.0, 1.0, 0.1]
HEADER_BACK = [1.0, 0.58, 0.12, 0.16]
STAMP_PICTURE = "pictures/menu/stamp.png"
MEDAL_PICTURE = "pictures/menu/medal.png"
STAMP_SOUND = "sounds/impact.wav"
# The plate picture is 2:1 with its text face between two stars; a little wider keeps the text clear.
STAMP_SIZE = (340, 136)
STAMP_FONT = 25
STAMP_BLUE = [0.3, 0.55, 1.0, 1.0]
STAMP_INK_DARK = [0.16, 0.1, 0.02, 1.0]
TABLE_BACK = [0.0, 0.0, 0.0, 0.22]


class BuildError(Exception):
    pass


class Ids:
    """Numbers new objects from `first` on, in creation order; same calls, same ids. Stands in for
    the menu builder's scene in its label, panel and button helpers."""

    def __init__(self, first):
        self.next_id = first
        self.roots = []  # objects made without a parent

    def obj(self, name, parent=None, components=None, active=True):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if not active:
            o["active"] = False
        o["components"] = components or []
        if parent is None:
            self.roots.append(o)
        else:
            parent.setdefault("children", []).append(o)
        return o

    def root(self, name, components):
        o = {"id": self.next_id, "name": name, "components": components}
        self.next_id += 1
        return o


# ---------------------------------------------------------------- columns of the result tables
# Place, name, time, points: the same rectangles in the template's rows and in the headers above
# them, so the headers stand over their columns on a table of any width.
def column_rects():
    return [
        rect(0, 0.5, 56, ROW_HEIGHT, 14, 0, pivot=(0, 0.5)),
        rect(0, 0.5, 320, ROW_HEIGHT, 86, 0, pivot=(0, 0.5)),
        rect(0.76, 0.5, 170, ROW_HEIGHT, 0, 0),
        rect(1, 0.5, 110, ROW_HEIGHT, -18, 0, pivot=(1, 0.5)),
    ]


COLUMN_ALIGN = ["MiddleCenter", "MiddleLeft", "MiddleCenter", "MiddleRight"]


def top_strip(height, y=0):
    """Full width of the parent, `height` high, its top `y` below the parent's top."""
    return {"type": "RectTransform", "fields": {
        "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -y], "sizeDelta": [0, height]}}


def score_row_template():
    """A row of a result table: four texts (place, name, time, points) over a faint background;
    the line under the row comes after the texts, which the result screens find by position."""
    texts = [("txt_Place", "-", INK, True), ("txt_Name", "CPU", INK, False), ("txt_Time", "", DIM, False),
             ("txt_Points", "", GOLD, True)]
    children = []
    for (name, text, color, bold), r, align in zip(texts, column_rects(), COLUMN_ALIGN):
        f = {"text": text, "fontSize": 22, "color": color, "alignment": align, "raycastTarget": False}
        if bold:
            f["fontStyle"] = "Bold"
        children.append({"name": name, "components": [r, {"type": "Text", "fields": f}]})
    line = {"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 0],
        "sizeDelta": [0, 1]}}
    children.append({"name": "img_Line", "components": [line, image_comp(ROW_LINE, raycast=False)]})
    return {"name": "ScoreRow", "components": [top_strip(ROW_HEIGHT), image_comp(ROW_BACK, raycast=False)],
            "children": children}


def table(ids, parent, name, r, content_name, time_header_name="txt_Time", points=True):
    """A result table: the heading row and the rows' content object (a vertical list of rows).
    Returns (table, content, time header)."""
    t = ids.obj(name, parent, [r, image_comp(TABLE_BACK, raycast=False)])
    head = ids.obj("Grp_Header", t, [top_strip(HEADER_HEIGHT), image_comp(HEADER_BACK, raycast=False)])
    captions = ["Pos", "Driver", "Time", "Points" if points else ""]
    names = ["txt_Pos", "txt_Driver", time_header_name, "txt_PointsHeader"]
    headers = []
    for caption, n, cr, align in zip(captions, names, column_rects(), COLUMN_ALIGN):
        cr = copy.deepcopy(cr)
        cr["fields"]["sizeDelta"][1] = HEADER_HEIGHT
        headers.append(label(ids, head, n, caption, cr, size=18, color=ACCENT, align=align, bold=True))
    content = ids.obj(content_name, t, [top_strip(ROW_HEIGHT * MAX_ROWS, HEADER_HEIGHT + 4), {
        "type": "VerticalLayoutGroup", "fields": {"spacing": 0, "paddingTop": 0, "rowHeight": ROW_HEIGHT}}])
    return t, content, headers[2]


def stamp(ids, parent, name, caption, r, tint=ACCENT, ink=INK):
    """A results badge that slams onto the page (objStamp): hidden until a result screen plays it.
    The plate picture is grey, so the Image colour is the plate's colour."""
    s = ids.obj(name, parent, [r, dict(image_comp(tint, STAMP_PICTURE, raycast=False), enabled=False),
                               {"type": "AudioSource", "fields": {"clip": STAMP_SOUND, "volume": 0.8}}],
                active=False)
    label(ids, s, name + "_Text", caption, stretch(), size=STAMP_FONT, color=ink, bold=True)
    s["components"].append({"type": "objStamp", "fields": {
        "speed": 12.0, "startScaleMovement": [3, 3], "_Source": s["id"], "a_Boom": STAMP_SOUND}})
    return s


def page_object(ids, canvas, name):
    return ids.obj(name, canvas, [stretch(), {"type": "CanvasGroup", "fields": {
        "alpha": 0.0, "interactable": False, "blocksRaycasts": False}}], active=False)


def hint(ids, parent, y=22):
    label(ids, parent, "txt_Hint", "Arrows or pad to move, Return or A to choose", rect(0.5, 0, 460, 30, 0, y),
          size=16, color=DIM)


# ---------------------------------------------------------------- page 6: arcade result
def arcade_page(ids, canvas, loader):
    p = page_object(ids, canvas, ARCADE_PAGE)
    panel(ids, p, "img_Shade", stretch(), color=SHADE)
    card = panel(ids, p, "img_Card", rect(0.5, 0.5, 800, 680), color=CARD)
    panel(ids, card, "img_CardAccent", top_strip(4), color=ACCENT)
    player_pos = label(ids, p, "txt_PlayerPos", "", rect(0.5, 1, 760, 40, 0, -178), size=26, color=GOLD, bold=True)
    coins = ids.obj("Grp_Coins", p, [rect(0.5, 1, 760, 34, 0, -216)])
    ingame = label(ids, coins, "txt_IngameCoins", "", rect(0.5, 0.5, 340, 36, -24, 0, pivot=(1, 0.5)), size=24,
                   color=ACCENT, align="MiddleRight", bold=True)
    panel(ids, coins, "img_Coin", rect(0.5, 0.5, 30, 30), color=[1, 1, 1, 1], sprite="pictures/menu/coin.png")
    total = label(ids, coins, "txt_TotalCoins", "", rect(0.5, 0.5, 340, 36, 24, 0, pivot=(0, 0.5)), size=24,
                  color=INK, align="MiddleLeft")
    dummy = label(ids, p, "txt_DummyName", "", rect(0.5, 0.5, 10, 10), size=8, active=False)

    tbl, content, _ = table(ids, p, "Grp_RaceTable",
                            rect(0.5, 1, 680, HEADER_HEIGHT + 4 + ROW_HEIGHT * MAX_ROWS, 0, -244, pivot=(0.5, 1)),
                            "RaceTableContent", time_header_name="txt_RaceTableTime", points=False)
    tbl["components"].append({"type": "RaceResultTable", "fields": {
        "objScoreContent": ref(content), "objScore": ROW_TEMPLATE}})

    # Drawn over the page's other objects when it lands.
    stamp_01 = stamp(ids, p, "Stamp_ArcadeResult", "RACE RESULT", rect(0.5, 1, STAMP_SIZE[0], STAMP_SIZE[1], 0, -92))
    restart = button(ids, p, "btn_Restart", "Restart", rect(0.5, 0, 260, 56, -145, 52), size=26,
                     on_click=[action(loader, "LoadAScene", "ReloadAScene")])
    main_menu = button(ids, p, "btn_MainMenu", "Main menu", rect(0.5, 0, 260, 56, 145, 52), size=26,
                       on_click=[action(loader, "LoadAScene", "Vexo_LoadMenuScene", MENU_SCENE_PAGE)])
    nav(restart, up=main_menu, down=main_menu, left=main_menu, right=main_menu)
    nav(main_menu, up=restart, down=restart, left=restart, right=restart)

    p["components"].append({"type": "TimeResult", "fields": {
        "objStamp_01": ref(stamp_01),
        "playerPos": ref(player_pos),
        "totalCoins": ref(total),
        "ingameCoins": ref(ingame),
        "dummyText": ref(dummy),
        "btn_MainMenu": ref(main_menu),
        "btn_NextPage": ref(restart),
    }})
    return p, restart


# ---------------------------------------------------------------- page 12: championship result
def championship_page(ids, canvas, loader, menu_manager, transition):
    p = page_object(ids, canvas, CHAMPIONSHIP_PAGE)
    panel(ids, p, "img_Shade", stretch(), color=SHADE)
    card = panel(ids, p, "img_Card", rect(0.5, 0.5, 1220, 680), color=CARD)
    panel(ids, card, "img_CardAccent", top_strip(4), color=ACCENT)
    title = label(ids, p, "txt_ScreenTitle", "Race result", rect(0, 1, 640, 64, 64, -70, pivot=(0, 0.5)), size=42,
                  bold=True, align="MiddleLeft")

    table_height = HEADER_HEIGHT + 4 + ROW_HEIGHT * MAX_ROWS
    _, content, time_header = table(ids, p, "Grp_Standings",
                                    rect(0, 1, 740, table_height, 60, -124, pivot=(0, 1)), "ScoreContent")

    # The track raced next (the first one again after the final standings).
    preview = ids.obj("Grp_NextTrackPreview", p, [rect(1, 1, 380, table_height, -60, -124, pivot=(1, 1)),
                                                  image_comp([1, 1, 1, 0.05], raycast=False)])
    label(ids, preview, "txt_PreviewCaption", "Up next", rect(0.5, 1, 340, 30, 0, -26), size=18, color=DIM,
          bold=True)
    panel(ids, preview, "img_PreviewFrame", rect(0.5, 1, 360, 206, 0, -48, pivot=(0.5, 1)), color=ACCENT)
    picture = ids.obj("img_TrackPreview", preview, [rect(0.5, 1, 352, 198, 0, -52, pivot=(0.5, 1)), image_comp(
        [1, 1, 1, 1], "pictures/menu/track_background.png", raycast=False)])
    track_name = label(ids, preview, "txt_TrackName", "", rect(0.5, 1, 360, 40, 0, -282), size=28, bold=True)
    track_pos = label(ids, preview, "txt_TrackPosition", "", rect(0.5, 1, 360, 30, 0, -320), size=20, color=ACCENT)
    preview["components"].append({"type": "UpdateSpriteScale", "fields": {
        "trackSprite": ref(picture), "trackName": ref(track_name), "trackPositionInList": ref(track_pos)}})

    # Race-result phase: the next-page button, and a note over the preview until the standings.
    next_page = ids.obj("objNextPage", p, [stretch()])
    note = panel(ids, next_page, "img_PointsNote", rect(1, 1, 380, table_height, -60, -124, pivot=(1, 1)),
                 color=[0.07, 0.09, 0.15, 1.0])
    label(ids, note, "txt_PointsNoteTitle", "Points", rect(0.5, 1, 340, 44, 0, -60), size=30, bold=True, color=GOLD)
    label(ids, note, "txt_PointsNote",
          "The winner scores one point\nfor every car in the race,\neach place behind one point less.",
          rect(0.5, 1, 340, 110, 0, -150), size=20, color=INK)
    label(ids, note, "txt_PointsNoteNext", "Next: the standings", rect(0.5, 0, 340, 30, 0, 40), size=18,
          color=DIM)
    b_next = button(ids, next_page, "btn_ChampionshipNext", "Next", rect(1, 0, 260, 60, -60, 60, pivot=(1, 0.5)),
                    size=26, on_click=[action(p, "TimeResult", "Vexo_NextTrackOrRestartChampionship")])

    def to_transition(which):
        return [action(transition, "MenuTransition", "Vexo_Change_whichButtonIsPressed", which),
                action(menu_manager, "Menu_Manager", "GoToOtherPageWithHisNumber", TRANSITION_NUMBER)]

    next_track = ids.obj("objNextTrack", p, [stretch()], active=False)
    b_next_track = button(ids, next_track, "btn_NextTrack", "Next race",
                          rect(1, 0, 260, 60, -60, 60, pivot=(1, 0.5)), size=26, on_click=to_transition(0))
    restart = ids.obj("objRestartChampionship", p, [stretch()], active=False)
    b_restart = button(ids, restart, "btn_RestartChampionship", "Restart championship",
                       rect(1, 0, 360, 60, -60, 60, pivot=(1, 0.5)), size=24, on_click=to_transition(1))
    b_menu = button(ids, p, "btn_ChampionshipMainMenu", "Main menu", rect(0, 0, 240, 60, 60, 60, pivot=(0, 0.5)),
                    size=26, on_click=[action(loader, "LoadAScene", "Vexo_LoadMenuScene", MENU_SCENE_PAGE)])
    hint(ids, p, y=60)
    # Left and right between the main menu and the way on; the standings point the main menu's
    # "Right" at whichever way on they show.
    nav(b_menu, right=b_next)
    for b in (b_next, b_next_track, b_restart):
        nav(b, left=b_menu)

    medal = ids.obj("grp_Medal", p, [rect(0, 0, 740, 84, 60, 160, pivot=(0, 0.5)),
                                     image_comp([1.0, 0.82, 0.25, 0.16], raycast=False)], active=False)
    medal_picture = panel(ids, medal, "img_Medal", rect(0, 0.5, 72, 72, 16, 0, pivot=(0, 0.5)), color=[1, 1, 1, 1],
                          sprite=MEDAL_PICTURE)
    medal_picture["components"].append(pulse(amount=0.12, speed=0.8))
    label(ids, medal, "txt_Medal", "New championship unlocked!", rect(0, 0.5, 620, 60, 108, 0, pivot=(0, 0.5)),
          size=30, color=GOLD, align="MiddleLeft", bold=True)

    # Over the preview's column; each later stamp lands on the one before.
    stamp_rect = rect(1, 1, STAMP_SIZE[0], STAMP_SIZE[1], -250, -64)
    stamps = [stamp(ids, p, "Stamp_RaceResult", "RACE RESULT", stamp_rect),
              stamp(ids, p, "Stamp_Standings", "STANDINGS", stamp_rect, tint=STAMP_BLUE),
              stamp(ids, p, "Stamp_FinalResult", "FINAL RESULT", stamp_rect, tint=GOLD, ink=STAMP_INK_DARK)]
    dummy = label(ids, p, "txt_ChampionshipDummyName", "", rect(0.5, 0.5, 10, 10), size=8, active=False)

    p["components"].append({"type": "TimeResult", "fields": {
        "objScoreContent": ref(content),
        "objScore": ROW_TEMPLATE,
        "objNextPage": ref(next_page),
        "objNextTrack": ref(next_track),
        "objRestartChampionship": ref(restart),
        "txt_ScreenTitle": ref(title),
        "s_NewTitleGlobalresult": "Championship standings",
        "s_NewTitleFinalResult": "Final standings",
        "objTxt_Time": ref(time_header),
        "grp_Medal": ref(medal),
        "objStamp_01": ref(stamps[0]),
        "objStamp_02": ref(stamps[1]),
        "objStamp_03": ref(stamps[2]),
        "updateSpriteScale": ref(preview),
        "dummyText": ref(dummy),
        "btn_MainMenu": ref(b_menu),
        "btn_NextPage": ref(b_next),
        "btn_NextTrack": ref(b_next_track),
        "btn_RestartChampionship": ref(b_restart),
    }})
    return p, b_next


# ---------------------------------------------------------------- page 8: time-trial result
def time_trial_page(ids, canvas, loader):
    """The best times of the track raced, the new one among them; the name entry's validate
    button stores the time, fills the table and opens this page."""
    p = page_object(ids, canvas, TIME_TRIAL_PAGE)
    panel(ids, p, "img_Shade", stretch(), color=SHADE)
    card = panel(ids, p, "img_Card", rect(0.5, 0.5, 700, 680), color=CARD)
    panel(ids, card, "img_CardAccent", top_strip(4), color=ACCENT)
    label(ids, p, "txt_TimeTrialTitle", "Best times", rect(0.5, 1, 600, 60, 0, -170), size=40, bold=True)
    label(ids, p, "txt_TimeTrialNote", "Your time is in the table. Beat the fastest next time!",
          rect(0.5, 1, 640, 30, 0, -212), size=20, color=DIM)
    board = panel(ids, p, "img_Board", rect(0.5, 1, 560, 330, 0, -240, pivot=(0.5, 1)), color=TABLE_BACK)
    position = label(ids, board, "txt_BestPos", "", rect(0, 1, 60, 310, 30, -14, pivot=(0, 1)), size=22,
                     align="UpperLeft", color=DIM)
    name = label(ids, board, "txt_BestName", "", rect(0, 1, 240, 310, 100, -14, pivot=(0, 1)), size=22,
                 align="UpperLeft")
    score = label(ids, board, "txt_BestScore", "", rect(1, 1, 180, 310, -30, -14, pivot=(1, 1)), size=22,
                  align="UpperRight", color=GOLD)
    label(ids, p, "txt_TimeTrialKicker", "TIME TRIAL", rect(0.5, 1, 600, 30, 0, -122), size=20, color=ACCENT,
          bold=True)
    restart = button(ids, p, "btn_TimeTrialRestart", "Restart", rect(0.5, 0, 260, 56, -145, 52), size=26,
                     on_click=[action(loader, "LoadAScene", "ReloadAScene")])
    main_menu = button(ids, p, "btn_TimeTrialMainMenu", "Main menu", rect(0.5, 0, 260, 56, 145, 52), size=26,
                       on_click=[action(loader, "LoadAScene", "Vexo_LoadMenuScene", MENU_SCENE_PAGE)])
    nav(restart, up=main_menu, down=main_menu, left=main_menu, right=main_menu)
    nav(main_menu, up=restart, down=restart, left=restart, right=restart)
    p["components"].append({"type": "PageFocus", "fields": {"firstSelected": ref(restart)}})
    return p, {"txt_OnLeaderboard_Position": ref(position), "txt_OnLeaderboard_Name": ref(name),
               "txt_OnLeaderboard_Score": ref(score)}


# ---------------------------------------------------------------- page 9: the name entry's look
ENTRY_PAGE = "Page_TimeTrialEntry"
ENTRY_DECOR = ("img_EntryShade", "img_EntryCard", "img_EntryLetterFrame", "txt_EntryHint")


def dress_name_entry(ids, page):
    """The name entry is kept by hand; this gives it the result pages' card, a frame on the
    letter that Add takes, the buttons' colours and a hint. Earlier decorations are replaced."""
    decor = {"children": []}
    panel(ids, decor, "img_EntryShade", stretch(), color=SHADE)
    card = panel(ids, decor, "img_EntryCard", rect(0.5, 0.5, 700, 600, 0, 20), color=CARD)
    panel(ids, card, "img_CardAccent", top_strip(4), color=ACCENT)
    # The carousel's fifth letter (offset 4) is the one Add takes.
    panel(ids, decor, "img_EntryLetterFrame", rect(0.5, 0.5, 48, 64), color=[1.0, 0.58, 0.12, 0.85])
    page["children"] = decor["children"] + page["children"]
    label(ids, page, "txt_EntryHint", "< > choose a letter, Add writes it, OK saves your time",
          rect(0.5, 0, 640, 30, 0, 96), size=18, color=DIM)
    for o in walk(page):
        if any(c["type"] == "Button" for c in o["components"]):
            # The colours tint the button's own white plate, as on every other page.
            comp(o, "Button")["fields"].update(colors=dict(BUTTON_COLORS), targetGraphic=o["id"])
            comp(o, "Image")["fields"]["color"] = [1, 1, 1, 1]
            for child in o.get("children", []):
                comp(child, "Text")["fields"].update(color=INK, fontStyle="Bold")
        if o["name"] == "txt_EntryTitle":
            comp(o, "Text")["fields"].update(text="New time", color=ACCENT, fontStyle="Bold")


# ---------------------------------------------------------------- page 13: press a key
def transition_page(ids, canvas):
    """Made before the championship page (whose buttons call it); MenuTransition is filled later."""
    p = page_object(ids, canvas, TRANSITION_PAGE)
    panel(ids, p, "img_Background", stretch(), color=[0.03, 0.04, 0.08, 0.94])
    band = panel(ids, p, "img_Band", rect(0.5, 0.5, 1280, 220, 0, 10), color=[0.06, 0.08, 0.14, 1.0])
    panel(ids, band, "img_BandTop", top_strip(4), color=ACCENT)
    panel(ids, band, "img_BandBottom", rect(0.5, 0, 1280, 4, 0, 2), color=ACCENT)
    press = label(ids, p, "txt_PressAnyKey", "Press any key", rect(0.5, 0.5, 1000, 110, 0, 40), size=80,
                  bold=True)
    press["components"].append(pulse())
    label(ids, p, "txt_ForNextRace", "for the next race", rect(0.5, 0.5, 800, 44, 0, -42), size=30, color=ACCENT)
    return p


# ---------------------------------------------------------------- the scene
def walk(o):
    yield o
    for ch in o.get("children", []):
        yield from walk(ch)


def one(objects, name, where):
    found = [o for o in objects if o["name"] == name]
    if len(found) != 1:
        raise BuildError("%s: expected one object named '%s', found %d" % (where, name, len(found)))
    return found[0]


def build(scene):
    where = os.path.relpath(SCENE_PATH, ROOT)
    roots = scene["objects"]
    canvas = one(roots, CANVAS, where)
    pages = comp(canvas, "Menu_Manager")["fields"]["List_GroupCanvas"]
    kids = canvas.setdefault("children", [])

    # What an earlier run (or the hand-made first version) wrote goes; its places are kept.
    ours = (pause.PAUSE_PAGE, pause.CONTROLS_PAGE, ARCADE_PAGE, CHAMPIONSHIP_PAGE, TRANSITION_PAGE, TIME_TRIAL_PAGE,
            online.RESULT_PAGE, online.PAUSE_PAGE)
    old_order = [o["name"] if o["name"] in ours else None for o in kids]
    kept = [o for o in kids if o["name"] not in ours]
    ours_roots = (MANAGER_OBJECT, pause.INPUTS_OBJECT, pause.MUSIC_OBJECT, pause.CLICK_OBJECT)
    scene["objects"] = roots = [o for o in roots if o["name"] not in ours_roots]
    canvas["children"] = kept
    entry = one(kept, ENTRY_PAGE, where)
    entry["children"] = [o for o in entry.get("children", []) if o["name"] not in ENTRY_DECOR]
    # The race page and its layout object number their own objects (build_race_hud.py).
    hud_ids = {o["id"] for p in kept if p["name"] == hud.PAGE for o in walk(p)}
    highest = max(o["id"] for r in roots if r["name"] != hud.LAYOUT_OBJECT for o in walk(r) if o["id"] not in hud_ids)

    everything = [o for r in roots for o in walk(r)]
    loader = one(everything, "LoadAScene", where)
    game_manager = one(everything, "Game_Manager", where)
    while len(pages) <= max(TRANSITION_NUMBER, online.PAUSE_NUMBER):
        pages.append(None)
    loading = pages[LOADING_NUMBER]
    if loading is None:
        raise BuildError("%s: page %d (the loading page) is missing from %s's page list" %
                         (where, LOADING_NUMBER, CANVAS))

    ids = Ids(highest + 1)
    hud.build(scene, ids, canvas, everything, game_manager)
    holder = {"children": []}  # the pages are made here, then put in their places
    event_system = one(everything, "EventSystem", where)
    pause_manager = one(everything, "PauseManager", where)
    pause_page, paused = pause.pause_page(ids, holder, canvas, loader, pause_manager)
    roots.append(paused["click"])
    inputs = pause.services(ids, roots, everything, event_system, canvas,
                            {"result": None, "save": None})
    controls, _ = pause.controls_page(ids, holder, canvas, event_system, inputs)
    transition = transition_page(ids, holder)
    arcade, b_restart = arcade_page(ids, holder, loader)
    champ, b_next = championship_page(ids, holder, loader, canvas, transition)
    time_trial, board = time_trial_page(ids, holder, loader)
    online_result = online.result_page(ids, holder, page_object, table, top_strip, ROW_TEMPLATE,
                                       HEADER_HEIGHT + 4 + ROW_HEIGHT * MAX_ROWS, HEADER_HEIGHT)
    online_pause = online.pause_page(ids, holder, page_object, online_result)
    dress_name_entry(ids, entry)
    # Keys and pads pause only while no result page is up.
    comp(inputs, "CheckForInputs")["fields"].update(obj_Result=ref(arcade), obj_SaveYourScore=ref(entry))
    pause.countdown_sounds(game_manager)
    transition["components"].append({"type": "MenuTransition", "fields": {
        "canvasMainMenu": ref(canvas), "canvasGroup": loading, "b_isMainMenu": False}})

    # Each page where it was among its siblings; a new transition page right after the championship page.
    made = {pause.PAUSE_PAGE: pause_page, pause.CONTROLS_PAGE: controls, ARCADE_PAGE: arcade,
            CHAMPIONSHIP_PAGE: champ, TRANSITION_PAGE: transition, TIME_TRIAL_PAGE: time_trial,
            online.RESULT_PAGE: online_result, online.PAUSE_PAGE: online_pause}
    rest = iter(kept)
    children = []
    for name in old_order:
        if name is None:
            children.append(next(rest))
        elif name in made:  # a second page of the same name is dropped
            children.append(made.pop(name))
    children.extend(rest)
    for name in (pause.PAUSE_PAGE, pause.CONTROLS_PAGE, ARCADE_PAGE, CHAMPIONSHIP_PAGE, TRANSITION_PAGE,
                 TIME_TRIAL_PAGE, online.RESULT_PAGE, online.PAUSE_PAGE):
        if name in made:
            after = champ if name == TRANSITION_PAGE and champ in children else None
            children.insert(children.index(after) + 1 if after else len(children), made.pop(name))
    canvas["children"] = children
    pages[pause.PAUSE_NUMBER] = ref(pause_page)
    pages[pause.CONTROLS_NUMBER] = ref(controls)
    pages[ARCADE_NUMBER] = ref(arcade)
    pages[CHAMPIONSHIP_NUMBER] = ref(champ)
    pages[TRANSITION_NUMBER] = ref(transition)
    pages[TIME_TRIAL_NUMBER] = ref(time_trial)
    pages[online.RESULT_NUMBER] = ref(online_result)
    pages[online.PAUSE_NUMBER] = ref(online_pause)

    # The name entry's validate button stores the time, then shows where it stands.
    leaderboard = one(everything, "LeaderboardSystem", where)
    comp(leaderboard, "LeaderboardSystem")["fields"].update(board, MaxScoreDisplay=10)
    validate = one(everything, "btn_LetterValidation", where)
    comp(validate, "Button")["fields"]["onClick"] = [
        action(leaderboard, "LeaderboardSystem", "Validate"),
        action(leaderboard, "LeaderboardSystem", "ShowThisTrackTable"),
        action(canvas, "Menu_Manager", "GoToOtherPageWithHisNumber", TIME_TRIAL_NUMBER)]

    gm = comp(game_manager, "Game_Manager")["fields"]
    gm["btn_Restart"] = ref(b_restart)
    gm["btn_ChampionshipNext"] = ref(b_next)

    # First of the roots: objects are created in file order, so the manager exists before the
    # race manager asks it for the championship's difficulty. (Its creation moves the "Wall"
    # objects to layer 16, where the track builder puts them too and the computer drivers' wall
    # rays look.)
    roots.insert(0, ids.root(MANAGER_OBJECT, [{"type": "championshipM", "fields": {
        "champInventory": "assets/championship_inventory.json"}}]))
    return scene


def write_json(path, data, indent):
    text = json.dumps(data, indent=indent) + "\n"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def main():
    with open(SCENE_PATH) as f:
        scene = json.load(f)
    try:
        build(scene)
    except BuildError as e:
        sys.exit("build_race_pages: %s" % e)
    write_json(os.path.join(CONTENT, ROW_TEMPLATE), score_row_template(), 2)
    write_json(SCENE_PATH, scene, 1)
    print("%s: pages %d %s, %d %s, %d %s; %s" % (
        os.path.relpath(SCENE_PATH, ROOT), ARCADE_NUMBER, ARCADE_PAGE, CHAMPIONSHIP_NUMBER, CHAMPIONSHIP_PAGE,
        TRANSITION_NUMBER, TRANSITION_PAGE, MANAGER_OBJECT))


if __name__ == "__main__":
    main()
