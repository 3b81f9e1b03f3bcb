// The window's accessible tree as Qt gives it to the accessibility bus, in the process under the
// offscreen platform: its shape, and the score's text for scores of every width.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QString>
#include <string>
#include <vector>

#include "game/frmOnePlayer.h"
#include "tests/support/qt_game.h"
#include "windows/qt/qt_game_window.h"

namespace kelmora {
namespace {

// Collects the children in index order. A null child is kept in its place, so the shape test can
// report it. The pointers are borrowed: Qt owns the interfaces, and callers must not delete them.
std::vector<QAccessibleInterface*> ChildrenOf(QAccessibleInterface& parent) {
    std::vector<QAccessibleInterface*> children;
    for (int i = 0; i < parent.childCount(); ++i) children.push_back(parent.child(i));
    return children;
}

// Uses EXPECT because gtest's ASSERT macros return void and cannot stand in a function that
// returns a value.
QAccessibleInterface& WindowFace(QtGameWindow& window) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    EXPECT_NE(face, nullptr);
    return *face;
}

// The name must match exactly, case included. The first match in index order wins, and null means
// that no child has the name.
QAccessibleInterface* ChildNamed(QAccessibleInterface& parent, const char* name) {
    for (QAccessibleInterface* child : ChildrenOf(parent))
        if (child->text(QAccessible::Name) == QLatin1String(name)) return child;
    return nullptr;
}

// Looks the score up afresh on each call and reads it through the text interface, from offset 0 up
// to the character count, which is exclusive. If either interface is absent, the fixed words
// returned show up in the failed comparison.
std::string ScoreText(QtGameWindow& window) {
    QAccessibleInterface* score = ChildNamed(WindowFace(window), "Score");
    if (score == nullptr || score->textInterface() == nullptr) return "(no score text)";
    return score->textInterface()->text(0, score->textInterface()->characterCount()).toStdString();
}

TEST(Accessibility, WindowIsAFrameOfTheScoreTheButtonTheLabelsAndTheWell) {
    harness::QtGame game;
    QAccessibleInterface& window = WindowFace(game.window);
    EXPECT_EQ(window.role(), QAccessible::Window);
    EXPECT_EQ(window.text(QAccessible::Name).toStdString(), "Kelmora version " KELMORA_TEST_VERSION);

    // One score, one button, nine labels and the well: none of the fifteen digit widgets.
    int labels = 0, buttons = 0, canvases = 0;
    for (QAccessibleInterface* child : ChildrenOf(window)) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), &window);
        // The sum counts the children already sorted by role, so it equals this child's index: the
        // third child must report 2. A child with any other role adds nothing, and the next child
        // then fails here.
        EXPECT_EQ(window.indexOfChild(child), labels + buttons + canvases);
        labels += child->role() == QAccessible::StaticText;
        buttons += child->role() == QAccessible::Button;
        canvases += child->role() == QAccessible::Canvas;
    }
    EXPECT_EQ(window.childCount(), 12);
    // The score has the static text role too, so it counts with the nine labels.
    EXPECT_EQ(labels, 10);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(canvases, 1);

    // The well lies where it is drawn: columns 280..495 and rows 58..551 of the window.
    QAccessibleInterface* well = ChildNamed(window, "Well");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->role(), QAccessible::Canvas);
    // Accessible rectangles are in screen coordinates, hence mapToGlobal. Both ends count: 495 -
    // 280 + 1 = 216 wide and 551 - 58 + 1 = 494 high.
    EXPECT_EQ(well->rect(), QRect(game.window.mapToGlobal(QPoint(280, 58)), QSize(216, 494)));
    EXPECT_EQ(window.childAt(well->rect().center().x(), well->rect().center().y()), well);

    QAccessibleInterface* start = ChildNamed(window, "Start");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->actionInterface(), nullptr);
    EXPECT_TRUE(start->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST(Accessibility, ScoreReadsAsTheRowShowsIt) {
    struct Case {
        // Score holds the lower nine digits and billions what lies above them, so 1 and 5 read as
        // 1,000,000,005, with the zeros between filled in.
        std::int32_t billions, score;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {0, 7, "7"},
        {0, 999, "999"},
        {0, 1'000, "1,000"},
        {0, 1'234, "1,234"},
        {0, 120'005, "120,005"},
        {0, 1'000'000, "1,000,000"},
        {0, 999'999'999, "999,999,999"},
        {1, 5, "1,000,000,005"},
        {12, 345'678'901, "12,345,678,901"},
        {999, 999'999'999, "999,999,999,999"},
    };
    // One window serves all the cases, so each refresh must also replace the text of the case
    // before.
    harness::QtGame game;
    for (const Case& c : cases) {
        game.form.ScoreBillions = c.billions;
        game.form.Score = c.score;
        game.form.RefreshScore();
        EXPECT_EQ(ScoreText(game.window), c.text) << c.billions << " billion and " << c.score;
    }
}

// The painted parts are where the window draws them, in its logical pixels: the well from twip
// 4200 to 7440 across and 880 to 8280 down, at 15 twips a pixel (280 to 496, 58 to 552). They
// are shown while the window is, and hidden with it.
TEST(Accessibility, ThePaintedWellLiesOnTheWellAndShowsWithTheWindow) {
    harness::QtGame game;
    QAccessibleInterface* well = ChildNamed(WindowFace(game.window), "Well");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->rect(), QRect(game.window.mapToGlobal(QPoint(280, 58)), QSize(216, 494)));
    for (const char* name : {"Well", "Score"}) {
        QAccessibleInterface* part = ChildNamed(WindowFace(game.window), name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_FALSE(part->state().invisible) << name << " while the window shows";
        game.window.hide();
        EXPECT_TRUE(part->state().invisible) << name << " while the window is hidden";
        game.window.show();
    }
}

}  // namespace
}  // namespace kelmora
