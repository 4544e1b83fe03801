#!/usr/bin/env python3
"""Builds the online lobby scene (content/scenes/vexo_lobby.json) in the menu's look.

The menu's helpers and palette come from build_menu_scenes.py; this builder only lays out
the lobby's pages. Run it after a change and commit both:

    python3 scripts/build_lobby_scene.py

Pages of the scene's page manager, by number: 0 online (name, host, join), 1 the lobby
(players, car, track, laps, ready, start), 2 loading. The `Lobby` component runs them.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from build_menu_scenes import (  # noqa: E402
    ACCENT, CONTENT, DIM, GOLD, PANEL, PANEL_SOFT, TRACKS, Scene, action, button, comp, label, nav,
    page, panel, rect, ref, round_cards, stretch)

DEFAULT_PORT = 27960
ROW_H = 64
SEATS = 4
NAME_CHARACTERS = " -_."
ADDRESS_CHARACTERS = ".:-[]"


def text_field(sc, parent, name, r, placeholder, characters, max_length):
    """A button that takes typed keys while it has the focus (LobbyTextField)."""
    f = button(sc, parent, name, "", r, size=26)
    shown = label(sc, f, name + "_Text", placeholder, stretch(l=18, r=18), size=26, align="MiddleLeft")
    f["components"].append({"type": "LobbyTextField", "fields": {
        "text": ref(shown), "placeholder": placeholder, "characters": characters, "maxLength": max_length}})
    return f


def background(sc, p):
    panel(sc, p, "img_Background", stretch(), color=[1, 1, 1, 1], sprite="pictures/menu/background.png")


def arrows(sc, parent, name, y, x, size=(56, 56)):
    """A "<" and ">" pair either side of the middle of `parent`'s top, `y` below it."""
    last = button(sc, parent, "btn_" + name + "Last", "<", rect(0.5, 1, size[0], size[1], -x, y), size=30)
    nxt = button(sc, parent, "btn_" + name + "Next", ">", rect(0.5, 1, size[0], size[1], x, y), size=30)
    return last, nxt


def build_lobby():
    sc = Scene("Vexo_Lobby")
    sc.obj("Cam_Lobby", None, [{"type": "Camera", "fields": {"backgroundColor": [0.04, 0.05, 0.09, 1]}}],
           position=[0, 1, -10])
    event_system = sc.obj("EventSystem", None, [{"type": "EventSystem"}])
    canvas = sc.obj("Canvas_MainMenu", None, [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0.5}},
                                              {"type": "Menu_Manager"}])
    online = page(sc, canvas, "Page_Online")
    room = page(sc, canvas, "Page_Lobby")
    loading = page(sc, canvas, "Page_Loading")
    online["active"] = True
    comp(online, "CanvasGroup")["fields"].update(alpha=1.0, interactable=True, blocksRaycasts=True)
    lobby = sc.obj("Lobby", None, [{"type": "Lobby"}])

    def call(operation):
        return action(lobby, "Lobby", operation)

    # ------------------------------------------------------------ page 0: online
    background(sc, online)
    panel(sc, online, "img_Shade", rect(0, 0.5, 560, 720, 0, 0, pivot=(0, 0.5)), color=PANEL)
    label(sc, online, "txt_Title", "Online race", rect(0, 1, 500, 80, 40, -70, pivot=(0, 0.5)), size=48, bold=True,
          align="MiddleLeft")
    label(sc, online, "txt_Subtitle", "Race friends on your network, two to four players.",
          rect(0, 1, 500, 36, 42, -118, pivot=(0, 0.5)), size=20, color=DIM, align="MiddleLeft")
    x = 60
    label(sc, online, "txt_NameCaption", "Your name", rect(0, 0, 440, 30, x, 556, pivot=(0, 0.5)), size=20,
          color=ACCENT, bold=True, align="MiddleLeft")
    name_field = text_field(sc, online, "fld_Name", rect(0, 0, 440, 56, x, 510, pivot=(0, 0.5)), "Player",
                            NAME_CHARACTERS, 16)
    b_host = button(sc, online, "btn_Host", "Host a race", rect(0, 0, 440, 62, x, 426, pivot=(0, 0.5)), size=28)
    port_text = label(sc, online, "txt_Port", "Port %d" % DEFAULT_PORT,
                      rect(0, 0, 440, 28, x, 382, pivot=(0, 0.5)), size=18, color=DIM, align="MiddleLeft")
    label(sc, online, "txt_AddressCaption", "Host's address", rect(0, 0, 440, 30, x, 338, pivot=(0, 0.5)),
          size=20, color=ACCENT, bold=True, align="MiddleLeft")
    address_field = text_field(sc, online, "fld_Address", rect(0, 0, 440, 56, x, 292, pivot=(0, 0.5)),
                               "192.168.1.20", ADDRESS_CHARACTERS, 64)
    b_join = button(sc, online, "btn_Join", "Join a race", rect(0, 0, 440, 62, x, 218, pivot=(0, 0.5)), size=28)
    b_back = button(sc, online, "btn_Back", "Back", rect(0, 0, 440, 62, x, 120, pivot=(0, 0.5)), size=28)
    info = sc.obj("Grp_HowTo", online, [rect(0.5, 0.5, 560, 260, 300, 60)])
    panel(sc, info, "img_HowToPanel", stretch(), color=PANEL_SOFT)
    label(sc, info, "txt_HowToTitle", "How it works", rect(0.5, 1, 500, 40, 0, -36), size=26, color=ACCENT,
          bold=True)
    label(sc, info, "txt_HowTo", "One player hosts; the others join with the host's address\n"
          "(its port too, when it is not %d).\n\nIn the lobby everyone picks a car and marks ready;\n"
          "the host picks the track and laps and starts the race.\nComputer drivers fill the free places "
          "on the grid." % DEFAULT_PORT, rect(0.5, 0.5, 520, 170, 0, -20), size=19, color=DIM)
    message = label(sc, online, "txt_OnlineMessage", "", rect(0.5, 0, 1180, 34, 0, 62), size=20, color=GOLD)
    label(sc, online, "txt_Hint", "Type while a field is lit.  Arrows or pad to move, Return or A to choose, "
          "Esc or B to go back", rect(0.5, 0, 1200, 30, 0, 24), size=16, color=DIM)
    nav(name_field, up=b_back, down=b_host)
    nav(b_host, up=name_field, down=address_field)
    nav(address_field, up=b_host, down=b_join)
    nav(b_join, up=address_field, down=b_back)
    nav(b_back, up=b_join, down=name_field)
    comp(b_host, "Button")["fields"]["onClick"].append(call("HostRace"))
    comp(b_join, "Button")["fields"]["onClick"].append(call("JoinRace"))
    comp(b_back, "Button")["fields"]["onClick"].append(call("BackToMenu"))

    # ------------------------------------------------------------ page 1: the lobby
    background(sc, room)
    panel(sc, room, "img_Shade", stretch(), color=PANEL_SOFT)
    label(sc, room, "txt_Title", "Lobby", rect(0.5, 1, 600, 70, 0, -50), size=44, bold=True)
    status = label(sc, room, "txt_Status", "", rect(0.5, 1, 1100, 34, 0, -98), size=22, color=GOLD)

    # The players, seat by seat.
    seats = sc.obj("Grp_Players", room, [rect(0, 0.5, 600, 66 + SEATS * (ROW_H + 10), 40, 10, pivot=(0, 0.5))])
    panel(sc, seats, "img_PlayersPanel", stretch(), color=PANEL)
    label(sc, seats, "txt_PlayersTitle", "Players", rect(0, 1, 300, 36, 20, -24, pivot=(0, 0.5)), size=22,
          color=ACCENT, bold=True, align="MiddleLeft")
    rows = []
    for i in range(SEATS):
        y = -60 - i * (ROW_H + 10)
        row = sc.obj("Row_Player%d" % (i + 1), seats, [rect(0.5, 1, 568, ROW_H, 0, y, pivot=(0.5, 1))])
        back = panel(sc, row, "img_RowBack", stretch(), color=PANEL, radius=10)
        label(sc, row, "txt_Seat", str(i + 1), rect(0, 0.5, 40, 40, 12, 0, pivot=(0, 0.5)), size=24, color=DIM,
              bold=True)
        # The name sits a little high so the host mark fits under it.
        name = label(sc, row, "txt_Name", "Free seat", rect(0, 0.5, 220, 40, 60, 8, pivot=(0, 0.5)), size=24,
                     bold=True, align="MiddleLeft")
        host = label(sc, row, "txt_Host", "", rect(0, 0.5, 70, 22, 60, -18, pivot=(0, 0.5)), size=14,
                     color=ACCENT, bold=True, align="MiddleLeft")
        car = label(sc, row, "txt_Car", "", rect(0, 0.5, 150, 40, 290, 0, pivot=(0, 0.5)), size=20, color=DIM,
                    align="MiddleLeft")
        ready = label(sc, row, "txt_Ready", "", rect(1, 0.5, 120, 40, -16, 0, pivot=(1, 0.5)), size=20,
                      color=GOLD, bold=True, align="MiddleRight")
        row["components"].append({"type": "LobbyPlayerRow", "fields": {
            "txt_Name": ref(name), "txt_Car": ref(car), "txt_Ready": ref(ready), "txt_Host": ref(host),
            "img_Back": ref(back), "localColor": [1.0, 0.55, 0.1, 0.35], "otherColor": [0.1, 0.12, 0.19, 0.9],
            "readyColor": GOLD, "notReadyColor": DIM}})
        rows.append(row)

    # The race: track and laps (the host changes them), then this player's car.
    race = sc.obj("Grp_Race", room, [rect(1, 0.5, 560, 440, -40, 10, pivot=(1, 0.5))])
    panel(sc, race, "img_RacePanel", stretch(), color=PANEL)
    label(sc, race, "txt_TrackCaption", "Track", rect(0, 1, 200, 30, 20, -24, pivot=(0, 0.5)), size=20,
          color=ACCENT, bold=True, align="MiddleLeft")
    panel(sc, race, "img_TrackFrame", rect(0.5, 1, 328, 188, 0, -130), color=[1.0, 0.58, 0.12, 0.9])
    track_pic = sc.obj("img_Track", race, [rect(0.5, 1, 320, 180, 0, -130), {"type": "Image", "fields": {
        "color": [1, 1, 1, 1], "sprite": "pictures/tracks/%s.png" % TRACKS[0][1], "raycastTarget": False}}])
    track_name = label(sc, race, "txt_Track", TRACKS[0][0], rect(0.5, 1, 400, 36, 0, -246), size=26, bold=True)
    b_track_last, b_track_next = arrows(sc, race, "Track", -130, 220, size=(56, 90))
    label(sc, race, "txt_LapsCaption", "Laps", rect(0, 1, 200, 30, 20, -300, pivot=(0, 0.5)), size=20,
          color=ACCENT, bold=True, align="MiddleLeft")
    laps = label(sc, race, "txt_Laps", "3", rect(0.5, 1, 120, 44, 0, -300), size=30, bold=True)
    b_laps_last, b_laps_next = arrows(sc, race, "Laps", -300, 110)
    label(sc, race, "txt_CarCaption", "Your car", rect(0, 1, 200, 30, 20, -380, pivot=(0, 0.5)), size=20,
          color=ACCENT, bold=True, align="MiddleLeft")
    car_text = label(sc, race, "txt_Car", "Car 01", rect(0.5, 1, 200, 44, 0, -380), size=26, bold=True)
    b_car_last, b_car_next = arrows(sc, race, "Car", -380, 110)

    b_leave = button(sc, room, "btn_Leave", "Leave", rect(0, 0, 240, 62, 40, 74, pivot=(0, 0.5)), size=28)
    b_ready = button(sc, room, "btn_Ready", "Ready", rect(0.5, 0, 280, 62, 0, 74), size=28)
    b_start = button(sc, room, "btn_Start", "Start race", rect(1, 0, 280, 62, -40, 74, pivot=(1, 0.5)), size=28,
                     interactable=False)
    label(sc, room, "txt_Hint", "The host picks the track and laps and starts once everyone is ready",
          rect(0.5, 0, 1000, 28, 0, 22), size=16, color=DIM)

    # Up and down run track, laps, car, then the bottom row; left and right go across. A client has
    # no track or laps arrows: going up from the car row stays there.
    nav(b_track_last, right=b_track_next, down=b_laps_last)
    nav(b_track_next, left=b_track_last, down=b_laps_next)
    nav(b_laps_last, right=b_laps_next, up=b_track_last, down=b_car_last)
    nav(b_laps_next, left=b_laps_last, up=b_track_next, down=b_car_next)
    nav(b_car_last, right=b_car_next, up=b_laps_last, down=b_ready)
    nav(b_car_next, left=b_car_last, up=b_laps_next, down=b_ready)
    nav(b_leave, right=b_ready, up=b_car_last)
    nav(b_ready, left=b_leave, right=b_start, up=b_car_next)
    nav(b_start, left=b_ready, up=b_car_next)
    for b, op in ((b_track_last, "LastTrack"), (b_track_next, "NextTrack"), (b_laps_last, "FewerLaps"),
                  (b_laps_next, "MoreLaps"), (b_car_last, "LastCar"), (b_car_next, "NextCar"),
                  (b_leave, "Leave"), (b_ready, "ToggleReady"), (b_start, "StartRace")):
        comp(b, "Button")["fields"]["onClick"].append(call(op))

    # ------------------------------------------------------------ page 2: loading
    background(sc, loading)
    label(sc, loading, "txt_LoadingTrack", "Get ready", rect(0.5, 0.55, 800, 70), size=48, bold=True)
    loading_text = label(sc, loading, "txt_Loading", "Loading 0%", rect(0.5, 0.42, 500, 44), size=28, color=ACCENT)

    # ------------------------------------------------------------ wiring
    for p, back in ((online, b_back), (room, b_leave)):
        p["components"].append({"type": "MenuBack", "fields": {"backButton": ref(back)}})
    # The lobby page's focus is the Lobby's (Ready, or Leave once Ready hides).
    online["components"].append({"type": "PageFocus", "fields": {"firstSelected": ref(b_host)}})
    comp(canvas, "Menu_Manager")["fields"] = {"List_GroupCanvas": [ref(online), ref(room), ref(loading)]}
    comp(lobby, "Lobby")["fields"] = {
        "menuManager": ref(canvas),
        "nameField": ref(name_field),
        "addressField": ref(address_field),
        "txt_Port": ref(port_text),
        "txt_OnlineMessage": ref(message),
        "port": DEFAULT_PORT,
        "txt_Status": ref(status),
        "rows": [ref(r) for r in rows],
        "txt_Car": ref(car_text),
        "txt_Track": ref(track_name),
        "img_Track": ref(track_pic),
        "txt_Laps": ref(laps),
        "btn_Ready": ref(b_ready),
        "txt_ReadyLabel": ref(b_ready["children"][0]),
        "btn_Start": ref(b_start),
        "btn_Leave": ref(b_leave),
        "txt_LeaveLabel": ref(b_leave["children"][0]),
        "hostOnly": [ref(o) for o in (b_track_last, b_track_next, b_laps_last, b_laps_next, b_start)],
        "roomControls": [ref(o) for o in (race, b_ready)],
        "inventoryItemCar": "assets/inventory_car.json",
        "MultiPlayerTrackDisplayedNameList": [t[0] for t in TRACKS],
        "MultiPlayerTrackNameList": [t[1] for t in TRACKS],
        "MultiPlayerTrackImageList": ["pictures/tracks/%s.png" % t[1] for t in TRACKS],
        "txt_Loading": ref(loading_text),
    }
    # Pads confirm with either player's Validate binding, as in the menu.
    sc.obj("CheckForInputs", None, [{"type": "CheckForInputs", "fields": {"eventSystem": ref(event_system)}}])
    return sc


def main():
    sc = build_lobby()
    round_cards(sc.roots)
    sc.write(os.path.join(CONTENT, "scenes", "vexo_lobby.json"))


if __name__ == "__main__":
    main()
