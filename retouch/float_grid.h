#pragma once

#include <cstdint>
#include <vector>

// Rows x columns of 32-bit floats in row-major order (cell index = row * cols + col). Grids
// are indexed like the patch they describe, row 0 being the patch's bottom row.
struct FloatGrid {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<float> cells;

    // Discards the old cells; every new cell is 0.0.
    void Resize(std::int32_t newRows, std::int32_t newCols) {
        rows = newRows;
        cols = newCols;
        cells.assign(static_cast<std::size_t>(newRows) * newCols, 0.0f);
    }
    void Fill(float value) { cells.assign(cells.size(), value); }

    float& At(int row, int col) { return cells[static_cast<std::size_t>(row) * cols + col]; }
    float At(int row, int col) const { return cells[static_cast<std::size_t>(row) * cols + col]; }
};
