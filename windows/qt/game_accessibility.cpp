#include "windows/qt/game_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

#include "controls/segment_digit/segment_digit_widget.h"
#include "game/well_geometry.h"
#include "window_layer/layout.h"
#include "windows/qt/qt_controls.h"
#include "windows/qt/qt_game_window.h"

namespace kelmora {
namespace {

// A part of the window that is no one widget: it lies at a rectangle of the window, which is its
// parent.
class PaintedPart : public QAccessibleInterface {
public:
    PaintedPart(QtGameWindow& window, QAccessible::Role role, QString name)
        : m_window(window), m_role(role), m_name(std::move(name)) {}

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window.windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&m_window); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !m_window.isVisible();
        return state;
    }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_name : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect local = Area();
        return QRect(m_window.mapToGlobal(local.topLeft()), local.size());
    }

protected:
    // In the window's logical pixels.
    virtual QRect Area() const = 0;

    QtGameWindow& m_window;

private:
    QAccessible::Role m_role;
    QString m_name;
};

// The well, drawn on the window's surface.
class WellPart final : public PaintedPart {
public:
    explicit WellPart(QtGameWindow& window) : PaintedPart(window, QAccessible::Canvas, QStringLiteral("Well")) {}

private:
    // Every pixel the window draws it on now, at any size.
    QRect Area() const override { return m_window.PlaceCovering(kWellLeft, kWellTop, kWellRight, kWellBottom); }
};

// The fifteen digits of the score row as one element named "Score", whose text is what the
// row shows, read from its digits left to right: "1,234", "0", or "" while the row is blank.
class ScorePart final : public PaintedPart, public QAccessibleTextInterface {
public:
    explicit ScorePart(QtGameWindow& window) : PaintedPart(window, QAccessible::StaticText, QStringLiteral("Score")) {
        m_shown = Shown();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Shown() : PaintedPart::text(t);
    }

    // A digit shows a new number. Choice: the change is told at most every 100 ms, with the
    // row as it then reads: a new score sets all fifteen digits, and a held soft drop scores a
    // row every millisecond, more than any reader can speak. The text is always the row's own.
    void DigitChanged() {
        if (m_told) return;
        m_told = true;
        QTimer::singleShot(kTellEveryMs, &m_window, [this] {
            m_told = false;
            const QString shown = Shown();
            if (shown == m_shown) return;
            QAccessibleTextUpdateEvent event(this, 0, m_shown, shown);
            m_shown = shown;
            QAccessible::updateAccessibility(&event);
        });
    }

    // The text, read-only and without a caret or selection.
    QString text(int startOffset, int endOffset) const override {
        const QString shown = Shown();
        if (endOffset < 0 || endOffset > shown.size()) endOffset = static_cast<int>(shown.size());
        return startOffset < 0 || startOffset >= endOffset ? QString()
                                                           : shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return QString();
    }

private:
    QString Shown() const { return QString::fromStdString(m_window.ScoreRowText()); }
    QRect Area() const override { return m_window.Place(ScoreRowBounds()); }

    static constexpr int kTellEveryMs = 100;
    QString m_shown;      // the text last told
    bool m_told = false;  // a change is on its way
};

// The window: a frame with the game's title. Its children are the score, the button and the
// labels, and the well; the digit widgets are read through the score and not listed.
class GameWindowAccessible final : public QAccessibleWidget {
public:
    explicit GameWindowAccessible(QtGameWindow& window)
        : QAccessibleWidget(&window, QAccessible::Window),
          m_score(new ScorePart(window)),
          m_well(new WellPart(window)) {
        for (QObject* child : window.children())
            if (auto* digit = dynamic_cast<SegmentDigitWidget*>(child))
                digit->SetNumberWatcher([score = m_score] { score->DigitChanged(); });
    }
    ~GameWindowAccessible() override {
        // Qt keeps every interface it has given out an id; the painted parts go with the window.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(m_score));
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(m_well));
    }

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> children = Children();
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)]
                                                                       : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> children = Children();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] == child) return static_cast<int>(i);
        return -1;
    }

private:
    std::vector<QAccessibleInterface*> Children() const {
        std::vector<QAccessibleInterface*> children{m_score};
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || child->isWindow() || dynamic_cast<SegmentDigitWidget*>(child) != nullptr) continue;
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child)) children.push_back(face);
        }
        children.push_back(m_well);
        return children;
    }

    ScorePart* m_score;
    WellPart* m_well;
};

QAccessibleInterface* GameAccessibleFactory(const QString&, QObject* object) {
    auto* window = dynamic_cast<QtGameWindow*>(object);
    return window != nullptr ? new GameWindowAccessible(*window) : nullptr;
}

}  // namespace

void InstallGameAccessibility() {
    // Only a function is recorded here: Qt calls it when something first asks for the window's
    // interface, which only an assistive technology does.
    QAccessible::installFactory(&GameAccessibleFactory);
}

}  // namespace kelmora
