"""The track interface's pause page (page 0) and controls page (page 2), and the scene-wide
services every track scene carries: the pad/keyboard pause and confirm handler, the music and
the countdown's sounds. Called by build_race_pages.py, which owns the scene file.

Pause page, top to bottom: Resume, the sound row (volume slider "btn_Sound", which the pause
opens focused, and the on/off toggle "Mute"), Controls (the rebinding page), Restart, Main menu.
"""

from build_menu_scenes import ACCENT, DIM, action, button, comp, label, link, panel, rect, ref, stretch  # noqa: E402
import pages_controls  # noqa: E402
import pages_sound  # noqa: E402

PAUSE_PAGE, PAUSE_NUMBER = "Page_Pause", 0
CONTROLS_PAGE, CONTROLS_NUMBER = "Page_Controls", 2
RACE_NUMBER = 5
MENU_SCENE_PAGE = 7
INPUTS_OBJECT = "CheckForInputs"
CLICK_OBJECT = "Audio_PauseClick"  # a root object, so a page switch never cuts the click
MUSIC_OBJECT = "Music"
MUSIC_CLIP = "sounds/music_race.wav"
COUNTDOWN_CLIPS = ["sounds/countdown_beep.wav", "sounds/countdown_beep.wav", "sounds/countdown_beep.wav",
                   "sounds/countdown_go.wav"]
SHADE = [0.02, 0.03, 0.06, 0.6]
CARD = [0.05, 0.07, 0.12, 0.92]
def page_object(ids, parent, name):
    return ids.obj(name, parent, [stretch(), {"type": "CanvasGroup", "fields": {
        "alpha": 0.0, "interactable": False, "blocksRaycasts": False}}], active=False)


def pause_page(ids, holder, canvas, loader, pause_manager):
    """Page 0, and its click sound (a root object the caller adds to the scene)."""
    p = page_object(ids, holder, PAUSE_PAGE)
    click = ids.root(CLICK_OBJECT, [{"type": "AudioSource", "fields": {
        "clip": "sounds/menu_click.wav", "volume": 0.8}}])
    panel(ids, p, "img_Shade", stretch(), color=SHADE)
    card = panel(ids, p, "img_Card", rect(0.5, 0.5, 1000, 600), color=CARD)
    panel(ids, card, "img_CardAccent", {"type": "RectTransform", "fields": {
        "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, 0],
        "sizeDelta": [0, 4]}}, color=ACCENT)
    label(ids, p, "txt_Pause", "Paused", rect(0.5, 0.5, 500, 64, 0, 232), size=48, bold=True)
    resume = button(ids, p, "btn_Resume", "Resume", rect(0.5, 0.5, 300, 56, 0, 150), size=26, on_click=[
        action(pause_manager, "PauseManager", "ResumeGame")])
    sound = pages_sound.sound_widgets(ids, p, 70, prefix="Pause_")
    sound["slider"]["name"] = "btn_Sound"  # the pause opens with the volume focused
    controls = button(ids, p, "btn_PauseControls", "Controls", rect(0.5, 0.5, 300, 56, 0, -10), size=26,
                      on_click=[action(canvas, "Menu_Manager", "GoToOtherPageWithHisNumber", CONTROLS_NUMBER)])
    restart = button(ids, p, "btn_PauseRestart", "Restart race", rect(0.5, 0.5, 300, 56, 0, -86), size=26,
                     on_click=[action(loader, "LoadAScene", "ReloadAScene")])
    main_menu = button(ids, p, "btn_PauseMainMenu", "Main menu", rect(0.5, 0.5, 300, 56, 0, -162), size=26,
                       on_click=[action(loader, "LoadAScene", "Vexo_LoadMenuScene", MENU_SCENE_PAGE)])
    label(ids, p, "txt_PauseHint", "P or Start resumes   Left and right set the volume",
          rect(0.5, 0.5, 600, 30, 0, -240), size=17, color=DIM)
    for b in (resume, controls, restart, main_menu):
        comp(b, "Button")["fields"]["onClick"].insert(0, action(click, "AudioSource", "Play"))
    slider, toggle = sound["slider"], sound["toggle"]
    link(resume, up=main_menu, down=slider)
    link(slider, up=resume, down=controls, right=None)
    link(toggle, up=resume, down=controls, left=slider)
    link(controls, up=slider, down=restart)
    link(restart, up=controls, down=main_menu)
    link(main_menu, up=restart, down=resume)
    p["components"].append({"type": "PageFocus", "fields": {"firstSelected": ref(slider)}})
    return p, {"resume": resume, "controls": controls, "manager": sound["manager"], "click": click}


def controls_page(ids, holder, canvas, event_system, inputs_object):
    """Page 2: the rebinding page; Back returns to the pause page and every car takes its new keys."""
    p = page_object(ids, holder, CONTROLS_PAGE)
    panel(ids, p, "img_Shade", stretch(), color=[0.02, 0.03, 0.06, 0.92])
    made = pages_controls.build_controls_page(ids, p, event_system, [
        action(inputs_object, "UpdateCarSettingInUI", "updateAllCarInputsWhenExitInputMenu"),
        action(canvas, "Menu_Manager", "GoToOtherPageWithHisNumber", PAUSE_NUMBER)])
    return p, made


def services(ids, roots, everything, event_system, canvas, result_pages):
    """Root objects: the keyboard/pad pause and confirm handler and the race music. Returns the
    handler object."""
    inputs = ids.root(INPUTS_OBJECT, [
        {"type": "CheckForInputs", "fields": {
            "eventSystem": ref(event_system),
            "obj_Result": ref(result_pages["result"]),
            "obj_SaveYourScore": ref(result_pages["save"])}},
        {"type": "UpdateCarSettingInUI"}])
    roots.append(inputs)
    roots.append(pages_sound.music_object(ids, MUSIC_OBJECT, MUSIC_CLIP))
    return inputs


def countdown_sounds(game_manager):
    comp(game_manager, "Countdown")["fields"]["list_Audio"] = list(COUNTDOWN_CLIPS)
