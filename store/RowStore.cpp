/*
 * Packs fetched rows into 1 MiB blocks, each cell a length prefix followed by its bytes. A row is
 * built in `pending` by beginRow, then addCell or addNull once per column, and is copied whole
 * into a block by endRow, which records where it starts. Readers find a cell by walking the
 * prefixes from that start, and they return an empty or invalid value for a row or column out of
 * range.
 */
#include "store/RowStore.h"

#include <QString>
#include <charconv>
#include <cstring>

// Each cell is a length prefix (LEB128, length + 1; 0 for NULL) and its bytes.

void RowStore::reset(int columns, std::vector<bool> integerColumns) {
    clear();
    columnCount = columns;
    integers = std::move(integerColumns);
    // Missing integer flags are padded as false, so those columns read as text.
    integers.resize(std::size_t(columns), false);
}

void RowStore::clear() {
    blocks.clear();
    rowStart.clear();
    rowStart.shrink_to_fit();
    // Setting `used` to a full block makes the next reserve open a new block.
    used = blockSize;
    pending.clear();
}

char* RowStore::reserve(std::size_t bytes) {
    if (used + bytes > blockSize || blocks.empty()) {
        const std::size_t size = std::max(blockSize, bytes);
        blocks.push_back(std::make_unique<char[]>(size));
        used = 0;
        if (size > blockSize) {
            // An oversized row gets a block of its own.
            used = size;
            return blocks.back().get();
        }
    }
    char* at = blocks.back().get() + used;
    used += bytes;
    return at;
}

void RowStore::beginRow() {
    pending.clear();
}

namespace {
void putLength(std::vector<char>& out, std::size_t value) {
    do {
        // Seven bits per byte, low first, with the high bit meaning more follow: 300 is stored as
        // 0xAC 0x02.
        char byte = char(value & 0x7f);
        value >>= 7;
        if (value)
            byte = char(byte | 0x80);
        out.push_back(byte);
    } while (value);
}

std::size_t getLength(const char*& p) {
    std::size_t value = 0;
    int shift = 0;
    while (true) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= std::size_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
        shift += 7;
    }
}
} // namespace

void RowStore::addCell(const char* utf8, std::size_t length) {
    // Adding one keeps an empty string (prefix 1) apart from NULL (prefix 0).
    putLength(pending, length + 1);
    pending.insert(pending.end(), utf8, utf8 + length);
}

void RowStore::addNull() {
    putLength(pending, 0);
}

void RowStore::endRow() {
    char* at = reserve(pending.size());
    std::memcpy(at, pending.data(), pending.size());
    // A row never spans blocks, and a block's memory stays put when `blocks` grows, so this
    // pointer stays valid until clear.
    rowStart.push_back(at);
}

const char* RowStore::cellStart(int row, int column, std::size_t& length, bool& isNull) const {
    const char* p = rowStart[std::size_t(row)];
    // Cost grows with the column index, since every earlier cell is skipped.
    for (int c = 0;; ++c) {
        const std::size_t stored = getLength(p);
        if (c == column) {
            isNull = stored == 0;
            length = stored ? stored - 1 : 0;
            return p;
        }
        if (stored)
            p += stored - 1;
    }
}

std::string_view RowStore::text(int row, int column) const {
    if (row < 0 || row >= size() || column < 0 || column >= columnCount)
        return {};
    std::size_t length = 0;
    bool isNull = false;
    const char* p = cellStart(row, column, length, isNull);
    return {p, length};
}

QString RowStore::string(int row, int column) const {
    const std::string_view cell = text(row, column);
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

QVariant RowStore::value(int row, int column) const {
    if (row < 0 || row >= size() || column < 0 || column >= columnCount)
        return {};
    std::size_t length = 0;
    bool isNull = false;
    const char* p = cellStart(row, column, length, isNull);
    if (isNull)
        return {};
    // Text in an integer column that does not parse falls through to a QString.
    if (integers[std::size_t(column)]) {
        qlonglong number = 0;
        if (std::from_chars(p, p + length, number).ec == std::errc())
            return number;
    }
    return QString::fromUtf8(p, qsizetype(length));
}
