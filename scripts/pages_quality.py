"""The picture rows of the options page: the graphics quality buttons and the screen
resolution picker, with the QualitySelector that backs them.

    quality_widgets(sc, parent, y) -> {"first": obj, "height": float, "top": [obj], "bottom": [obj],
                                       "selector": obj}

Two rows 900 units wide, centred `y` canvas units above the parent's centre, `height` units
tall in all. The upper row, "Quality", has one button per level (Low, Medium, High, Ultra;
ChooseQualitySettings(level)), each with its check mark ("Checkmark_<level name>", an orange
tick and underline shown while that level is in use). The lower row, "Screen", has the arrows
"<" and ">" (ChooseResolution(-1 / +1)), the candidate resolution "txt_Resolution"
(WIDTHxHEIGHT) and "Apply" (ValidateResolution: full screen at that size). Left and right move
between the buttons of a row, up and down between the rows; `top` and `bottom` are the widgets
whose up and down the page wires to its other widgets. The QualitySelector sits on the object
"Quality_Selector" (`selector`).
"""

from build_menu_scenes import DIM, INK, PANEL, action, button, label, nav, panel, rect, ref, stretch

ROW_W, ROW_H = 900, 52
GAP = 78                     # from one row's centre to the other's
LEVELS = ["Low", "Medium", "High", "Ultra"]
DEFAULT_LEVEL = 2            # the engine's default level: its mark is shown until the selector starts
LEVEL_W = 160
LEVEL_X = [-195, -25, 145, 315]


def _check_mark(sc, b, level):
    """The mark of a level button: a tick at its left and a line along its foot."""
    mark = sc.obj("Checkmark_" + level, b, [stretch()], active=LEVELS.index(level) == DEFAULT_LEVEL)
    label(sc, mark, "Checkmark_" + level + "_Tick", "\u2713", rect(0, 0.5, 28, ROW_H, 18, 0), size=24,
          color=INK, bold=True)
    panel(sc, mark, "Checkmark_" + level + "_Line", rect(0.5, 0, LEVEL_W - 20, 5, 0, 5), color=INK)
    return mark


def quality_widgets(sc, parent, y):
    rows = sc.obj("Picture_Rows", parent, [rect(0.5, 0.5, ROW_W, GAP + ROW_H, 0, y)])
    selector = sc.obj("Quality_Selector", rows, [stretch()])

    top = sc.obj("Quality_Row", rows, [rect(0.5, 0.5, ROW_W, ROW_H, 0, GAP / 2)])
    label(sc, top, "txt_Quality", "Quality", rect(0, 0.5, 170, ROW_H, 85, 0), size=24, align="MiddleLeft")
    levels, marks = [], []
    for i, name in enumerate(LEVELS):
        b = button(sc, top, "btn_Quality_" + name, name, rect(0.5, 0.5, LEVEL_W, ROW_H, LEVEL_X[i], 0), size=22,
                   on_click=[action(selector, "QualitySelector", "ChooseQualitySettings", i)])
        levels.append(b)
        marks.append(_check_mark(sc, b, name))

    low = sc.obj("Resolution_Row", rows, [rect(0.5, 0.5, ROW_W, ROW_H, 0, -GAP / 2)])
    label(sc, low, "txt_Screen", "Screen", rect(0, 0.5, 170, ROW_H, 85, 0), size=24, align="MiddleLeft")
    prev = button(sc, low, "btn_Resolution_Previous", "<", rect(0.5, 0.5, 64, ROW_H, -243, 0), size=26,
                  on_click=[action(selector, "QualitySelector", "ChooseResolution", -1)])
    box = panel(sc, low, "img_Resolution", rect(0.5, 0.5, 224, ROW_H, -93, 0), color=PANEL)
    text = label(sc, box, "txt_Resolution", "", stretch(), size=24, color=INK, bold=True)
    nxt = button(sc, low, "btn_Resolution_Next", ">", rect(0.5, 0.5, 64, ROW_H, 57, 0), size=26,
                 on_click=[action(selector, "QualitySelector", "ChooseResolution", 1)])
    apply = button(sc, low, "btn_Resolution_Apply", "Apply", rect(0.5, 0.5, 200, ROW_H, 230, 0), size=22,
                   on_click=[action(selector, "QualitySelector", "ValidateResolution")])
    label(sc, low, "txt_ResolutionHint", "full screen", rect(1, 0.5, 90, ROW_H, -45, 0), size=16, color=DIM)

    n = len(levels)
    for i, b in enumerate(levels):
        nav(b, left=levels[i - 1], right=levels[(i + 1) % n], down=prev if i < 2 else (nxt if i == 2 else apply))
    picker = [prev, nxt, apply]
    for i, b in enumerate(picker):
        nav(b, up=levels[0] if i == 0 else levels[min(i + 1, n - 1)], left=picker[i - 1],
            right=picker[(i + 1) % len(picker)])

    selector["components"].append({"type": "QualitySelector", "fields": {
        "currentResolution": 0,
        "txt_Resolution": ref(text),
        "l_QualityButtons": [ref(b) for b in levels],
        "l_QualityCheckmarks": [ref(m) for m in marks],
        "LastHeightResolution": 0,
        "LastWidthResolution": 0}})
    return {"first": levels[0], "height": float(GAP + ROW_H), "top": levels, "bottom": picker,
            "selector": selector}
