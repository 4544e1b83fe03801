"""The track interface's pages of an online race, written by build_race_pages.py:

  14 "Page_ResultOnline"  every car's place, driver (the players' names) and time, live until
                          the results are final; a failed race's line under the title; Leave
  15 "Page_PauseOnline"   the online pause: the race goes on behind it; Resume, Leave race

Both pages' buttons call OnlineRaceResults (on page 14), which hands over to the race.
"""

from build_menu_scenes import ACCENT, DIM, GOLD, action, button, comp, label, nav, panel, rect, ref, stretch  # noqa: E402

RESULT_PAGE, RESULT_NUMBER = "Page_ResultOnline", 14
PAUSE_PAGE, PAUSE_NUMBER = "Page_PauseOnline", 15
RESULTS_COMPONENT = "OnlineRaceResults"
SHADE = [0.02, 0.03, 0.06, 0.6]
CARD = [0.05, 0.07, 0.12, 0.92]


def result_page(ids, holder, page_object, table, top_strip, row_template, table_height, header_height):
    """Page 14. Returns the page (the results component sits on it)."""
    p = page_object(ids, holder, RESULT_PAGE)
    panel(ids, p, "img_Shade", stretch(), color=SHADE)
    card = panel(ids, p, "img_Card", rect(0.5, 0.5, 800, 640), color=CARD)
    panel(ids, card, "img_CardAccent", top_strip(4), color=ACCENT)
    label(ids, p, "txt_OnlineKicker", "ONLINE RACE", rect(0.5, 1, 600, 30, 0, -112), size=20, color=ACCENT, bold=True)
    title = label(ids, p, "txt_OnlineTitle", "Results", rect(0.5, 1, 760, 56, 0, -150), size=40, bold=True)
    message = label(ids, p, "txt_OnlineMessage", "", rect(0.5, 1, 760, 34, 0, -196), size=22, color=GOLD)
    _, content, _ = table(ids, p, "Grp_OnlineTable",
                          rect(0.5, 1, 680, table_height, 0, -236, pivot=(0.5, 1)),
                          "OnlineTableContent", time_header_name="txt_OnlineTableTime", points=False)
    leave = button(ids, p, "btn_LeaveOnlineResult", "Leave", rect(0.5, 0, 300, 56, 0, 70), size=26)
    nav(leave)
    label(ids, p, "txt_OnlineHint", "Return or A leaves", rect(0.5, 0, 460, 30, 0, 30), size=16, color=DIM)
    p["components"].append({"type": RESULTS_COMPONENT, "fields": {
        "objScoreContent": ref(content), "objScore": row_template, "txt_Title": ref(title),
        "txt_Message": ref(message), "btn_Leave": ref(leave)}})
    comp(leave, "Button")["fields"]["onClick"] = [action(p, RESULTS_COMPONENT, "LeaveRace")]
    return p


def pause_page(ids, holder, page_object, results):
    """Page 15: the race is not paused online; Resume ("btn_ResumeOnline", focused when the page
    opens) and Leave race."""
    p = page_object(ids, holder, PAUSE_PAGE)
    panel(ids, p, "img_Shade", stretch(), color=SHADE)
    panel(ids, p, "img_Card", rect(0.5, 0.5, 620, 360), color=CARD)
    label(ids, p, "txt_PauseOnline", "The race goes on", rect(0.5, 0.5, 560, 60, 0, 110), size=40, bold=True)
    label(ids, p, "txt_PauseOnlineNote", "The others keep racing while this page is up.",
          rect(0.5, 0.5, 560, 30, 0, 62), size=18, color=DIM)
    resume = button(ids, p, "btn_ResumeOnline", "Resume", rect(0.5, 0.5, 300, 56, 0, -6), size=26,
                    on_click=[action(results, RESULTS_COMPONENT, "ResumeRace")])
    leave = button(ids, p, "btn_LeaveOnline", "Leave race", rect(0.5, 0.5, 300, 56, 0, -82), size=26,
                   on_click=[action(results, RESULTS_COMPONENT, "LeaveRace")])
    nav(resume, up=leave, down=leave)
    nav(leave, up=resume, down=resume)
    return p
