"""The rebinding page ("Controls"): both players' controller type and the binding of each of
their nine actions, shared by the menu scene (page 5) and the track interface (page 2).

    build_controls_page(sc, page, event_system, back_actions) -> {"first": obj, "back": obj}

Fills `page` (an inactive, full-screen page object) and returns its first focused widget and
its Back button. The names matter to the game code, which finds buttons by name:
"Btn_Choose_Controller_J<p>" (the type shows in its child "txt") and "Btn_<Action>_J<p>" for
the actions below; each action button shows its binding in its child "Btn_<Action>_J<p>_Label".
The SetupInputs component sits on the page's child "Grp_SetupInputs".
"""

from build_menu_scenes import (ACCENT, DIM, PANEL, PANEL_SOFT, action, button, label, nav, panel, rect, ref,
                               stretch)

# Action names as the bindings store them, in binding order, with the words the page shows.
ACTIONS = [("Left", "Steer left"), ("Right", "Steer right"), ("Acceleration", "Accelerate"),
           ("Break", "Brake"), ("Other", "Other"), ("Respawn", "Respawn"), ("Validate", "Confirm"),
           ("Back", "Back"), ("Pause", "Pause")]
COLUMN_X = (-320, 320)   # centre of each player's column, canvas units from the middle
ROW_TOP = 196            # first action row
ROW_STEP = 46
NAME_W, BUTTON_W, ROW_H = 220, 240, 40


def _player_column(sc, page, p, x):
    """One player's column; returns (controller button, action buttons, visualisation fields)."""
    # The title sits beside the controller button: the menu's coin balance covers the top corners.
    label(sc, page, "txt_Player_J%d" % p, "Player %d" % p, rect(0.5, 0.5, 150, 46, x - 165, 246), size=26,
          color=ACCENT, bold=True, align="MiddleRight")
    chooser = button(sc, page, "Btn_Choose_Controller_J%d" % p, "Keyboard", rect(0.5, 0.5, 260, 46, x + 60, 246),
                     size=22, on_click=[])
    chooser["children"][0]["name"] = "txt"
    names, buttons, shadows, inputs = [], [], [], []
    for i, (act, words) in enumerate(ACTIONS):
        y = ROW_TOP - i * ROW_STEP
        shadow = panel(sc, page, "Shadow_%s_J%d" % (act, p),
                       rect(0.5, 0.5, NAME_W + BUTTON_W + 24, ROW_H + 8, x, y), color=PANEL, active=False)
        names.append(label(sc, page, "txt_%s_J%d" % (act, p), words,
                           rect(0.5, 0.5, NAME_W, ROW_H, x - BUTTON_W / 2 - 6, y), size=20, align="MiddleRight"))
        b = button(sc, page, "Btn_%s_J%d" % (act, p), "", rect(0.5, 0.5, BUTTON_W, ROW_H, x + NAME_W / 2 + 6, y),
                   size=20)
        buttons.append(b)
        shadows.append(shadow)
        inputs.append(b["children"][0])
    info = label(sc, page, "txt_Info_J%d" % p, "", rect(0.5, 0.5, 560, 34, x, ROW_TOP - 9 * ROW_STEP + 4),
                 size=20, color=ACCENT)
    visual = {"Names": [ref(o) for o in names], "Buttons": [ref(o) for o in buttons],
              "Shadow": [ref(o) for o in shadows], "InputNames": [ref(o) for o in inputs], "Info": ref(info)}
    return chooser, buttons, visual


def build_controls_page(sc, page, event_system, back_actions):
    panel(sc, page, "img_ControlsPanel", stretch(40, 30, 40, 30), color=PANEL_SOFT)
    label(sc, page, "txt_ControlsTitle", "Controls", rect(0.5, 1, 600, 60, 0, -42), size=40, bold=True)
    holder = sc.obj("Grp_SetupInputs", page, [{"type": "SetupInputs"}])
    columns = [_player_column(sc, page, p + 1, COLUMN_X[p]) for p in range(2)]
    back = button(sc, page, "Btn_ControlsBack", "Back", rect(0.5, 0, 280, 54, 0, 44), size=24)
    label(sc, page, "txt_ControlsHint", "Choose an action, then press its new key or pad control (Escape cancels)",
          rect(0.5, 0, 900, 26, 0, 88), size=17, color=DIM)

    for p, (chooser, buttons, _) in enumerate(columns):
        chooser_fields = [b for b in chooser["components"] if b["type"] == "Button"][0]["fields"]
        chooser_fields["onClick"].append(action(holder, "SetupInputs", "ControllerType", p))
        for b in buttons:
            [c for c in b["components"] if c["type"] == "Button"][0]["fields"]["onClick"].append(
                action(holder, "SetupInputs", "ChangeInput", b["name"]))

    # Focus: down each column (chooser, the nine actions, Back), across between the players' rows.
    for p, (chooser, buttons, _) in enumerate(columns):
        other_chooser, other_buttons, _ = columns[1 - p]
        chain = [chooser] + buttons
        for i, b in enumerate(chain):
            up = chain[i - 1] if i > 0 else back
            down = chain[i + 1] if i + 1 < len(chain) else back
            across = ([other_chooser] + other_buttons)[i]
            nav(b, up=up, down=down, left=across, right=across)
    nav(back, up=columns[0][1][-1], down=columns[0][0], left=columns[1][1][-1], right=columns[1][1][-1])

    # Back stops a capture that is under way, then leaves.
    back_click = [c for c in back["components"] if c["type"] == "Button"][0]["fields"]["onClick"]
    back_click.append(action(holder, "SetupInputs", "StopAllCoroutine"))
    back_click.extend(back_actions)

    holder["components"][0]["fields"] = {
        "eventSystem": ref(event_system),
        "ListOfVisualizationObjects": [c[2] for c in columns],
    }
    page["components"].append({"type": "MenuBack", "fields": {"backButton": ref(back)}})
    page["components"].append({"type": "PageFocus", "fields": {"firstSelected": ref(columns[0][1][0])}})
    return {"first": columns[0][1][0], "back": back}
