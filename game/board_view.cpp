// Drawing the well and the next-piece preview.

#include <cstddef>

#include "game/frmOnePlayer.h"
#include "game/well_geometry.h"

namespace kelmora {

void frmOnePlayer::FillCell(std::int32_t x, std::int32_t y, ColourWord colour) {
    const Box box = CellBox(x, y);
    m_window.surface.Fill(box.x1, box.y1, box.x2, box.y2, colour);
}

void frmOnePlayer::FillRowBand(std::int32_t row) {
    const Box band = RowBand(row);
    m_window.surface.Fill(band.x1, band.y1, band.x2, band.y2, kRowBandColour);
    RowBandsShown = true;
}

void frmOnePlayer::FillPauseCover() {
    // Literal black whatever the level: the cover hides the well, it is not an empty well.
    m_window.surface.Fill(kWellCover.x1, kWellCover.y1, kWellCover.x2, kWellCover.y2, kPauseCoverColour);
    RowBandsShown = false;
}

void frmOnePlayer::DrawSurface() {
    // Choice: a new surface (the first, or one at another pixel ratio) shows what the old one
    // showed, not the well alone (docs/decisions.md, 1). DrawBoard draws the well and, in a
    // pause, the cover over it.
    const bool bands = RowBandsShown;
    DrawBoard();
    // Bands show only in a lock's second, while the rows they mark are still full in Board.
    if (bands)
        for (std::int32_t y = kWellRows; y >= 1; --y)
            if (RowIsFull(y)) FillRowBand(y);
    if (PreviewShown) DrawPreview();
}

void frmOnePlayer::DrawBoard() {
    for (std::int32_t x = 1; x <= kWellColumns; ++x) {
        for (std::int32_t y = 1; y <= kWellRows; ++y) {
            const std::int32_t code = BoardAt(x, y);
            // Choice: a falling cell (11..17) is drawn in its kind's colour and stays in Board, so
            // a repaint or the end of a pause never takes the piece out of the well
            // (docs/decisions.md, 2).
            const std::int32_t kind = code > kFallingCodeOffset ? code - kFallingCodeOffset : code;
            FillCell(x, y, kind >= 1 && kind <= kKinds ? KindColour(kind) : LevelBackColor);
            DrawnBoardAt(x, y) = code;
        }
    }
    RowBandsShown = false;
    // Choice: a paused game never shows its well (docs/decisions.md, 9). The lock and a repaint come here while the
    // pause may hold, and so does a level-up, whose colours clear the whole window inside the lock, before its redraw.
    if (Paused) FillPauseCover();
}

void frmOnePlayer::DrawChangedCells() {
    for (std::int32_t x = 1; x <= kWellColumns; ++x) {
        for (std::int32_t y = 1; y <= kWellRows; ++y) {
            const std::int32_t code = BoardAt(x, y);
            std::int32_t& drawn = DrawnBoardAt(x, y);
            if (code == drawn) continue;
            const std::int32_t kind = code % 10;  // C++ keeps the sign of the code, as intended
            if (kind == 0)
                FillCell(x, y, LevelBackColor);
            else if (kind >= 1 && kind <= kKinds)
                FillCell(x, y, KindColour(kind));
            drawn = code;  // also for 8, 9 and negative codes, which draw nothing
        }
    }
}

void frmOnePlayer::DrawPreview() {
    m_window.surface.Fill(kPreviewBox.x1, kPreviewBox.y1, kPreviewBox.x2, kPreviewBox.y2, LevelBackColor);
    const PreviewShape& shape = kPreviewShapes[static_cast<std::size_t>(NextKind - 1)];
    for (std::int32_t i = 0; i < shape.boxCount; ++i) {
        const Box& box = shape.boxes[static_cast<std::size_t>(i)];
        m_window.surface.Fill(box.x1, box.y1, box.x2, box.y2, KindColour(NextKind));
    }
    PreviewShown = true;
}

}  // namespace kelmora
