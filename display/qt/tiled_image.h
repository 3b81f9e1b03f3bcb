#pragma once
// The surface's picture, in device pixels, kept in square tiles. A tile that is one colour all
// over holds only that colour; only a tile written in part holds pixels. Most of the window is
// its back colour, so a new picture costs a few kilobytes instead of a window's worth of fresh
// pages, and drawing it fills those parts as a plain window's background is filled.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <cstddef>
#include <vector>

class QPainter;

namespace kelmora {

class TiledImage {
public:
    static constexpr int kTileSize = 32;  // device pixels

    TiledImage() = default;
    TiledImage(QSize size, QRgb colour);

    QSize Size() const { return m_size; }
    QRgb Pixel(int x, int y) const;
    // Both clip the rectangle to the picture. Colours are opaque: alpha is ignored, as in an
    // image of Format_RGB32.
    void Fill(const QRect& rect, QRgb colour);
    void FillAll(QRgb colour);
    // Draws the part of the picture inside rect at its own place, one device pixel to one.
    void Draw(QPainter& painter, const QRect& rect) const;
    // The whole picture as one image.
    QImage ToImage() const;
    // How many tiles hold pixels: what the picture costs beyond its colours.
    std::size_t TilesWithPixels() const;

private:
    struct Tile {
        QRgb colour = 0;  // the tile's colour while it holds no pixels
        QImage pixels;    // null while the tile is one colour
    };

    QRect TileRect(int column, int row) const;  // clipped to the picture
    Tile& At(int column, int row) { return m_tiles[static_cast<std::size_t>(row * m_columns + column)]; }
    const Tile& At(int column, int row) const { return m_tiles[static_cast<std::size_t>(row * m_columns + column)]; }

    QSize m_size;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<Tile> m_tiles;
};

}  // namespace kelmora
