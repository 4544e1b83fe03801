"""The sound row (volume slider and sound on/off toggle) and the music object, shared by the
menu's options page and the track interface's pause page.

    sound_widgets(sc, parent, y, prefix="") -> {"slider": obj, "toggle": obj, "manager": obj, "first": obj}
    music_object(sc, name, clip, volume=0.5) -> obj

The row is 900 x 60 canvas units centred `y` units above the parent's centre: the label
"Volume", the slider (0 to 1, its fill and handle follow the value) and the toggle "Mute", which
shows "On" while sound is on and "Off" when it is off. The manager object carries AudioManager
(slider and toggle kept in step with the stored volume), ToggleSoundManager (for a pad button
bound to GamePadMuteUnMuteSound) and the click the toggle makes. `prefix` goes before every
object name but "Mute" when one scene has two rows.

An object inside a hidden page is only created when the page first opens, so the row's
AudioManager restores the volume only then; the music object (a root, active from the start)
carries an AudioManager of its own, so every scene with music applies the stored volume as it
loads.
"""

from build_menu_scenes import ACCENT, BUTTON_COLORS, DIM, INK, action, image_comp, label, rect, ref, stretch

ROW_W, ROW_H = 900, 60
CLICK = "sounds/menu_click.wav"
# The slider's track must stay darker than its orange fill when it has the focus.
SLIDER_COLORS = dict(BUTTON_COLORS, selectedColor=[0.34, 0.4, 0.56, 1.0], pressedColor=[0.42, 0.48, 0.64, 1.0])
TRACK_H, HANDLE_W, HANDLE_H = 22, 22, 44


def _slider(sc, row, name, manager):
    s = sc.obj(name, row, [rect(0.5, 0.5, 480, TRACK_H, 10, 0), image_comp()])
    area = sc.obj(name + "_FillArea", s, [stretch(3, 3, 3, 3)])
    fill = sc.obj(name + "_Fill", area, [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                                             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}},
        image_comp(ACCENT, raycast=False)])
    handle_area = sc.obj(name + "_HandleArea", s, [stretch()])
    handle = sc.obj(name + "_Handle", handle_area, [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [0.5, 0.5],
                                             "anchoredPosition": [0, 0], "sizeDelta": [HANDLE_W, HANDLE_H]}},
        image_comp(INK, raycast=False)])
    s["components"].append({"type": "Slider", "fields": {
        "colors": dict(SLIDER_COLORS),
        "fillRect": ref(fill), "handleRect": ref(handle),
        "direction": "LeftToRight", "minValue": 0.0, "maxValue": 1.0, "wholeNumbers": False, "value": 1.0,
        "onValueChanged": [action(manager, "AudioManager", "ChangeGlobalVolume")]}})
    return s


def _toggle(sc, row, manager):
    t = sc.obj("Mute", row, [rect(1, 0.5, 120, 46, -60, 0), image_comp()])
    label(sc, t, "Mute_Off", "Off", stretch(), size=22, color=INK, bold=True)
    on = sc.obj("Mute_On", t, [stretch(4, 4, 4, 4), image_comp(ACCENT, raycast=False)])
    label(sc, on, "Mute_On_Label", "On", stretch(), size=22, color=INK, bold=True)
    t["components"].append({"type": "Toggle", "fields": {
        "colors": dict(BUTTON_COLORS), "isOn": True, "graphic": ref(on),
        "onValueChanged": [action(manager, "AudioManager", "MuteUnmuteAudio"),
                           action(manager, "AudioSource", "Play")]}})
    return t


def sound_widgets(sc, parent, y, prefix=""):
    row = sc.obj(prefix + "Sound_Row", parent, [rect(0.5, 0.5, ROW_W, ROW_H, 0, y)])
    label(sc, row, prefix + "txt_Volume", "Volume", rect(0, 0.5, 170, ROW_H, 85, 0), size=24, align="MiddleLeft")
    # Made first so the widgets' actions can name it; filled once they exist.
    manager = sc.obj(prefix + "Sound_Manager", row, [
        {"type": "AudioSource", "fields": {"clip": CLICK, "volume": 0.8}}])
    slider = _slider(sc, row, prefix + "Slider_Volume", manager)
    toggle = _toggle(sc, row, manager)
    manager["components"] += [
        {"type": "AudioManager", "fields": {"tmpSliderVolume": ref(slider), "tmpToggleEnebleAudio": ref(toggle)}},
        {"type": "ToggleSoundManager", "fields": {
            "clic": ref(manager), "audioListener": ref(manager), "toggle": ref(toggle)}}]
    return {"slider": slider, "toggle": toggle, "manager": manager, "first": slider}


def music_object(sc, name, clip, volume=0.5):
    """A root object: `clip` looping at `volume`, faded in from silence as the scene starts, and
    the AudioManager that applies the stored global volume when the scene loads."""
    return sc.obj(name, None, [
        {"type": "AudioSource", "fields": {"clip": clip, "volume": volume, "loop": True, "playOnAwake": False}},
        {"type": "ManageAudio", "fields": {"fadeInOnStart": True}},
        {"type": "AudioManager"}])
