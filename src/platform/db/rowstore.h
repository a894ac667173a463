#pragma once

#include "result.h"

#include <libpq-fe.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace db {

// The rows a data set read. A whole fetch keeps libpq's result as it is. Rows that arrive one by
// one (libpq's single-row mode) are copied after it into blocks of their own, each row its
// values' end offsets and then the values, each ended by a NUL as libpq ends them: no allocation
// per value and a quarter of the bookkeeping a libpq result needs per cell. Row numbers run
// through both. Appending never moves a stored value, but a reader on another thread must not
// run while rows are appended (a sort waits for the last row).
class RowStore {
public:
    // the result read first (all the rows of a whole fetch; it may hold none); what was stored
    // goes
    void reset(PGresult* first)
    {
        clear();
        m_head.reset(first);
        m_headRows = first ? PQntuples(first) : 0;
        m_columns = first ? PQnfields(first) : 0;
    }
    void clear()
    {
        m_head.reset();
        m_headRows = 0;
        m_columns = 0;
        m_rows.clear();
        m_rows.shrink_to_fit();
        m_blocks.clear();
        m_free = nullptr;
        m_left = 0;
    }
    // rows of no columns (a select of no columns) after the stored ones
    bool appendEmptyRows(int count)
    {
        try {
            m_rows.insert(m_rows.end(), size_t(count), nullptr);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // copies the row of a single-row result after the stored ones; false when out of memory
    bool appendRow(const PGresult* single) { return appendRow(single, 0); }
    // copies one row of a result of the same columns after the stored ones
    bool appendRow(const PGresult* single, int resultRow)
    {
        const int columns = m_columns;
        if (columns == 0)
            return appendEmptyRows(1);
        // one pass over libpq's accessors: each value's length and place, read once (a value of
        // no bytes may be a null; only then is it asked)
        constexpr int kOnStack = 64;
        int lengthsOnStack[kOnStack];
        const char* valuesOnStack[kOnStack];
        std::unique_ptr<int[]> lengthsOnHeap;
        std::unique_ptr<const char*[]> valuesOnHeap;
        int* lengths = lengthsOnStack;
        const char** sources = valuesOnStack;
        if (columns > kOnStack) {
            lengthsOnHeap.reset(new (std::nothrow) int[size_t(columns)]);
            valuesOnHeap.reset(new (std::nothrow) const char*[size_t(columns)]);
            if (!lengthsOnHeap || !valuesOnHeap)
                return false;
            lengths = lengthsOnHeap.get();
            sources = valuesOnHeap.get();
        }
        size_t data = 0;
        for (int c = 0; c < columns; ++c) {
            const int length = PQgetlength(single, resultRow, c);
            lengths[c] = length;
            sources[c] = length == 0 && PQgetisnull(single, resultRow, c) ? nullptr : PQgetvalue(single, resultRow, c);
            data += size_t(length) + 1;
        }
        const size_t header = sizeof(std::uint32_t) * size_t(columns);
        const size_t size = (header + data + 3) & ~size_t(3); // the next row's offsets stay aligned
        if (data > kNullBit)
            return false;
        char* row = take(size);
        if (!row)
            return false;
        try {
            m_rows.push_back(row);
        } catch (const std::bad_alloc&) {
            return false;
        }
        auto* ends = reinterpret_cast<std::uint32_t*>(row);
        char* values = row + header;
        std::uint32_t at = 0;
        for (int c = 0; c < columns; ++c) {
            const int length = lengths[c];
            if (length > 0)
                std::memcpy(values + at, sources[c], size_t(length));
            at += std::uint32_t(length);
            values[at++] = '\0';
            ends[c] = at | (sources[c] ? 0 : kNullBit);
        }
        return true;
    }

    explicit operator bool() const { return bool(m_head); }
    // the result read first: it describes the columns
    const PGresult* head() const { return m_head.get(); }
    int rows() const { return m_headRows + int(m_rows.size()); }

    bool isNull(int row, int column) const
    {
        if (row < m_headRows)
            return PQgetisnull(m_head.get(), row, column) != 0;
        return (ends(row)[column] & kNullBit) != 0;
    }
    // a cell's text and length in one look; false for a null cell. libpq gives a null cell the
    // length 0, so its null flag is read only for empty cells
    bool text(int row, int column, const char** value, int* length) const
    {
        if (row < m_headRows) {
            const PGresult* r = m_head.get();
            const int len = PQgetlength(r, row, column);
            if (len == 0 && PQgetisnull(r, row, column))
                return false;
            *value = PQgetvalue(r, row, column);
            *length = len;
            return true;
        }
        const std::uint32_t end = ends(row)[column];
        if (end & kNullBit)
            return false;
        const std::uint32_t begin = start(row, column);
        *value = m_rows[size_t(row - m_headRows)] + sizeof(std::uint32_t) * size_t(m_columns) + begin;
        *length = int(end - begin) - 1;
        return true;
    }
    const char* value(int row, int column) const
    {
        if (row < m_headRows)
            return PQgetvalue(m_head.get(), row, column);
        return m_rows[size_t(row - m_headRows)] + sizeof(std::uint32_t) * size_t(m_columns) + start(row, column);
    }
    int length(int row, int column) const
    {
        if (row < m_headRows)
            return PQgetlength(m_head.get(), row, column);
        return int((ends(row)[column] & ~kNullBit) - start(row, column)) - 1;
    }

private:
    static constexpr std::uint32_t kNullBit = 0x80000000u;
    static constexpr size_t kBlock = size_t(1) << 20;

    const std::uint32_t* ends(int row) const
    {
        return reinterpret_cast<const std::uint32_t*>(m_rows[size_t(row - m_headRows)]);
    }
    std::uint32_t start(int row, int column) const
    {
        return column == 0 ? 0 : ends(row)[column - 1] & ~kNullBit;
    }
    char* take(size_t size)
    {
        if (size > m_left) {
            const size_t block = size > kBlock / 4 ? size : kBlock;
            std::unique_ptr<char[]> memory(new (std::nothrow) char[block]);
            if (!memory)
                return nullptr;
            try {
                m_blocks.push_back(std::move(memory));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            if (block != kBlock) // a row of its own: the current block keeps its room
                return m_blocks.back().get();
            m_free = m_blocks.back().get();
            m_left = block;
        }
        char* at = m_free;
        m_free += size;
        m_left -= size;
        return at;
    }

    ResultPtr m_head;
    int m_headRows = 0;
    int m_columns = 0;
    std::vector<const char*> m_rows; // the rows copied after the first result
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
};

} // namespace db
