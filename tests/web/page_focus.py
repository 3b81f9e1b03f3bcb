"""Ways the page loses the keyboard or is hidden, shared by the focus and hidden-page tests."""


def focus_browser_controls(page):
    """Tab from the page, which holds nothing to focus, on to the browser's own controls: the
    page loses the keyboard (a blur) and still shows."""
    for _ in range(6):
        page.press("Tab")
        if not page.script("return document.hasFocus()"):
            return
    page.fail("the page kept the focus through six presses of Tab")


class OtherTab:
    """A tab opened behind the page beforehand comes to the front, then the page's tab again."""

    def prepare(self, page):
        self.page_tab = page.cdp("Target.getTargetInfo")["targetInfo"]["targetId"]
        self.other_tab = page.cdp("Target.createTarget", url="about:blank", background=True)["targetId"]

    def to_front(self, page):
        page.cdp("Target.activateTarget", targetId=self.other_tab)

    def back(self, page):
        page.cdp("Target.activateTarget", targetId=self.page_tab)
        page.cdp("Target.closeTarget", targetId=self.other_tab)
