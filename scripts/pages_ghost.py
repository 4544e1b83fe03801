"""The ghost pieces of the menu: the options page's switch and the track page's line.

    ghost_switch_row(sc, parent, y) -> {"row": obj, "toggle": obj}
        options page: the label "Ghosts" and an On/Off toggle (GhostsSwitch keeps the stored
        "GhostsOn" in step with it), 900 x 60 canvas units centred `y` units above the parent's
        centre, laid out like the sound row.
    ghost_info_label(sc, parent, r) -> obj
        track page, time-trial panel: the line saying whether the shown track has a ghost
        (TrackGhostInfo), in the rectangle `r`.
The race page's gap text and the root "GhostRace" come from build_race_hud.py.
"""

from build_menu_scenes import ACCENT, BUTTON_COLORS, DIM, INK, action, image_comp, label, rect, ref, stretch

ROW_W, ROW_H = 900, 60


def ghost_switch_row(sc, parent, y):
    row = sc.obj("Ghosts_Row", parent, [rect(0.5, 0.5, ROW_W, ROW_H, 0, y)])
    label(sc, row, "txt_Ghosts", "Time-trial ghost", rect(0, 0.5, 360, ROW_H, 180, 0), size=24, align="MiddleLeft")
    t = sc.obj("Toggle_Ghosts", row, [rect(1, 0.5, 120, 46, -60, 0), image_comp()])
    label(sc, t, "Toggle_Ghosts_Off", "Off", stretch(), size=22, color=INK, bold=True)
    on = sc.obj("Toggle_Ghosts_On", t, [stretch(4, 4, 4, 4), image_comp(ACCENT, raycast=False)])
    label(sc, on, "Toggle_Ghosts_On_Label", "On", stretch(), size=22, color=INK, bold=True)
    t["components"].append({"type": "Toggle", "fields": {
        "colors": dict(BUTTON_COLORS), "isOn": True, "graphic": ref(on),
        "onValueChanged": [action(row, "GhostsSwitch", "SetGhostsOn")]}})
    row["components"].append({"type": "GhostsSwitch", "fields": {"toggle": ref(t)}})
    return {"row": row, "toggle": t}


def ghost_info_label(sc, parent, r):
    o = label(sc, parent, "txt_TrackGhost", "", r, size=22, color=DIM)
    o["components"].append({"type": "TrackGhostInfo", "fields": {"txt_Ghost": ref(o)}})
    return o
