/*
 * Keeps a picture as a grid of tiles, each either one colour or a small image. Fill gives a tile
 * pixels only when it covers part of it in a different colour, and a fill over the whole tile
 * drops them again. The readers test whether the tile's pixels are null to learn which form holds
 * its content. Colours are made opaque on the way in, so two of them can be compared as plain
 * words.
 */
#include "display/qt/tiled_image.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace kelmora {

namespace {
constexpr QRgb Opaque(QRgb colour) { return colour | 0xFF000000u; }

void FillPixels(QImage& image, const QRect& rect, QRgb colour) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // here and the + 1 for the end pointer below.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + rect.left(), line + rect.right() + 1, colour);
    }
}
}  // namespace

// The division rounds up, so a width of 100 gives 131 / 32 = 4 columns, the last only 4 pixels
// wide.
TiledImage::TiledImage(QSize size, QRgb colour)
    : m_size(size),
      m_columns((size.width() + kTileSize - 1) / kTileSize),
      m_rows((size.height() + kTileSize - 1) / kTileSize),
      m_tiles(static_cast<std::size_t>(m_columns * m_rows), Tile{Opaque(colour), QImage()}) {}

QRect TiledImage::TileRect(int column, int row) const {
    return QRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize) & QRect(QPoint(0, 0), m_size);
}

// The point must lie inside the picture, as neither the tile lookup nor the division checks it.
QRgb TiledImage::Pixel(int x, int y) const {
    const Tile& tile = At(x / kTileSize, y / kTileSize);
    if (tile.pixels.isNull()) return tile.colour;
    return tile.pixels.pixel(x % kTileSize, y % kTileSize);
}

void TiledImage::Fill(const QRect& rect, QRgb colour) {
    const QRect area = rect & QRect(QPoint(0, 0), m_size);
    if (area.isEmpty()) return;
    colour = Opaque(colour);
    for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row)
        for (int column = area.left() / kTileSize; column <= area.right() / kTileSize; ++column) {
            Tile& tile = At(column, row);
            const QRect bounds = TileRect(column, row);
            const QRect part = area & bounds;
            // The bounds are already clipped to the picture, so a narrow tile at the right or
            // bottom edge also counts as wholly covered and gives up its pixels.
            if (part == bounds) {
                tile = Tile{colour, QImage()};
                continue;
            }
            if (tile.pixels.isNull()) {
                if (tile.colour == colour) continue;
                tile.pixels = QImage(bounds.size(), QImage::Format_RGB32);
                // A new QImage starts uninitialised, so the old colour must go in before the part
                // is painted over it. From then on tile.colour is out of date until a fill covers
                // the whole tile.
                tile.pixels.fill(tile.colour);
            }
            FillPixels(tile.pixels, part.translated(-bounds.topLeft()), colour);
        }
}

void TiledImage::FillAll(QRgb colour) { std::fill(m_tiles.begin(), m_tiles.end(), Tile{Opaque(colour), QImage()}); }

void TiledImage::Draw(QPainter& painter, const QRect& rect) const {
    const QRect area = rect & QRect(QPoint(0, 0), m_size);
    if (area.isEmpty()) return;
    const int firstColumn = area.left() / kTileSize;
    const int lastColumn = area.right() / kTileSize;
    for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row) {
        // Neighbouring tiles of one colour are filled as one rectangle.
        int runStart = -1;
        QRgb runColour = 0;
        const auto endRun = [&](int endColumn) {
            if (runStart < 0) return;
            // endColumn is one past the run's last tile; the union spans the run and the clip
            // keeps it inside the area asked for.
            const QRect run = (TileRect(runStart, row) | TileRect(endColumn - 1, row)) & area;
            painter.fillRect(run, QColor::fromRgb(runColour));
            runStart = -1;
        };
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const Tile& tile = At(column, row);
            if (tile.pixels.isNull()) {
                if (runStart >= 0 && runColour == tile.colour) continue;
                // Must come before runStart and runColour change, because endRun paints with their
                // old values.
                endRun(column);
                runStart = column;
                runColour = tile.colour;
                continue;
            }
            endRun(column);
            const QRect bounds = TileRect(column, row);
            const QRect part = area & bounds;
            painter.drawImage(part.topLeft(), tile.pixels, part.translated(-bounds.topLeft()));
        }
        // A run that reaches the last column has no later tile to end it, so it is painted here.
        endRun(lastColumn + 1);
    }
}

std::size_t TiledImage::TilesWithPixels() const {
    return static_cast<std::size_t>(
        std::count_if(m_tiles.begin(), m_tiles.end(), [](const Tile& tile) { return !tile.pixels.isNull(); }));
}

QImage TiledImage::ToImage() const {
    QImage image(m_size, QImage::Format_RGB32);
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const Tile& tile = At(column, row);
            const QRect bounds = TileRect(column, row);
            if (tile.pixels.isNull()) {
                FillPixels(image, bounds, tile.colour);
                continue;
            }
            // Copied row by row, since the tile and the whole image have different line lengths.
            for (int y = 0; y < bounds.height(); ++y)
                std::copy_n(reinterpret_cast<const QRgb*>(tile.pixels.constScanLine(y)), bounds.width(),
                            reinterpret_cast<QRgb*>(image.scanLine(bounds.top() + y)) + bounds.left());
        }
    return image;
}

}  // namespace kelmora
