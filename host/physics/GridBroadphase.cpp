#include "host/physics/GridBroadphase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Vintrel::Host::Physics {
namespace {

// Cell coordinates are kept within 21 bits each so that three fit one key.
constexpr int kCellLimit = (1 << 20) - 1;
// A collider over more cells than this is cheaper to keep in the list of large ones.
constexpr double kLargeCells = 27;

// Colliders a new cell has room for past those in its own cache line: a crowded stretch of
// stack and the track's elements beside it.
constexpr std::size_t kCellRoom = 8;

constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};  // no cell has all bits set

std::uint64_t Mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}

}  // namespace

const GridBroadphase::Cell* GridBroadphase::FindCell(std::uint64_t key) const {
    if (table_.empty())
        return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
        if (table_[i].key == key)
            return &cells_[table_[i].cell];
        if (table_[i].key == kEmptyKey)
            return nullptr;
    }
}

GridBroadphase::Cell& GridBroadphase::CellAt(std::uint64_t key) {
    if (!table_.empty()) {
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = Mix(key) & mask; table_[i].key != kEmptyKey; i = (i + 1) & mask) {
            if (table_[i].key == key)
                return cells_[table_[i].cell];
        }
    }
    // A new key: the storage of a cell that went empty, if there is one still empty.
    std::optional<std::uint32_t> reuse;
    while (!reuse && !emptied_.empty()) {
        const std::uint32_t cell = emptied_.back();
        emptied_.pop_back();
        listedEmpty_[cell] = 0;
        if (cells_[cell].empty()) {
            EraseKey(cellKeys_[cell]);
            reuse = cell;
        }
    }
    if (!reuse && (cells_.size() + 1) * 2 > table_.size()) {
        // Keep the table at most half full; it holds every cell ever made, so it only grows.
        std::vector<KeyCell> old(std::max<std::size_t>(64, table_.size() * 2),
                                 KeyCell{kEmptyKey, 0});
        old.swap(table_);
        const std::size_t mask = table_.size() - 1;
        for (const KeyCell& k : old) {
            if (k.key == kEmptyKey)
                continue;
            std::size_t i = Mix(k.key) & mask;
            while (table_[i].key != kEmptyKey)
                i = (i + 1) & mask;
            table_[i] = k;
        }
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Mix(key) & mask;
    while (table_[i].key != kEmptyKey)
        i = (i + 1) & mask;
    table_[i].key = key;
    if (reuse) {
        table_[i].cell = *reuse;
        cellKeys_[*reuse] = key;
        return cells_[*reuse];
    }
    table_[i].cell = static_cast<std::uint32_t>(cells_.size());
    cellKeys_.push_back(key);
    listedEmpty_.push_back(0);
    // Room for a crowded cell from the start, as its storage passes from cell to cell, and for
    // every cell to empty in one frame.
    cells_.emplace_back().rest.reserve(kCellRoom);
    if (emptied_.capacity() < cells_.size())
        emptied_.reserve(2 * cells_.size());
    return cells_.back();
}

void GridBroadphase::EraseKey(std::uint64_t key) {
    const std::size_t mask = table_.size() - 1;
    std::size_t gap = Mix(key) & mask;
    while (table_[gap].key != key)
        gap = (gap + 1) & mask;
    for (std::size_t j = (gap + 1) & mask; table_[j].key != kEmptyKey; j = (j + 1) & mask) {
        // A key stays where it is when its home lies after the gap, up to where it sits
        // (going round the end of the table); otherwise the gap would hide it from lookups.
        const std::size_t home = Mix(table_[j].key) & mask;
        const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
        if (stays)
            continue;
        table_[gap] = table_[j];
        gap = j;
    }
    table_[gap].key = kEmptyKey;
}

GridBroadphase::Range GridBroadphase::RangeOf(const Aabb& box) const {
    // The cell of each bound is the floor of the bound times perCell_ (the reciprocal of the
    // cell size: queries and updates map boxes to cells the same way, so a multiplication
    // serves as well as a division), held within the limits, NaN going to the lower one. Four
    // lanes at a time, as every collider that moves asks this: held first, every lane
    // converts exactly, rounding towards zero, which a negative fraction then undoes.
    using Floats = float __attribute__((vector_size(16)));
    using Ints = std::int32_t __attribute__((vector_size(16)));
    const float limit = kCellLimit;
    auto cells = [&](Floats v) {
        const Floats c = v * perCell_;
        const Floats low = Floats{} - limit, high = Floats{} + limit;
        Floats held = c > low ? c : low;  // NaN is not above the lower limit
        held = held > high ? high : held;
        const Ints truncated = __builtin_convertvector(held, Ints);
        return truncated + (held < __builtin_convertvector(truncated, Floats));
    };
    const Ints lo = cells(Floats{box.min.x, box.min.y, box.min.z, 0});
    const Ints hi = cells(Floats{box.max.x, box.max.y, box.max.z, 0});
    return {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
}

bool GridBroadphase::IsLarge(const Range& r) {
    return (double(r.x1) - r.x0 + 1) * (double(r.y1) - r.y0 + 1) * (double(r.z1) - r.z0 + 1) >
           kLargeCells;
}

std::uint64_t GridBroadphase::CellKey(int x, int y, int z) {
    auto bits = [](int v) { return static_cast<std::uint64_t>(v + kCellLimit) & 0x1FFFFF; };
    return bits(x) << 42 | bits(y) << 21 | bits(z);
}

void GridBroadphase::Link(std::uint32_t slot) {
    Placement& p = placed_[slot];
    p.large = IsLarge(p.range);
    p.known = 0;
    if (p.large) {
        large_.push_back(slot);
        largeTagged_ += p.tagged;
        return;
    }
    ++smallCount_;
    const double count = (double(p.range.x1) - p.range.x0 + 1) *
                         (double(p.range.y1) - p.range.y0 + 1) *
                         (double(p.range.z1) - p.range.z0 + 1);
    const bool keep = count <= kKnownCells;
    std::uint8_t known = 0;
    for (int x = p.range.x0; x <= p.range.x1; ++x) {
        for (int y = p.range.y0; y <= p.range.y1; ++y) {
            for (int z = p.range.z0; z <= p.range.z1; ++z) {
                Cell& cell = CellAt(CellKey(x, y, z));
                cell.push_back(slot);
                cell.tagged += p.tagged;
                // An index, not the address: a new cell may move the others.
                if (keep)
                    p.cells[known++] = static_cast<std::uint32_t>(&cell - cells_.data());
            }
        }
    }
    p.known = known;
}

void GridBroadphase::CountTagged(std::uint32_t slot, int change) {
    const Placement& p = placed_[slot];
    if (p.large) {
        largeTagged_ += change;
        return;
    }
    ForEachCellOf(p, [&](Cell& cell) { cell.tagged += change; });
}

void GridBroadphase::SetTagged(std::uint32_t slot, bool tagged) {
    Placement& p = placed_[slot];
    if (p.tagged == tagged)
        return;
    // The colliders keep their places in their cells: only the counts change.
    if (p.present)
        CountTagged(slot, tagged ? 1 : -1);
    p.tagged = tagged;
}

void GridBroadphase::Unlink(std::uint32_t slot) {
    const Placement& p = placed_[slot];
    if (p.large) {
        large_.erase(std::find(large_.begin(), large_.end(), slot));
        largeTagged_ -= p.tagged;
        return;
    }
    --smallCount_;
    ForEachCellOf(p, [&](Cell& cell) {
        std::uint32_t i = 0;
        while (cell.at(i) != slot)
            ++i;
        cell.at(i) = cell.at(cell.size - 1);
        cell.pop_back();
        cell.tagged -= p.tagged;
        if (cell.empty()) {
            const auto index = static_cast<std::uint32_t>(&cell - cells_.data());
            if (!listedEmpty_[index]) {
                listedEmpty_[index] = 1;
                emptied_.push_back(index);
            }
        }
    });
}

void GridBroadphase::Insert(std::uint32_t slot, const Aabb& box, bool tagged) {
    if (slot >= entries_.size()) {
        entries_.resize(slot + 1);
        placed_.resize(slot + 1);
    }
    entries_[slot].box = box;
    Placement& p = placed_[slot];
    p.range = RangeOf(box);
    p.present = true;
    p.tagged = tagged;
    Link(slot);
}

void GridBroadphase::Update(std::uint32_t slot, const Aabb& box) {
    entries_[slot].box = box;
    Placement& p = placed_[slot];
    // Most moves stay within the cells the collider is in.
    if (Within(box, p.range))
        return;
    const Range range = RangeOf(box);
    if (range == p.range)
        return;
    Unlink(slot);
    p.range = range;
    Link(slot);
}

void GridBroadphase::Remove(std::uint32_t slot) {
    Unlink(slot);
    placed_[slot].present = false;
}

}  // namespace Vintrel::Host::Physics
